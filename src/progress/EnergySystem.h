// Lives ("c_3") and periods of unlimited energy ("c_2" minutes from lastAddInfiniteHeartTime). The
// balances and times live in the player store; this service owns the rules. One instance for the
// whole run; a second copy destroys itself.
#pragma once

#include "engine/Component.h"

class EnergySystem : public engine::Component {
  public:
    static EnergySystem* Instance() { return instance; }

    float regenRate = 15;  // seconds per regenerated unit; the scene sets the value in play
    int maxEnergy = 5;

    // A period runs while the minutes since lastAddInfiniteHeartTime are below "c_2". An unset or
    // unreadable time, or one in the future (clock set back), means no period.
    bool IsInfiniteAvailable() const;
    // Starts a period now when none runs; called by the store before minutes are added to "c_2",
    // so a grant during a running period lengthens it. Saved with the store's next save.
    void SetFragInfiniteTimer();
    void OnEnergyChangeStateInvoke();
    // Spends energy unless an infinite period runs. A fresh regeneration clock starts when energy
    // was full or the last interval has already passed.
    void UseEnergy(int value);

    void OnCreate() override;
    void OnDestroy() override;

  private:
    static inline EnergySystem* instance = nullptr;
};
