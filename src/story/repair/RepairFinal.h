// The chapter's crowning item: its unlock also plays "FinalRepair" (a glow over the whole item) on
// an animator of its own, so the unlock sequence keeps its timing.
#pragma once

#include "story/repair/Repair.h"

class RepairFinal : public Repair {
  public:
    static constexpr float FinalSeconds = 1.0f;
    engine::Animator* finalAnimator = nullptr;

    void OnUnlockAction() override;
};
