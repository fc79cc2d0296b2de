/*
 * Arms the swap by setting isHand, one of the flags Booster::Trigger tests before it lets another
 * booster start. The charge, the sound and the weekly counts wait for PayForSwap.
 */
#include "puzzle/boosters/HandBooster.h"

#include "audio/AudioController.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "puzzle/board/GameController.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

void HandBooster::DoActive() {
    Booster::DoActive();
    if (GameController* game = GameController::Instance()) game->isHand = true;
    if (UIController* ui = UIController::Instance())
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->ShowBoosterInfo(info);
}

void HandBooster::PayForSwap() {
    PayForUse(Key, CoinsCharged, Label, "PlayGame");
    if (AudioController* audio = AudioController::Instance())
        audio->PlaySfx(AudioClipName::SwapBooster, 1.0f);
    // Each swap counts toward its own weekly target and the general booster one.
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseSwapXTimes, 1, -1);
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseBoosterXTimes, 1, -1);
}
