// The idle hint asset: OnUserIdle (sent by UserIdleTimer with the level number) shows the idle
// hint hand. A message without data is not valid for it and is ignored.
#pragma once

#include "tutorial/HandTutorialEvent.h"

class UserIdleHandTutEvent : public GameEvent {
  public:
    void Reset() override {}
    void Handle(const Message& message) override;
    void LoadFromJson() override {}

    HandTutorialEvent::HandTemplate handTutorial = nullptr;
};
