// The boosters' common face as the HUD's booster bar sees it: each booster is a component with its
// data (name, resource key, hint, price, unlock level), and a press on its button triggers it.
// The hammer, swap and reroll boosters derive from it and decide what a trigger does.
#pragma once

#include <string>

#include "engine/Component.h"
#include "progress/ItemValue.h"

struct BoosterInfo {
    std::string bName;        // shown in the unlock popup and the HUD hint
    std::string id;           // the booster's resource key
    std::string description;  // the unlock popup's and the HUD hint's text
    ItemValue price;          // checked before activation when no booster is held
    int levelUnlock = 0;      // the level number from which it is available (always in post-game)
};

class Booster : public engine::Component {
public:
    BoosterInfo info;

    // The player pressed the booster's button.
    virtual void Trigger() = 0;
};
