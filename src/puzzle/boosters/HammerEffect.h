// The hammer over a stack being smashed: it swings down for a second, announces the hit
// (OnHammerHit, which the hammer lesson waits for) and goes. It lives under the cell, so it goes
// with the board if the level is left meanwhile.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

namespace engine {
class Object;
}

class HammerEffect : public engine::Component {
  public:
    static constexpr float HitSeconds = 1.0f;
    using Template = std::function<engine::Object*(engine::Object* parent)>;

    // Makes the effect under `parent` at `localPosition` with the model `model` builds (the
    // default hammer when it is empty) and starts the swing.
    static HammerEffect* Spawn(engine::Object* parent, engine::Vec3 localPosition, const Template& model);
    // The default model: a steel head on a wooden handle, lying ready to swing.
    static engine::Object* DefaultModel(engine::Object* parent);

  private:
    engine::Routine CoHit();
};
