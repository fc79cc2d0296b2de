/*
 * Activates, pays and takes effect in one call, with no armed state in between. The affordability
 * check lies in Booster::Trigger, so calling DoActive directly skips it.
 */
#include "puzzle/boosters/RerollBooster.h"

#include "audio/AudioController.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "puzzle/board/GameController.h"
#include "shell/MessageManager.h"

void RerollBooster::DoActive() {
    Booster::DoActive();
    PayForUse(Key, CoinsCharged, Label, "PlayGame");
    if (AudioController* audio = AudioController::Instance())
        audio->PlaySfx(AudioClipName::RerollBooster, 1.0f);
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseRefreshXTimes, 1, -1);
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseBoosterXTimes, 1, -1);
    if (GameController* game = GameController::Instance()) game->OnSwapBoosterActive();
    // Goes out last, after the payment and the controller's call.
    Publish(GameEventType::OnUsedBooster);
}
