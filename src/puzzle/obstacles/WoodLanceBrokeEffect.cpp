#include "puzzle/obstacles/WoodLanceBrokeEffect.h"

#include "engine/core/Object.h"

void WoodLanceBrokeEffect::Reset() {
    for (engine::Object* lance : woodLance) {
        if (!lance) continue;
        lance->SetActive(true);
        lance->SetLocalPosition({0, 0, 0});
    }
}

engine::Vec3 WoodLanceBrokeEffect::LancePosition(int half, float t) {
    float side = half == 0 ? -1.0f : 1.0f;
    // Up to about one cell high at a third of the way, then down past the board.
    return {side * 0.6f * t, 2.4f * t - 3.0f * t * t, 0.15f * side * t};
}
