// Event assets on top of the bus: each subscribes to one event type and can be completed. The
// tutorials are such events (tutorial/); TutorialController holds the set of them for the run.
#pragma once

#include "shell/IMessageHandle.h"

class GameEvent : public IMessageHandle {
  public:
    int id = 0;
    GameEventType messageType = GameEventType::OnGameStart;
    bool isCompleted = false;

    // By id; any event is greater than none.
    int CompareTo(const GameEvent* other) const;
    virtual void Reset() = 0;
    void Handle(const Message& message) override = 0;
    virtual void LoadFromJson() = 0;
    virtual ~GameEvent() = default;

    void Register();
    // Saves (below), then leaves the bus.
    void UnRegister();
    // A completed event that the store does not list yet is recorded as a completed tutorial.
    void SaveToJson();
};
