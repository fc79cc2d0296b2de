/*
 * Adds up frame time during play and publishes OnUserIdle once the total passes the wait. OnCreate
 * joins the bus to hear of placed stacks, OnStart borrows the hand asset that sets the wait, and
 * OnFrame does the counting.
 */
#include "tutorial/UserIdleTimer.h"

#include "engine/time/Time.h"
#include "puzzle/board/GameController.h"
#include "shell/GlobalControll.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"
#include "tutorial/HandTutorialEvent.h"
#include "tutorial/TutorialController.h"

void UserIdleTimer::OnCreate() {
    Singleton<UserIdleTimer>::OnCreate();
    if (IsDuplicate()) return;
    if (MessageManager* bus = MessageManager::Instance())
        bus->AddSubcriber(GameEventType::OnPiecePlaced, this);
}

void UserIdleTimer::OnStart() {
    if (!handTutorialEvent)
        if (TutorialController* c = TutorialController::Instance()) handTutorialEvent = c->HandEvent();
}

float UserIdleTimer::WaitToTrigger() const {
    return handTutorialEvent ? static_cast<float>(handTutorialEvent->timeWaitToTrigger)
                             : DefaultWaitToTrigger;
}

void UserIdleTimer::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    Singleton<UserIdleTimer>::OnDestroy();
}

void UserIdleTimer::OnFrame() {
    GameController* game = GameController::Instance();
    // These stops throw away the time counted so far, while the check below only pauses it: 10 s
    // counted before a tutorial are lost, but 10 s counted before allowTimerHandTut turns false
    // still count afterwards, unless a stack was placed meanwhile.
    if (TutorialController::IsTutorialActive() || !game || !game->isGamePlaying) {
        timer = 0;
        return;
    }
    if (!allowTimerHandTut || GlobalControll::CurrentStage != ScreenStage::InGame) return;
    timer += engine::Time::deltaTime();
    if (timer > WaitToTrigger()) {
        // With the level number: the idle hint asset takes only an OnUserIdle that carries data.
        Publish(GameEventType::OnUserIdle, {MessageValue(Helper::GetCurrentLevel())});
        timer = 0;
        allowTimerHandTut = false;
    }
}

// Clears the count only; allowTimerHandTut stays as it was.
void UserIdleTimer::Handle(const Message& message) {
    if (message.type == GameEventType::OnPiecePlaced) ResetTimer();
}
