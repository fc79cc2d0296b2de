// A progress slider with a label: either a share ("{0}%") or a count against a maximum ("{0}/{1}").
// The slider is an image filled from the left; a full slider stops at maxSliderValue because the
// art's frame covers the rest.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Object;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ProgressSlider : public engine::Component {
  public:
    engine::ui::Image* sliderControl = nullptr;  // its fillAmount is the slider's value
    engine::ui::Text* progressText = nullptr;
    engine::Object* fill = nullptr;  // hidden while nothing is done
    float maxSliderValue = 0.837f;

    // p in 0..1: the slider moves to maxSliderValue * p over 0.25 s and the label reads p * 100 "%".
    void SetProgress(float p);
    // The slider moves to current / max of maxSliderValue over 0.5 s (back-out) and the label reads
    // min(current, max) "/" max.
    void SetProgress(int current, int max);

    // "50%", "12.5%": whole numbers without decimals.
    static std::string PercentText(float p);
    float TargetValue() const { return target_; }

    void OnDestroy() override;

  private:
    void MoveTo(float value, float seconds, bool backOut);
    float target_ = 0;
    int tween_ = 0;
};
