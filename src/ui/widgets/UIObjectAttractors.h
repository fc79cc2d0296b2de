// The flying-reward effect: a handful of icons burst out around `from`, then fly one by one to
// `target`, which pulses as each one lands. Presentation only; its random spread comes from its own
// generator so it never shifts the game's random stream.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class Object;
}

class UIObjectAttractors : public engine::Component {
  public:
    static constexpr float kUnit = 100;  // canvas units per unit of minMaxRadiateInAllDir

    engine::Ref<engine::Object> from;
    engine::Ref<engine::Object> target;
    std::vector<engine::Object*> objectToAttract;
    engine::Vec2 minMaxRadiateInAllDir{1, 2};  // ± horizontal, ± vertical spread

    // Either argument may be null to keep the stored one.
    void Play(engine::Object* from = nullptr, engine::Object* target = nullptr);

    engine::Listeners<> onAllArrived;
    int arrivedCount() const { return arrived_; }
    bool IsPlaying() const { return playing_; }

    void OnCreate() override;

  private:
    engine::Routine CoLeave(int playId);
    void Land(engine::Object* o);
    float RandomRange(float lo, float hi);

    engine::Xoshiro256 random_;
    std::vector<int> spreadTweens_;
    int pulseTween_ = 0;
    int arrived_ = 0;
    int playId_ = 0;
    bool playing_ = false;
};
