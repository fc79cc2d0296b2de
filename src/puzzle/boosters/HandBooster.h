// The swap: armed from its button, it lets the player drag one board stack onto another open cell,
// exchanging it with the stack there (or moving it, when the cell is empty). Letting go where it
// started, or nowhere, disarms it for free.
#pragma once

#include "puzzle/boosters/Booster.h"
#include "shell/Constants.h"

class HandBooster : public Booster {
  public:
    static constexpr const char* Key = Constants::Item::BOOSTER_SWAP;
    static constexpr int CoinsCharged = 50;
    static constexpr const char* Label = "Swap";

    void DoActive() override;

    // A release that makes the exchange: pays, plays the swap and counts the use.
    static void PayForSwap();
};
