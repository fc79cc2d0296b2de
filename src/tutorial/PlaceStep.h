// A lesson's closing step after a booster that acts at once (the reroll): the offered stacks and
// every free open cell take input again under the tutorial flag, the free cells lit, so the
// player places one of the new stacks; that placement ends the lesson.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlatformPiece;

class PlaceStep : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<engine::Ref<PlatformPiece>> cells_;
    bool trayOpened_ = false;
};
