// An ad cell: its video badge goes the moment the reward arrives.
#pragma once

#include "puzzle/obstacles/PlatformState.h"

class PlatformAdsState : public PlatformState {
  public:
    PlatformAdsState() { platType = PlatType::Ads; }
    void OnUnlock() override;
};
