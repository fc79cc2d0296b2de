// The reroll: acts at once, replacing all three waiting stacks (used or not) by new single-colour
// stacks.
#pragma once

#include "puzzle/boosters/Booster.h"

class RerollBooster : public Booster {
  public:
    static constexpr const char* Key = "b_3";
    static constexpr int CoinsCharged = 10;
    static constexpr const char* Label = "Reroll";

    void DoActive() override;
};
