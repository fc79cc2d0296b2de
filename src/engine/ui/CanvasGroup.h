// Fades and locks a whole UI subtree. Effective values multiply (alpha) and AND (interactable,
// blocksRaycasts) down the tree; a group with ignoreParentGroups starts the chain afresh. A
// disabled group has no effect.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Object;
}

namespace engine::ui {

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup : public Component {
  public:
    static constexpr uint32_t kKinds = kKindCanvasGroup;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the groups on `o` make of the state inherited from its parent.
    static GroupState Apply(GroupState inherited, const Object& o);
    // The effective state at `o`, from every group on it and above it.
    static GroupState StateOf(const Object& o);
};

}  // namespace engine::ui
