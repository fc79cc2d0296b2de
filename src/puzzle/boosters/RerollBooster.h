// The reroll: acts at once, replacing all three waiting stacks (used or not) by new single-colour
// stacks.
#pragma once

#include "puzzle/boosters/Booster.h"
#include "shell/Constants.h"

class RerollBooster : public Booster {
  public:
    static constexpr const char* Key = Constants::Item::BOOSTER_REROLL;
    static constexpr int CoinsCharged = 10;
    static constexpr const char* Label = "Reroll";

    void DoActive() override;
};
