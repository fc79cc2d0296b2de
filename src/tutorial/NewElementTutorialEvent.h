// The new-element popup: when its level starts outside post-game and the save does not list it
// yet, the popup introducing the level's new closed cell opens, play stops until it is closed, and
// the tutorial is saved as done, so a restart does not show it again.
#pragma once

#include "shell/GameEvent.h"
#include "tutorial/ElementInfo.h"

class InstructionDemoPopupUI;

class NewElementTutorialEvent : public GameEvent {
  public:
    void Reset() override { isCompleted = false; }
    void Handle(const Message& message) override;
    // Done when the save lists it.
    void LoadFromJson() override;

    ElementInfo info;  // what the popup introduces
};
