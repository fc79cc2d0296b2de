// Press feedback for a button: on press, a click sound and a short scale shake; a press during the
// shake is ignored for the feedback (the button's own click still counts).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Pointer.h"

class AnimatedButton : public engine::Component, public engine::PointerHandler {
  public:
    float duration = 0.2f;
    float strength = 0.2f;
    int vibrato = 10;

    bool IsAnimating() const { return animating_; }
    int playCount() const { return playCount_; }

    // A button on the same object keeps its size while pressed: the shake is the feedback.
    void OnCreate() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDisable() override;

    // The shake's scale factor at time t of `duration` (1 at both ends, decaying in between).
    static float ShakeFactor(float t, float duration, float strength, int vibrato);

  private:
    bool animating_ = false;
    int playCount_ = 0;
    int tween_ = 0;
    engine::Vec3 restScale_{1, 1, 1};
};
