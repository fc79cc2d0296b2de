// A bar whose fill grows from a fixed stub (offset) to the background's full width.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {
class RectTransform;
}

class ProgressBar : public engine::Component {
  public:
    engine::ui::RectTransform* fill = nullptr;        // left-anchored; its width is set
    engine::ui::RectTransform* background = nullptr;  // the full width
    float offset = 0;                                 // width at t = 0, canvas units

    // Width of fill = offset + t * (background width - offset), t clamped to 0..1.
    void SetValue(float t);
    // Animates t from `from` to `to` over `seconds`; returns the tween id.
    int EvaluateTween(float from, float to, float seconds);
    float value() const { return value_; }

  private:
    float value_ = 0;
};
