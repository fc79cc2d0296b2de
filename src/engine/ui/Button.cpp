/*
 * Turns pointer events into a press state, a scale tween and a click callback. A press records the
 * resting scale and shrinks the object; leaving or releasing tweens back to that scale, and
 * re-entering while still pressed shrinks it again. Interactability is worked out anew on each
 * frame for the tint, so a change in a group above shows without any notification.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::StateOf(object()).interactable;
}

Graphic* Button::Target() {
    if (!targetGraphic) targetGraphic = object().GetInChildren<Graphic>(true);
    return targetGraphic.get();
}

void Button::UpdateTint() {
    if (Graphic* g = Target()) g->tint = IsInteractable() ? Color::White() : disabledTint;
}

void Button::ScaleTo(Vec3 scale, float seconds) {
    world().tweens().Kill(scaleTween_);
    scaleTween_ = tween::Scale(&object(), scale, seconds).SetEase(Ease::OutQuad).SetUnscaled().id();
}

void Button::OnEnable() {
    UpdateTint();
}

void Button::OnDisable() {
    // Never leave the button shrunk when it is hidden mid-press.
    world().tweens().Kill(scaleTween_);
    if (scaledDown_) object().SetLocalScale(restScale_);
    pressed_ = scaledDown_ = false;
}

void Button::OnFrame() {
    UpdateTint();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable()) return;
    // While an earlier press or release is still animating, the current scale lies somewhere in
    // between, so the old resting scale is kept. Sampling it then would leave the button a little
    // smaller after each quick tap.
    if (!scaledDown_ && !world().tweens().IsTweening(scaleTween_)) restScale_ = object().localScale();
    pressed_ = true;
    scaledDown_ = true;
    ScaleTo(restScale_ * pressedScale, pressSeconds);
}

void Button::OnPointerUp(const PointerEvent&) {
    if (!pressed_) return;
    pressed_ = false;
    if (scaledDown_) {
        scaledDown_ = false;
        ScaleTo(restScale_, releaseSeconds);
    }
}

void Button::OnPointerExit(const PointerEvent&) {
    if (pressed_ && scaledDown_) {
        scaledDown_ = false;
        ScaleTo(restScale_, releaseSeconds);
    }
}

void Button::OnPointerEnter(const PointerEvent&) {
    if (pressed_ && !scaledDown_) {
        scaledDown_ = true;
        ScaleTo(restScale_ * pressedScale, pressSeconds);
    }
}

void Button::OnClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine::ui
