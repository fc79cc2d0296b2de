// A booster lesson: when its level starts outside post-game and it is not done yet, its sequence
// (TutorialSequence, built from `steps`) comes up and the tutorial is saved as done, so neither a
// restart nor a later run shows it again.
#pragma once

#include <vector>

#include "shell/GameEvent.h"
#include "tutorial/TutorialStep.h"

class TutorialSequence;
namespace engine {
class World;
}

class StepTutorialEvent : public GameEvent {
  public:
    using SequenceTemplate = TutorialSequence* (*)(engine::World&, const std::vector<TutorialStep>&);

    void Reset() override { isCompleted = false; }
    void Handle(const Message& message) override;
    // Done when the save lists it.
    void LoadFromJson() override;

    std::vector<TutorialStep> steps;
    SequenceTemplate tutorialSequence = nullptr;  // the game's own canvas when null
};
