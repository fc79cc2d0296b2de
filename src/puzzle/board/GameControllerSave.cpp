// Starting the level (fresh or restored) and saving the unfinished level.
#include <algorithm>

#include "engine/io/Log.h"
#include "progress/store/DataControl.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/levels/LevelInformation.h"
#include "shell/Helper.h"
#include "shell/UIController.h"

// Runs without a pause up to the wait below: the slots are emptied first so that old stacks do not
// mix with the new ones, then filled with a fresh set or from the saved record.
engine::Routine GameController::IEGameStart(std::optional<LevelData> data) {
    if (LevelControl* level = LevelControl::Instance()) level->ClearTileInWaitList();
    // Stays false for a fresh level; LoadPlatInfo sets it when there are saved stacks and a board
    // to put them on.
    isOldDataLoaded = false;
    if (!data) {
        std::vector<std::optional<std::string>> controlled;
        for (int i = 0; i < 3; ++i) {
            controlled.push_back(levelInformation ? levelInformation->GetControlledGenPieces(0)
                                                  : std::nullopt);
            // Uses up the level's prepared entries the same way as OnTileRelease, so the first
            // refill carries on after the ones taken here.
            if (levelInformation) levelInformation->RemoveControlledGenPieces(0);
        }
        if (LevelControl* level = LevelControl::Instance())
            level->RequestNewTileSet(false, controlled, false);
    } else {
        LoadDataLevel(*data);
    }
    isGamePlaying = true;
    DataControl* store = DataControl::Instance();
    if (UIController* ui = UIController::Instance())
        ui->ShowPlayUI(store ? store->GetLevelIndex() : 0, levelInformation);
    co_await engine::Wait(0.4f);
    // Not draggable until the HUD's start sequence lets them go.
    if (LevelControl* level = LevelControl::Instance()) level->SetInteractOfTile(false);
}

// The board and the waiting stacks are restored at once, while the progress goes to a routine that
// can wait for the level to be built.
void GameController::LoadDataLevel(const LevelData& data) {
    LoadPlatInfo(data);
    LoadPieceData(data.pieces);
    StartRoutine(CoRestoreProgress(data));
}

void GameController::LoadPlatInfo(const LevelData& data) {
    if (data.platInfo.empty() || !board) return;
    std::vector<std::vector<int>> ids;
    // An unreadable string still adds an empty list, so the position in ids keeps matching the
    // position in platInfo.
    for (const std::string& s : data.platInfo) ids.push_back(ParseSavedIds(s));
    isOldDataLoaded = true;
    board->LoadDataPlat(ids, data);
}

void GameController::LoadPieceData(const std::vector<std::string>& pieces) {
    LevelControl* level = LevelControl::Instance();
    if (!level) return;
    // A record without waiting stacks gets a new set, since a refill is otherwise triggered only
    // by a drop.
    if (pieces.empty()) {
        level->RequestNewTileSet(false, {}, false);
        return;
    }
    std::vector<std::vector<int>> lists;
    for (const std::string& s : pieces) lists.push_back(ParseSavedIds(s));
    level->LoadTileFromData(lists);
}

// Takes the record by value because the routine can outlive the caller's copy while it waits.
// Progress is restored before the lockers, as LoadLocker opens score locks from the restored
// score.
engine::Routine GameController::CoRestoreProgress(LevelData data) {
    while (!board || !levelInformation) co_await engine::NextFrame();
    LoadWinCondition(data);
    LoadLocker(data.locker);
}

void GameController::LoadWinCondition(const LevelData& data) {
    // Points are matched to targets by position. With two saved points and three targets, the
    // third target keeps the value it has.
    std::size_t n = std::min(data.currentConditionPoint.size(), levelWinCondition.size());
    for (std::size_t k = 0; k < n; ++k) levelWinCondition[k].second = data.currentConditionPoint[k];
}

void GameController::LoadLocker(const std::vector<std::string>& locker) {
    if (!board) return;
    board->LoadDataLocker(locker);
    // Score locks open from the restored score whatever the saved counters held.
    board->CheckUnlock(GetCurrentScore());
}

LevelData GameController::BuildCurrentData() const {
    LevelData data;
    data.level = Helper::GetCurrentLevel();
    if (levelInformation) data.condition = levelInformation->condition;
    // Written in levelWinCondition order, which LoadWinCondition relies on when it reads the
    // points back.
    data.currentConditionPoint = GetCurrentPoints();
    if (board) {
        data.platInfo = board->GetPlatformData();
        data.locker = board->GetLockerData();
        data.unlockedPlatform = board->GetUnlockedPlatformData();
    }
    LevelControl* level = LevelControl::Instance();
    if (level) data.pieces = level->GetWaitListTileDataInJson();
    // Kept within 1 to 5: a count of 0 is saved as 1 and 7 as 5, and without a LevelControl it is
    // 1.
    data.numRevive = std::clamp(level ? level->numRevive : 1, 1, 5);
    return data;
}

void GameController::SaveCurrentData() {
    DataControl* store = DataControl::Instance();
    // No board means no level was built (its resource is missing): nothing to resume.
    if (!store || !board) return;
    store->SetLevelData(BuildCurrentData());
}
