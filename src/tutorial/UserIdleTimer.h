// Counts how long the player has done nothing in a level and sends OnUserIdle once the wait is
// over, so a hint hand can show where the next stack fits. One in the game scene.
//
// The count stands still while a tutorial runs, while play is stopped (start sequence, popups, the
// end screen), outside the level stage, and while `allowTimerHandTut` is false: the booster hint and
// a hint hand already on screen switch it off until they are gone. A placed stack starts it again
// from 0. After one OnUserIdle it switches itself off, so only one hint shows at a time.
#pragma once

#include "shell/IMessageHandle.h"
#include "shell/Singleton.h"

class HandTutorialEvent;

class UserIdleTimer : public Singleton<UserIdleTimer>, public IMessageHandle {
  public:
    // The idle hint's wait when the tutorials carry no hand asset.
    static constexpr float DefaultWaitToTrigger = 15.0f;

    void OnCreate() override;
    // Takes the wait from the level hand asset (`handTutorialEvent`) when there is one.
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;
    void Handle(const Message& message) override;

    void ResetTimer() { timer = 0; }

    // The wait now in force: the hand asset's `timeWaitToTrigger`, else the default.
    float WaitToTrigger() const;

    const HandTutorialEvent* handTutorialEvent = nullptr;
    float timer = 0;
    bool allowTimerHandTut = true;
};
