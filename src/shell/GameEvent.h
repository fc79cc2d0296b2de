// Event assets on top of the bus: each subscribes to one event type and can be completed. The
// tutorial steps are such events. EventManager holds a set of them for the run.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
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

    void Register();
    // Saves (below), then leaves the bus.
    void UnRegister();
    // A completed event that the store does not list yet is recorded as a completed tutorial.
    void SaveToJson();
};

class EventManager : public engine::Component {
  public:
    std::vector<std::shared_ptr<GameEvent>> registerEvents;
    bool hasInit = false;

    void OnCreate() override;
    // First run on a device: every event starts afresh once ("FirstTimeInitGameEvent").
    void OnStart() override;
    // Once per run: leave, reload, then register every event that is not completed.
    void InitiateGameEvent();
    void SaveToJson();
    void RegisterGameEvent();
    void UnRegisterGameEvent();
};
