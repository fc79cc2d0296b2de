#include "shell/Helper.h"

#include "progress/store/DataControl.h"

int Helper::GetCurrentLevel() {
    DataControl* store = DataControl::Instance();
    return store ? store->GetLevelIndex() + 1 : 0;
}

// The same number as text. A missing store reads as level 0 here too rather than crashing.
std::string Helper::GetCurrentLevelWithString() {
    return std::to_string(GetCurrentLevel());
}

bool Helper::IsPostGame() {
    DataControl* store = DataControl::Instance();
    return store && store->gameData.LevelIndex >= 50;
}
