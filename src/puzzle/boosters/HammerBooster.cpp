/*
 * Arms the hammer by setting the controller's isHammer flag and showing the HUD hint. Arming takes
 * no payment; that happens in PayForHammer, which is separate and static, so it needs no booster
 * instance.
 */
#include "puzzle/boosters/HammerBooster.h"

#include "progress/weekly/WeeklyQuestSystem.h"
#include "puzzle/board/GameController.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

void HammerBooster::DoActive() {
    Booster::DoActive();
    if (GameController* game = GameController::Instance()) game->isHammer = true;
    if (UIController* ui = UIController::Instance())
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->ShowBoosterInfo(info);
}

void HammerBooster::ShowHammerEff(engine::Vec3 position, engine::Object* parent) {
    HammerEffect::Spawn(parent, position, hammerModel);
}

void HammerBooster::PayForHammer() {
    // A hammer bought with coins is logged as one received in play.
    PayForUse(Key, CoinsCharged, Label, "GamePlay");
    // One use advances two weekly targets, the hammer's own and the general booster one.
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseHammerXTimes, 1, -1);
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseBoosterXTimes, 1, -1);
}
