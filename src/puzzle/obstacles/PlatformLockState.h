// A score lock: its rim plays "Unlock" when the score passes it and goes away a quarter of a second
// later, once the animation has made its point.
#pragma once

#include "engine/time/Routine.h"
#include "puzzle/obstacles/PlatformState.h"

namespace engine {
class Animator;
}

class PlatformLockState : public PlatformState {
  public:
    static constexpr float HideDelay = 0.25f;

    engine::Animator* animator = nullptr;

    PlatformLockState() { platType = PlatType::Lock; }
    void OnUnlock() override;

  private:
    engine::Routine CoHide();
};
