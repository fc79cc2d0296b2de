// The HUD's booster bar: its buttons, refreshed together whenever what they show may have changed
// (a level start, a booster used, a resource change).
#pragma once

#include <vector>

#include "engine/core/Component.h"

class BoosterButton;

class BoosterControl : public engine::Component {
  public:
    std::vector<BoosterButton*> boosterButtons;

    void SetUpBooster();
};
