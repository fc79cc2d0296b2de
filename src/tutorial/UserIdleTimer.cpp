#include "tutorial/UserIdleTimer.h"

#include "engine/time/Time.h"
#include "puzzle/board/GameController.h"
#include "shell/GlobalControll.h"
#include "shell/MessageManager.h"
#include "tutorial/TutorialController.h"

void UserIdleTimer::OnCreate() {
    Singleton<UserIdleTimer>::OnCreate();
    if (IsDuplicate()) return;
    if (MessageManager* bus = MessageManager::Instance())
        bus->AddSubcriber(GameEventType::OnPiecePlaced, this);
}

void UserIdleTimer::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    Singleton<UserIdleTimer>::OnDestroy();
}

void UserIdleTimer::OnFrame() {
    GameController* game = GameController::Instance();
    if (TutorialController::IsTutorialActive() || !game || !game->isGamePlaying) {
        timer = 0;
        return;
    }
    if (!allowTimerHandTut || GlobalControll::CurrentStage != ScreenStage::InGame) return;
    timer += engine::Time::deltaTime();
    if (timer > timeWaitToTrigger) {
        Publish(GameEventType::OnUserIdle);
        timer = 0;
        allowTimerHandTut = false;
    }
}

void UserIdleTimer::Handle(const Message& message) {
    if (message.type == GameEventType::OnPiecePlaced) ResetTimer();
}
