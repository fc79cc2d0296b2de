// The ice demo of the new-element popup: like the wood one with an ice cover and no splinters;
// 2 s after the cover goes it starts again.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

class DemoTutAnimIce : public engine::Component {
  public:
    void OnEnable() override { StartRoutine(CoLoop()); }

    std::vector<engine::Object*> pieces;
    engine::Object* cover = nullptr;
    int loops = 0;

  private:
    engine::Routine CoLoop();
};
