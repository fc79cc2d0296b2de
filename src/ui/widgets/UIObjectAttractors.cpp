/*
 * Play resets the run's state, places the icons at the start object, bursts them outward and
 * starts CoLeave. That coroutine sends them to the target one after another, and each finished
 * flight calls Land. Land hides the icon, pulses the target and fires onAllArrived once the
 * arrivals equal the number of usable icons.
 */
#include "ui/widgets/UIObjectAttractors.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "ui/widgets/UIPlace.h"

namespace {
uint64_t NextEffectSeed() {
    static uint64_t count = 0;
    // The multiplier is odd, so successive counts give different products modulo 2^64, and effects
    // created under the same LastSeed get different seeds.
    return engine::Random::LastSeed() ^ (0x9E3779B97F4A7C15ull * ++count);
}
}  // namespace

void UIObjectAttractors::OnCreate() {
    random_.Seed(NextEffectSeed());
}

float UIObjectAttractors::RandomRange(float lo, float hi) {
    return lo + (hi - lo) * random_.UnitInclusive();
}

void UIObjectAttractors::Play(engine::Object* fromObject, engine::Object* targetObject) {
    if (fromObject) from = fromObject;
    if (targetObject) target = targetObject;
    engine::Object* start = from.get();
    if (!start || !target) return;
    // A CoLeave started with an older number fails its loop condition.
    ++playId_;
    playing_ = true;
    arrived_ = 0;
    // One slot per entry, skipped ones included, so CoLeave can use the same index for both
    // vectors.
    spreadTweens_.assign(objectToAttract.size(), 0);
    for (std::size_t i = 0; i < objectToAttract.size(); ++i) {
        engine::Object* o = objectToAttract[i];
        auto* rt = o ? o->Get<engine::ui::RectTransform>() : nullptr;
        if (!rt) continue;
        engine::tween::KillTarget(o);
        o->SetActive(true);
        engine::Vec2 at = ui_place::AnchoredPositionOf(rt, start);
        rt->SetAnchoredPosition(at);
        o->SetLocalScale(0.0f);
        engine::tween::Scale(o, 1.0f, 0.1f);
        // With the default {1, 2} an icon lands up to 100 units to either side and up to 200 above
        // or below.
        engine::Vec2 spread{RandomRange(-minMaxRadiateInAllDir.x, minMaxRadiateInAllDir.x) * kUnit,
                            RandomRange(-minMaxRadiateInAllDir.y, minMaxRadiateInAllDir.y) * kUnit};
        spreadTweens_[i] = engine::ui::TweenAnchoredPosition(rt, at + spread, RandomRange(0.25f, 0.75f))
                               .SetEase(engine::Ease::OutCubic)
                               .id();
    }
    StopAllRoutines();
    StartRoutine(CoLeave(playId_));
}

engine::Routine UIObjectAttractors::CoLeave(int playId) {
    co_await engine::Wait(0.002f);
    for (std::size_t i = 0; i < objectToAttract.size() && playId == playId_; ++i) {
        // Five icons therefore leave over roughly 0.25 to 0.5 s.
        co_await engine::Wait(RandomRange(0.050f, 0.099f));
        engine::Object* o = objectToAttract[i];
        engine::Object* goal = target.get();
        auto* rt = o ? o->Get<engine::ui::RectTransform>() : nullptr;
        if (!rt || !goal) continue;
        world().tweens().Kill(spreadTweens_[i]);  // leave from wherever the burst has got to
        engine::Ref<engine::Object> moving(o);
        engine::Ref<UIObjectAttractors> self(this);
        // The goal's position is read once, at departure; a target that moves later is not
        // followed.
        engine::ui::TweenAnchoredPosition(rt, ui_place::AnchoredPositionOf(rt, goal), 1.0f)
            .SetEase(engine::Ease::InCubic)
            .OnComplete([self, moving] {
                if (UIObjectAttractors* a = self.get())
                    if (engine::Object* m = moving.get()) a->Land(m);
            });
    }
}

void UIObjectAttractors::Land(engine::Object* o) {
    o->SetActive(false);
    ++arrived_;
    if (engine::Object* goal = target.get()) {
        // Up to 1.1 over 0.1 s and back over 0.1 s, as one tween so a new landing restarts it cleanly.
        world().tweens().Kill(pulseTween_);
        engine::Ref<engine::Object> pulse(goal);
        pulseTween_ = engine::tween::Value(
                          0.0f, 0.2f, 0.2f,
                          [pulse](float t) {
                              // The linear tween makes t the elapsed seconds: scale 1.05 at 0.05,
                              // 1.1 at 0.1, 1.05 again at 0.15.
                              if (engine::Object* g = pulse.get())
                                  g->SetLocalScale(1.0f + 0.1f * (t < 0.1f ? t / 0.1f : (0.2f - t) / 0.1f));
                          },
                          goal)
                          .SetEase(engine::Ease::Linear)
                          .id();
    }
    // Uses the same test as Play, so null entries and objects without a RectTransform are not
    // waited for.
    int expected = 0;
    for (engine::Object* x : objectToAttract)
        if (x && x->Get<engine::ui::RectTransform>()) ++expected;
    if (arrived_ == expected) {
        playing_ = false;
        onAllArrived.Invoke();
    }
}
