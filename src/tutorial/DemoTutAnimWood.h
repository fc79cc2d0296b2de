// The wood demo of the new-element popup: every piece and the wood cover show, after 1.5 s the
// pieces go one by one from the top every 0.05 s, the cover goes and two splinters fly out, they
// shrink after 0.8 s, and after 1 s it starts again.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

class DemoTutAnimWood : public engine::Component {
  public:
    void OnEnable() override { StartRoutine(CoLoop()); }

    std::vector<engine::Object*> pieces;
    engine::Object* cover = nullptr;
    std::vector<engine::Object*> flung;  // the two splinters
    int loops = 0;                       // finished rounds

  private:
    engine::Routine CoLoop();
};
