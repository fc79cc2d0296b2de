/*
 * Keeps one child of its object active at a time; the changes, including the first one from
 * OnStart, go through SetState.
 */
#include "engine/present/StateMachine.h"

#include "engine/core/Object.h"

namespace engine {

int StateMachine::StateCount() const {
    return object().ChildCount();
}

Object* StateMachine::CurrentState() const {
    return current_ >= 0 ? object().Child(current_) : nullptr;
}

bool StateMachine::SetState(int index) {
    int n = StateCount();
    if (index < 0 || index >= n) return false;
    for (int i = 0; i < n; ++i)
        if (Object* c = object().Child(i); c && i != index) c->SetActive(false);
    // A deactivation above may have changed the tree.
    if (Object* next = object().Child(index)) next->SetActive(true);
    bool changed = current_ != index;
    // Stored before the event, so listeners read the new index. Setting the current index again
    // reapplies the activation without an event.
    current_ = index;
    if (changed) onStateChanged.Invoke(index);
    return true;
}

void StateMachine::OnStart() {
    if (current_ < 0 && StateCount() > 0) SetState(0);
}

}  // namespace engine
