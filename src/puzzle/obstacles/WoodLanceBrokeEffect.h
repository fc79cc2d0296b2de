// The two halves of a broken plank flying off a wood lock. The wood state shows it, turned like the
// plank that broke, and plays its "Fly" animation; the animation poses the halves.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class Object;
}  // namespace engine

class WoodLanceBrokeEffect : public engine::Component {
  public:
    std::array<engine::Object*, 2> woodLance{};
    engine::Animator* animator = nullptr;

    // Both halves shown, back at the middle of the cell.
    void Reset();
    void Setup() {}

    // Where the halves are `t` (0 to 1) of the way through the flight, in the effect's own space:
    // they part sideways, rise and fall.
    static engine::Vec3 LancePosition(int half, float t);
};
