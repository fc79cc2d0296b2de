#include "ui/GameplayUI.h"

#include "shell/UIController.h"

void GameplayUI::Setup(int id, const LevelInformation* info) {
    levelIndex = id;
    levelInfo = info;
}

void GameplayUI::BreakPiece(engine::Camera*, int, engine::Vec3, int) {}

void GameplayUI::ShowSettingInGame() {
    if (UIController* ui = UIController::Instance()) ui->ShowSettingUI();
}
