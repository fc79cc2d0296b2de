// A pressable button. It needs a raycast-target graphic on its object or below it (the dispatcher
// walks up from the graphic hit to the button). A click counts only when the press is released
// over the button; while pressed the button shrinks to pressedScale and springs back on release
// (on real time, so it works while the game is paused). When it is not interactable, or a canvas
// group above it says so, it ignores presses and its target graphic is dimmed.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Pointer.h"

namespace engine::ui {

class Graphic;

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    float pressedScale = 0.94f;
    float pressSeconds = 0.08f;
    float releaseSeconds = 0.12f;
    Color disabledTint{0.6f, 0.6f, 0.6f, 1};
    // The graphic that dims; the first graphic on this object or below it when not set.
    Ref<Graphic> targetGraphic;

    Listeners<> onClick;

    // Own flag and the canvas-group chain.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnClick(const PointerEvent& e) override;

  private:
    Graphic* Target();
    void ScaleTo(Vec3 scale, float seconds);
    void UpdateTint();

    bool pressed_ = false;
    bool scaledDown_ = false;
    Vec3 restScale_{1, 1, 1};
    int scaleTween_ = 0;
};

}  // namespace engine::ui
