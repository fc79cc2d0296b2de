// The build button: hold it and hammers flow into the chapter's current item. Each frame the fill
// shows how much of the balance it had when it was shown has been spent. While held it pulses the
// vibrator every 0.2 s. Releasing it, or hiding it, stops the flow and saves.
#pragma once

#include "engine/input/Pointer.h"
#include "story/repair/StoryComponent.h"

namespace engine::ui {
class Image;
}
class StoryLoad;

class BuildButton : public StoryComponent, public engine::PointerHandler {
  public:
    static constexpr float PulseSeconds = 0.2f;

    engine::ui::Image* fillImage = nullptr;
    engine::ui::Image* fillProgress = nullptr;
    int numOfMaterial = 0;
    StoryLoad* storyLoad = nullptr;
    bool onHold = false;
    bool vibrating = false;
    // Pressing with no hammers at all opens this (the not-enough-hammers popup).
    std::function<void()> onEmptyPress;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void Press();
    void Release();

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    int pulses() const { return pulses_; }

  private:
    engine::Routine CoVibrate();
    int pulses_ = 0;
};
