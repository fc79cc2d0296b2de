#include "ads/ButtonInteractiveText.h"

#include "engine/core/Object.h"
#include "engine/time/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

void ButtonInteractiveText::OnCreate() {
    text_ = object().Get<engine::ui::Text>();
    if (text_) text_->color.a = 0;
}

void ButtonInteractiveText::Play() {
    ++playCount_;
    if (!text_) return;
    // A second press restarts the message instead of stacking two.
    engine::tween::Kill(moveTween_);
    engine::tween::Kill(fadeTween_);
    text_->text = showText;
    text_->color.a = 1;
    auto* rect = object().Get<engine::ui::RectTransform>();
    if (!rect) return;
    engine::Vec2 start{rect->anchoredPosition().x, 0};
    rect->SetAnchoredPosition(start);
    moveTween_ = engine::ui::TweenAnchoredPosition(rect, {start.x, kRise}, kSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetUnscaled()
                     .id();
    fadeTween_ = engine::ui::TweenAlpha(text_, 0, kSeconds).SetEase(engine::Ease::Linear).SetUnscaled().id();
}
