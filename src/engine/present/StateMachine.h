// Shows one child at a time: the children are the states, in sibling order. When it first runs it
// activates state 0 (unless a state was chosen before) and deactivates the others; every change
// deactivates the old state before activating the new one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"

namespace engine {

class Object;

class StateMachine : public Component {
  public:
    Listeners<int> onStateChanged;

    int StateCount() const;
    // -1 until a state is set.
    int CurrentIndex() const { return current_; }
    Object* CurrentState() const;
    bool IsLastState() const { return current_ >= 0 && current_ == StateCount() - 1; }

    // False when out of range (nothing changes).
    bool SetState(int index);
    // Stop at the ends: false when there is no next (previous) state.
    bool Next() { return SetState(current_ + 1); }
    bool Previous() { return current_ > 0 && SetState(current_ - 1); }

    void OnStart() override;

  private:
    int current_ = -1;
};

}  // namespace engine
