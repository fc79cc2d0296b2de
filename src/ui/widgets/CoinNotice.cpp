/*
 * Plays a floating notice and shakes the tapped button sideways. Show looks for a CoinNotice in
 * the button's world and builds one with its own canvas if there is none, so later calls reuse it.
 * The RefusalShake is added to a button on its first refusal and stays there. Its tween_ is
 * non-zero exactly while a shake runs, which is how Play knows to leave that shake alone.
 */
#include "ui/widgets/CoinNotice.h"

#include <cmath>

#include "ads/ButtonInteractiveText.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

namespace {

constexpr float kPi = 3.14159265f;

CoinNotice* MakeNotice(engine::World& world) {
    namespace ui = engine::ui;
    engine::World::BuildScope scope(world);
    engine::Object* canvas = ui::MakeCanvas(world, "CoinNoticeCanvas", CoinNotice::SortOrder);
    // This canvas sorts above the screens, so as a raycast target it could take taps meant for the
    // controls below.
    canvas->Get<ui::Canvas>()->raycastTarget = false;
    auto* notice = canvas->Add<CoinNotice>();
    // High on the screen: below the top bars, above the popups' titles and every button.
    ui::RectTransform* spot = ui::MakeRect(canvas, "Spot", {0.5f, 0.78f}, {0.5f, 0.78f}, {640, 120});
    notice->text = MakeFloatingNotice(&spot->object(), "Notice", CoinNotice::Text, {640, 120});
    return notice;
}

}  // namespace

void CoinNotice::Show(engine::Object* button) {
    if (!button) return;
    engine::World& world = button->world();
    CoinNotice* notice = world.FindObjectOfType<CoinNotice>();
    // A notice already marked for destruction can still be found, but it would vanish with its
    // object, so a new one is made.
    if (!notice || notice->object().IsPendingDestroy()) notice = MakeNotice(world);
    if (notice->text) notice->text->Play();
    RefusalShake* shake = button->Get<RefusalShake>();
    if (!shake) shake = button->Add<RefusalShake>();
    shake->Play();
}

int CoinNotice::playCount() const {
    return text ? text->playCount() : 0;
}

void RefusalShake::Play() {
    if (tween_ != 0) return;
    auto* rect = object().Get<engine::ui::RectTransform>();
    if (!rect) return;
    rest_ = rect->anchoredPosition();
    engine::Ref<RefusalShake> self(this);
    engine::Vec2 rest = rest_;
    // Three swings that die away, back exactly where it rests.
    tween_ = engine::tween::Value(
                 0.0f, 1.0f, CoinNotice::ShakeSeconds,
                 [self, rest](float t) {
                     RefusalShake* s = self.get();
                     auto* r = s ? s->object().Get<engine::ui::RectTransform>() : nullptr;
                     if (!r) return;
                     // Over the run the sine passes through three full periods. At t = 1/12 it is
                     // 1, so the offset is 18 * 11/12 = 16.5 units; at t = 1 it is back to 0.
                     float dx = std::sin(t * 6 * kPi) * (1 - t) * CoinNotice::ShakeWidth;
                     r->SetAnchoredPosition({rest.x + dx, rest.y});
                 },
                 &object())
                 .SetUnscaled()
                 .OnComplete([self, rest] {
                     RefusalShake* s = self.get();
                     if (!s) return;
                     // Cleared before the rectangle is looked up, so Play can start again even if
                     // there is nothing to put back.
                     s->tween_ = 0;
                     if (auto* r = s->object().Get<engine::ui::RectTransform>()) r->SetAnchoredPosition(rest);
                 })
                 .id();
}

// A killed tween no longer finishes the job, so the id is cleared and the position restored here.
// Otherwise the button would reappear off its place and Play would refuse to run.
void RefusalShake::OnDisable() {
    if (tween_ == 0) return;
    engine::tween::Kill(tween_);
    tween_ = 0;
    if (auto* r = object().Get<engine::ui::RectTransform>()) r->SetAnchoredPosition(rest_);
}
