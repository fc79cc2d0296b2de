// A booster lesson on screen: a canvas whose state machine holds the lesson's steps, one showing
// at a time (TutorialUIFocus, HammerStep3, HandStep3, PlaceStep). While it lives the tutorial flag
// is set, so the board and the offered stacks take input only where the current step allows.
//
// It listens to placements and hammer hits on its level: before its last step they change
// nothing (a swap made during the lesson is a placement too); at its last step the next one
// removes the whole lesson, which clears the flag. Once removed it has left the bus.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "shell/IMessageHandle.h"

namespace engine {
class StateMachine;
}

class TutorialSequence : public engine::Component, public IMessageHandle {
  public:
    engine::StateMachine* mStateMachine = nullptr;
    int id = 0;  // the level it belongs to

    // Starts the lesson for level `id`: joins the bus, sets the tutorial flag, shows step 0.
    void Set(int id);
    // Removes the lesson (now or at the end of the frame).
    void DestroyThis();
    // The current step is done: the next one shows. False when it was the last.
    bool Next();
    bool IsAtLastState() const;

    void Handle(const Message& message) override;
    void OnDestroy() override;

    // The lesson on screen, or null (one at a time).
    static TutorialSequence* Current();

  private:
    void LeaveBus();
    bool subscribed_ = false;
};

struct TutorialStep;
namespace engine {
class World;
}
// The lesson's canvas (above the HUD, below the end screen and the popups) under the level
// screen's UI, with one state per step, not yet started (TutorialSequence::Set starts it). Null
// without steps or without a UI to put it in.
TutorialSequence* BuildTutorialSequence(engine::World& world, const std::vector<TutorialStep>& steps);
