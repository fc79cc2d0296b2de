// The hammer: armed from its button, it waits for a tap on a stack and smashes the whole stack,
// all colours, scoring nothing and opening no lock. A tap on an empty cell disarms it for free.
#pragma once

#include "engine/core/Math.h"
#include "puzzle/boosters/Booster.h"
#include "puzzle/boosters/HammerEffect.h"
#include "shell/Constants.h"

class HammerBooster : public Booster {
  public:
    static constexpr const char* Key = Constants::Item::BOOSTER_HAMMER;
    static constexpr int CoinsCharged = 25;
    static constexpr const char* Label = "Hammer";

    HammerEffect::Template hammerModel;  // the default hammer when empty

    // Arms the hammer: the HUD shows its hint in place of the bars and the waiting stacks.
    void DoActive() override;
    void ShowHammerEff(engine::Vec3 position, engine::Object* parent);

    // A tap that uses the hammer: pays and counts the use for the weekly tasks.
    static void PayForHammer();
};
