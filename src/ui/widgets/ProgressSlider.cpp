/*
 * Moves a slider's fill to a new share and writes the progress as a percentage or a count. Both
 * SetProgress overloads go through MoveTo, which kills the previous tween so that two never drive
 * the same fill. The text changes at once while the fill follows.
 */
#include "ui/widgets/ProgressSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

std::string ProgressSlider::PercentText(float p) {
    float value = p * 100.0f;
    char buf[32];
    if (std::fabs(value - std::round(value)) < 0.0005f)
        std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(value)));
    else
        std::snprintf(buf, sizeof buf, "%.7g%%", static_cast<double>(value));
    return buf;
}

void ProgressSlider::SetProgress(float p) {
    MoveTo(maxSliderValue * p, 0.25f, false);
    if (progressText) progressText->text = PercentText(p);
}

void ProgressSlider::SetProgress(int current, int max) {
    if (fill) fill->SetActive(current != 0);
    // A zero maximum has nothing to show a share of; the slider stays empty rather than dividing by 0.
    float share = max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0.0f;
    MoveTo(share * maxSliderValue, 0.5f, true);
    if (progressText) progressText->text = std::to_string(std::min(current, max)) + "/" + std::to_string(max);
}

void ProgressSlider::MoveTo(float value, float seconds, bool backOut) {
    target_ = value;
    if (!sliderControl) return;
    world().tweens().Kill(tween_);
    engine::Ref<engine::ui::Image> slider(sliderControl);
    // Starting from the fill as shown lets a change in mid-animation carry on without a jump.
    float from = sliderControl->fillAmount;
    auto builder = engine::tween::Value(
        from, value, seconds,
        [slider](float v) {
            if (auto* s = slider.get()) s->fillAmount = std::clamp(v, 0.0f, 1.0f);
        },
        &object());
    // OutBack runs past the target before settling; the clamp above stops a full slider from
    // exceeding 1.
    if (backOut) builder.SetEase(engine::Ease::OutBack);
    tween_ = builder.id();
}

void ProgressSlider::OnDestroy() {
    world().tweens().Kill(tween_);
}
