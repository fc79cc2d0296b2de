/*
 * Gives a pressed button a click sound and a scale shake that fades out. A press stores the
 * current scale and starts a tween that multiplies it by ShakeFactor; the tween's completion puts
 * the stored scale back, and OnDisable does so when the button is hidden first. While animating_
 * is set, restScale_ holds the scale to return to, so a further press must not overwrite it.
 */
#include "ui/widgets/AnimatedButton.h"

#include <cmath>

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"

// The sine makes the swings and 1 - u shrinks them. With s = 0.2 and v = 10, a quarter of the way
// through gives sin(2.5 pi) = 1, so the factor is 1 + 0.2 * 0.75 = 1.15.
float AnimatedButton::ShakeFactor(float t, float d, float s, int v) {
    if (d <= 0 || t <= 0 || t >= d) return 1;
    float u = t / d;
    return 1 + s * (1 - u) * std::sin(u * static_cast<float>(v) * engine::kPi);
}

void AnimatedButton::OnCreate() {
    if (auto* button = Get<engine::ui::Button>()) {
        button->pressedScale = 1;
        button->pressSeconds = 0;
        button->releaseSeconds = 0;
    }
}

void AnimatedButton::OnPointerDown(const engine::PointerEvent&) {
    if (animating_) return;
    animating_ = true;
    ++playCount_;
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(AudioClipName::ButtonClick);
    restScale_ = object().localScale();
    engine::Ref<AnimatedButton> self(this);
    float d = duration, s = strength;
    int v = vibrato;
    // Real time, so the feedback also plays over a paused game.
    tween_ = engine::tween::Value(
                 0.0f, d, d,
                 [self, d, s, v](float t) {
                     if (AnimatedButton* b = self.get())
                         b->object().SetLocalScale(b->restScale_ * ShakeFactor(t, d, s, v));
                 },
                 &object())
                 .SetEase(engine::Ease::Linear)
                 .SetUnscaled()
                 .OnComplete([self] {
                     if (AnimatedButton* b = self.get()) {
                         b->object().SetLocalScale(b->restScale_);
                         b->animating_ = false;
                     }
                 })
                 .id();
}

void AnimatedButton::OnDisable() {
    // Hidden mid-shake: leave the button at its size and ready for the next press.
    if (!animating_) return;
    world().tweens().Kill(tween_);
    object().SetLocalScale(restScale_);
    animating_ = false;
}
