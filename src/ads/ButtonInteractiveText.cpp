/*
 * Shows a short message that rises and fades out, with an optional plate behind it. OnCreate finds
 * the text and hides it, Play starts the tweens, and MakeFloatingNotice builds an object with the
 * parts OnCreate looks for.
 */
#include "ads/ButtonInteractiveText.h"

#include "engine/core/Object.h"
#include "engine/time/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

void ButtonInteractiveText::OnCreate() {
    text_ = object().Get<engine::ui::Text>();
    // Two layouts work: the text on this object, or an image here with the text on a child. The
    // plate is looked up only in the second case.
    if (!text_) {
        backing_ = object().Get<engine::ui::Image>();
        text_ = object().GetInChildren<engine::ui::Text>(true);
    }
    if (text_) text_->color.a = 0;
    if (backing_) backing_->color.a = 0;
}

bool ButtonInteractiveText::IsShowing() const {
    return text_ && text_->color.a > 0;
}

void ButtonInteractiveText::Play() {
    ++playCount_;
    if (!text_) return;
    // A second press restarts the message instead of stacking two.
    engine::tween::Kill(moveTween_);
    engine::tween::Kill(fadeTween_);
    engine::tween::Kill(backingTween_);
    text_->text = showText;
    text_->color.a = 1;
    if (backing_) {
        backing_->color.a = kBackingAlpha;
        // InCubic keeps the plate strong while the text fades evenly: halfway through, the plate
        // still has 87.5% of its starting alpha and the text 50%. Unscaled time lets both run
        // while the game is paused.
        backingTween_ =
            engine::ui::TweenAlpha(backing_, 0, kSeconds).SetEase(engine::Ease::InCubic).SetUnscaled().id();
    }
    auto* rect = object().Get<engine::ui::RectTransform>();
    if (!rect) return;
    // Height restarts at 0, so a replay does not begin where an interrupted rise stopped.
    engine::Vec2 start{rect->anchoredPosition().x, 0};
    rect->SetAnchoredPosition(start);
    moveTween_ = engine::ui::TweenAnchoredPosition(rect, {start.x, kRise}, kSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetUnscaled()
                     .id();
    fadeTween_ = engine::ui::TweenAlpha(text_, 0, kSeconds).SetEase(engine::Ease::Linear).SetUnscaled().id();
}

ButtonInteractiveText* MakeFloatingNotice(engine::Object* parent, const std::string& name,
                                          const std::string& text, engine::Vec2 size) {
    namespace ui = engine::ui;
    ui::Image* plate = ui::MakeImage(parent, name, size, {0, 0}, engine::Color::FromRGBA8(0x1B2445FF));
    plate->shape = ui::ImageShape::RoundedRect;
    // Half the height gives fully round ends: 60 for a plate 120 high.
    plate->cornerRadius = size.y / 2;
    plate->raycastTarget = false;
    ui::Text* label = ui::MakeText(&plate->object(), "Text", "", 52, engine::Color::FromRGBA8(0xFDF6E3FF));
    label->bold = true;
    label->effect = ui::TextEffect::Outline;
    label->raycastTarget = false;
    auto* floating = plate->object().Add<ButtonInteractiveText>();
    floating->showText = text;
    return floating;
}
