// The level hand tutorial (the level-1 lesson): when its level starts outside post-game, the hand
// runs from the first offered stack to its cell, only that stack and that cell take input, and the
// first-time funnel records "TutLevel1". It has no done state: a replayed level shows it again.
// Sent OnUserIdle, it shows the idle hint instead (ShowIdleHint).
#pragma once

#include "shell/GameEvent.h"

class InstructionTutorial;
namespace engine {
class Object;
class World;
}  // namespace engine

class HandTutorialEvent : public GameEvent {
  public:
    static constexpr int DefaultCell = 7;
    static constexpr int DefaultWaitToTrigger = 15;

    using HandTemplate = InstructionTutorial* (*)(engine::World&, engine::Object*);

    void Reset() override {}
    void Handle(const Message& message) override;
    void LoadFromJson() override {}

    // The idle hint: a hand from the first non-empty offered stack to the board's suggested cell
    // for its top colour. It neither sets the tutorial flag nor logs. Null when there is nothing
    // to point at (no level, no offered stack, no free cell).
    static InstructionTutorial* ShowIdleHint(HandTemplate handTutorial);

    HandTemplate handTutorial = nullptr;           // the hand template; the game's own when null
    int timeWaitToTrigger = DefaultWaitToTrigger;  // seconds of idle play before the idle hint
    int cell = DefaultCell;                        // the board cell (by id) the lesson points at
};
