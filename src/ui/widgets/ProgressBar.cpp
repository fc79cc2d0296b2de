/*
 * Turns a share from 0 to 1 into the fill's width, either at once or through a tween that calls
 * SetValue on each step.
 */
#include "ui/widgets/ProgressBar.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/time/Tween.h"
#include "engine/ui/RectTransform.h"

void ProgressBar::SetValue(float t) {
    value_ = std::clamp(t, 0.0f, 1.0f);
    if (!fill || !background) return;
    float full = background->Size().x;
    // With an offset of 20 and a background 220 wide, 0 gives 20, 0.5 gives 120 and 1 gives 220.
    float width = offset + value_ * (full - offset);
    engine::Vec2 size = fill->Size();
    fill->SetSize({width, size.y});
}

int ProgressBar::EvaluateTween(float from, float to, float seconds) {
    engine::Ref<ProgressBar> self(this);
    return engine::tween::Value(
               from, to, seconds,
               [self](float t) {
                   if (ProgressBar* bar = self.get()) bar->SetValue(t);
               },
               &object())
        .id();
}
