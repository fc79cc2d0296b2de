// An item that catches fire when repaired (a hearth, a stove): its flames burn for a while and the
// completion is announced only once they have gone out by themselves.
#pragma once

#include "story/repair/Repair.h"

class RepairFire : public Repair {
  public:
    static constexpr float FireSeconds = 1.2f;
    engine::Object* fireEffect = nullptr;

    void OnUnlockAction() override;
    bool ReadyToAnnounce() const override;

  private:
    engine::Routine CoFire();
};
