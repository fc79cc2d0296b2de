/*
 * Runs timed animations. The helpers in the tween namespace pair a callback that captures the
 * start value with one that writes an eased value, and hand both to the world's Tweens manager,
 * which stores them under a rising id. The returned builder sets options by looking that id up
 * again. Step then carries live tweens through delay, start, apply, update and completion.
 * Callbacks may add or kill tweens midway, so finished entries are only marked dead and are
 * removed after the outermost step.
 */
#include "engine/time/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

// --- eases ---

namespace {
// Sets how far the Back eases pull past the ends. With this value InBack dips to about -0.1 near t
// = 0.42.
constexpr float kBack = 1.70158f;

// Four parabolas that reach 1 where they meet. n1 equals d1 * d1, so the first gets to 1 at t = 1
// / d1; the second bottoms out at 0.75 and is back at 1 at t = 2 / d1, since 0.5 * 0.5 + 0.75 = 1.
float OutBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
}  // namespace

// The input is clamped to 0..1 but the result is not: Back and Elastic go below 0 or above 1 on
// the way, so apply callbacks must cope with that.
float EaseValue(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InExpo:
            // 2^-10 is about 0.001, not 0, so the end point is returned exactly to avoid a small
            // jump at the start.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
        case Ease::InOutBack: {
            const float c2 = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        }
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            const float c4 = (2 * kPi) / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            const float c4 = (2 * kPi) / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            const float c5 = (2 * kPi) / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half is a whole bounce at half size: t = 0.25 gives (1 - 0.765625) / 2, about
            // 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    static const std::array<std::pair<std::string_view, Ease>, 31> kNames{{
        {"Linear", Ease::Linear},           {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},         {"InOutSine", Ease::InOutSine},
        {"InQuad", Ease::InQuad},           {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad},     {"InCubic", Ease::InCubic},
        {"OutCubic", Ease::OutCubic},       {"InOutCubic", Ease::InOutCubic},
        {"InQuart", Ease::InQuart},         {"OutQuart", Ease::OutQuart},
        {"InOutQuart", Ease::InOutQuart},   {"InQuint", Ease::InQuint},
        {"OutQuint", Ease::OutQuint},       {"InOutQuint", Ease::InOutQuint},
        {"InExpo", Ease::InExpo},           {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo},     {"InCirc", Ease::InCirc},
        {"OutCirc", Ease::OutCirc},         {"InOutCirc", Ease::InOutCirc},
        {"InBack", Ease::InBack},           {"OutBack", Ease::OutBack},
        {"InOutBack", Ease::InOutBack},     {"InElastic", Ease::InElastic},
        {"OutElastic", Ease::OutElastic},   {"InOutElastic", Ease::InOutElastic},
        {"InBounce", Ease::InBounce},       {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce},
    }};
    for (const auto& [n, e] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

// --- builder ---

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    // The builder keeps an id, not a pointer, because the manager's vector may move its entries.
    // Once the tween has ended, this setter and the others do nothing.
    if (auto* t = owner_->FindData(id_)) t->ease = ease;
    return *this;
}
TweenBuilder& TweenBuilder::SetDelay(float seconds) {
    // Step checks the delay even on a started tween, so setting one midway pauses it for that long
    // and then lets it carry on.
    if (auto* t = owner_->FindData(id_)) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenBuilder& TweenBuilder::SetLoops(int loops, LoopType type) {
    if (auto* t = owner_->FindData(id_)) {
        // Zero counts as one play; Step treats any negative number as endless.
        t->loops = loops == 0 ? 1 : loops;
        t->loopType = type;
    }
    return *this;
}
TweenBuilder& TweenBuilder::OnStart(std::function<void()> fn) {
    if (auto* t = owner_->FindData(id_)) t->onStart = std::move(fn);
    return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void()> fn) {
    if (auto* t = owner_->FindData(id_)) t->onUpdate = std::move(fn);
    return *this;
}
TweenBuilder& TweenBuilder::OnComplete(std::function<void()> fn) {
    // Runs after the last play or on a completing Kill. A plain Kill or the death of the target
    // drops it uncalled.
    if (auto* t = owner_->FindData(id_)) t->onComplete = std::move(fn);
    return *this;
}
TweenBuilder& TweenBuilder::SetUnscaled(bool unscaled) {
    if (auto* t = owner_->FindData(id_)) t->unscaled = unscaled;
    return *this;
}
TweenBuilder& TweenBuilder::SetTarget(Object* target) {
    if (auto* t = owner_->FindData(id_)) {
        // Changes only the life tie and the key for KillTarget. The apply callback keeps the
        // object it captured, so a Move goes on moving its first object.
        t->target = target;
        t->targetLife = target ? target->LifeTokenPtr() : nullptr;
    }
    return *this;
}

// --- manager ---

Tweens::Tweens() {
    tweens_.reserve(static_cast<std::size_t>(capacity_));
}

void Tweens::SetCapacity(int capacity) {
    capacity_ = std::max(1, capacity);
    tweens_.reserve(static_cast<std::size_t>(capacity_));
    warnedCapacity_ = false;
}

TweenBuilder Tweens::Add(Object* target, float duration, std::function<void()> begin,
                         std::function<void(float)> apply) {
    // The capacity is not a limit: with 200, the 201st live tween logs the warning and is still
    // added.
    if (alive_ >= capacity_ && !warnedCapacity_) {
        warnedCapacity_ = true;
        Log::Warning("more than " + std::to_string(capacity_) + " tweens at once; raise the tween capacity");
    }
    TweenData t;
    t.id = nextId_++;
    t.target = target;
    t.targetLife = target ? target->LifeTokenPtr() : nullptr;
    t.duration = std::max(0.0f, duration);
    t.begin = std::move(begin);
    t.apply = std::move(apply);
    tweens_.push_back(std::move(t));
    ++alive_;
    return TweenBuilder(this, tweens_.back().id);
}

// Binary search, which relies on ids rising in vector order. An entry that is dead but not yet
// removed counts as missing. The pointer is good only until the vector changes, so don't hold it
// across Add or a callback.
Tweens::TweenData* Tweens::FindData(int id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const TweenData& t, int v) { return t.id < v; });
    if (it == tweens_.end() || it->id != id || !it->alive) return nullptr;
    return &*it;
}

const Tweens::TweenData* Tweens::FindData(int id) const {
    return const_cast<Tweens*>(this)->FindData(id);
}

bool Tweens::IsTweening(int id) const {
    const TweenData* t = FindData(id);
    // A tween whose object has died counts as over at once, although ActiveCount includes it until
    // the next Step reaches it.
    return t && (!t->targetLife || t->targetLife->alive);
}

bool Tweens::IsTweeningTarget(const Object* target) const {
    for (const auto& t : tweens_)
        if (t.alive && t.target == target && t.targetLife && t.targetLife->alive) return true;
    return false;
}

int Tweens::ActiveCount() const {
    return alive_;
}

// The tween must still be alive, or alive_ would drop twice. The entry stays in place so that
// indices held by a running Step still fit. The completion is moved out and called last because it
// may add tweens and move the vector, after which t must not be touched.
void Tweens::Finish(TweenData& t, bool runCompletion) {
    t.alive = false;
    --alive_;
    t.begin = nullptr;
    t.apply = nullptr;
    auto done = std::move(t.onComplete);
    t.onComplete = nullptr;
    t.onUpdate = nullptr;
    t.onStart = nullptr;
    if (runCompletion && done) done();
}

void Tweens::Kill(int id, bool complete) {
    TweenData* t = FindData(id);
    if (!t) return;
    if (complete && (!t->targetLife || t->targetLife->alive)) {
        // A tween still in its delay has no start value yet, so it is captured first. The onStart
        // callback is not run here.
        if (!t->started && t->begin) t->begin();
        if (t->apply) {
            // An even number of yoyo plays ends back at the start: 2 plays finish at 0, 3 plays at
            // 1.
            bool yoyoEnd = t->loopType == LoopType::Yoyo && t->loops > 0 && t->loops % 2 == 0;
            t->apply(EaseValue(t->ease, yoyoEnd ? 0.0f : 1.0f));
        }
        // Completion may create tweens (the vector may grow): re-find after.
        std::function<void()> done = std::move(t->onComplete);
        t->onComplete = nullptr;
        Finish(*t, false);
        if (done) done();
        return;
    }
    Finish(*t, false);
}

int Tweens::KillTarget(const Object* target, bool complete) {
    // Ids are gathered first because a completing Kill runs callbacks that may add tweens and
    // break iteration over the vector. A tween that such a callback has already killed is skipped
    // by Kill but stays in the returned count.
    std::vector<int> ids;
    for (const auto& t : tweens_)
        if (t.alive && t.target == target) ids.push_back(t.id);
    for (int id : ids) Kill(id, complete);
    return static_cast<int>(ids.size());
}

void Tweens::Step(float deltaTime, float unscaledDeltaTime) {
    // Counts nested calls, as a callback may itself call Step. Removal waits for the outermost
    // one, whose index would otherwise point at a different tween.
    ++stepping_;
    // Tweens made during this step start next step.
    std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Fetched again by index after each callback below, since an added tween may move the
        // vector. Finish leaves entries in place, so i still means this tween.
        TweenData* t = &tweens_[i];
        if (!t->alive) continue;
        if (t->targetLife && !t->targetLife->alive) {
            Finish(*t, false);  // its object is gone
            continue;
        }
        float dt = t->unscaled ? unscaledDeltaTime : deltaTime;
        if (t->delay > 0) {
            t->delay -= dt;
            if (t->delay > 0) continue;
            // Time left over from the delay goes into the animation: with 0.05 left and a step of
            // 0.08, the play begins 0.03 in.
            dt = -t->delay;
            t->delay = 0;
        }
        int id = t->id;
        if (!t->started) {
            t->started = true;
            if (t->begin) t->begin();
            t = &tweens_[i];
            if (t->onStart) {
                // Called through a copy because the callback may kill this tween, which clears the
                // stored function, or add one, which may move it.
                auto fn = t->onStart;
                fn();
                t = &tweens_[i];
                if (!t->alive || t->id != id) continue;
            }
        }
        t->elapsed += dt;
        bool finishedLoop = t->duration <= 0 || t->elapsed >= t->duration;
        float raw = t->duration <= 0 ? 1.0f : std::min(t->elapsed / t->duration, 1.0f);
        // Every second yoyo play runs in reverse: a quarter of the way into the second, raw is
        // 0.25 and the ease gets 0.75.
        bool backwards = t->loopType == LoopType::Yoyo && (t->loopsDone % 2 == 1);
        if (t->apply) t->apply(EaseValue(t->ease, backwards ? 1 - raw : raw));
        t = &tweens_[i];
        if (!t->alive) continue;  // killed by its own apply
        if (t->onUpdate) {
            auto fn = t->onUpdate;
            fn();
            t = &tweens_[i];
            if (!t->alive) continue;
        }
        if (!finishedLoop) continue;
        ++t->loopsDone;
        if (t->loops < 0 || t->loopsDone < t->loops) {
            // Keeps the overshoot so that loops don't drift: with a duration of 0.5, an elapsed
            // 0.6 starts the next play at 0.1.
            t->elapsed = t->duration > 0 ? std::fmod(t->elapsed, t->duration) : 0;
            if (t->loopType == LoopType::Restart || t->loopType == LoopType::Incremental) {
                // Incremental loops restart from where the last loop ended.
                if (t->loopType == LoopType::Incremental && t->begin) t->begin();
            }
            continue;
        }
        Finish(*t, true);
    }
    --stepping_;
    if (stepping_ == 0) {
        // Drop finished tweens once enough have piled up; ids stay sorted.
        std::size_t dead = tweens_.size() - static_cast<std::size_t>(alive_);
        // Both tests must hold, so removal stays rare: 70 dead of 100 are swept, while 70 of 200
        // stay because 140 is not above 200.
        if (dead > 64 && dead * 2 > tweens_.size())
            tweens_.erase(
                std::remove_if(tweens_.begin(), tweens_.end(), [](const TweenData& t) { return !t.alive; }),
                tweens_.end());
    }
}

void Tweens::Clear() {
    // No callback runs, completion included. nextId_ is kept, so an id from before the clear can't
    // match a later tween.
    tweens_.clear();
    alive_ = 0;
}

// --- the usual tweens ---

namespace tween {

Tweens& Manager() {
    return World::Current()->tweens();
}

TweenBuilder Move(Object* o, Vec3 worldTo, float duration) {
    // Shared by both callbacks: begin writes the start value and apply reads it. Passing o as the
    // target stops the tween when the object dies, so Step doesn't call them with a dangling
    // pointer.
    auto from = std::make_shared<Vec3>();
    return Manager().Add(
        o, duration, [o, from] { *from = o->position(); },
        [o, from, worldTo](float t) { o->SetPosition(Lerp(*from, worldTo, t)); });
}

TweenBuilder MoveLocal(Object* o, Vec3 localTo, float duration) {
    auto from = std::make_shared<Vec3>();
    return Manager().Add(
        o, duration, [o, from] { *from = o->localPosition(); },
        [o, from, localTo](float t) { o->SetLocalPosition(Lerp(*from, localTo, t)); });
}

namespace {
TweenBuilder MoveLocalAxis(Object* o, int axis, float to, float duration) {
    auto from = std::make_shared<float>();
    auto get = [axis](Vec3 v) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
    return Manager().Add(
        o, duration, [o, from, get] { *from = get(o->localPosition()); },
        [o, from, axis, to](float t) {
            // Reads the position afresh and changes one part of it, so x, y and z tweens can run
            // on one object together.
            Vec3 p = o->localPosition();
            float v = Lerp(*from, to, t);
            if (axis == 0)
                p.x = v;
            else if (axis == 1)
                p.y = v;
            else
                p.z = v;
            o->SetLocalPosition(p);
        });
}

void SetPos(Object* o, Vec3 p, bool local) {
    if (local)
        o->SetLocalPosition(p);
    else
        o->SetPosition(p);
}
}  // namespace

TweenBuilder MoveLocalX(Object* o, float x, float duration) {
    return MoveLocalAxis(o, 0, x, duration);
}
TweenBuilder MoveLocalY(Object* o, float y, float duration) {
    return MoveLocalAxis(o, 1, y, duration);
}
TweenBuilder MoveLocalZ(Object* o, float z, float duration) {
    return MoveLocalAxis(o, 2, z, duration);
}

TweenBuilder MovePath(Object* o, std::vector<Vec3> points, float duration, bool local) {
    struct PathState {
        std::vector<Vec3> pts;
        std::vector<float> cumulative;
    };
    auto st = std::make_shared<PathState>();
    st->pts = std::move(points);
    return Manager().Add(
        o, duration,
        [o, st, local] {
            st->pts.insert(st->pts.begin(), local ? o->localPosition() : o->position());
            // cumulative[i] is the path length from the start to point i.
            st->cumulative.assign(1, 0.0f);
            for (std::size_t i = 1; i < st->pts.size(); ++i)
                st->cumulative.push_back(st->cumulative.back() + Distance(st->pts[i - 1], st->pts[i]));
        },
        [o, st, local](float t) {
            if (st->pts.size() < 2) return;
            float total = st->cumulative.back();
            if (total <= 0) {
                SetPos(o, st->pts.back(), local);
                return;
            }
            // Progress becomes distance, so longer segments take more time. With cumulative
            // lengths 0, 3, 4, t = 0.875 gives d = 3.5, which lands in segment 2 with u = 0.5.
            float d = t * total;
            std::size_t seg = 1;
            while (seg + 1 < st->pts.size() && st->cumulative[seg] < d) ++seg;
            float segLen = st->cumulative[seg] - st->cumulative[seg - 1];
            float u = segLen > 0 ? (d - st->cumulative[seg - 1]) / segLen : 1.0f;
            SetPos(o, Lerp(st->pts[seg - 1], st->pts[seg], u), local);
        });
}

TweenBuilder MoveBezier(Object* o, Vec3 c1, Vec3 c2, Vec3 end, float duration, bool local) {
    auto from = std::make_shared<Vec3>();
    return Manager().Add(
        o, duration, [o, from, local] { *from = local ? o->localPosition() : o->position(); },
        [o, from, c1, c2, end, local](float t) { SetPos(o, CubicBezier(*from, c1, c2, end, t), local); });
}

namespace {
TweenBuilder RotateImpl(Object* o, Vec3 eulerTo, float duration, RotateMode mode, bool local) {
    struct RotState {
        Quat fromQ;
        Vec3 fromE;
    };
    auto st = std::make_shared<RotState>();
    return Manager().Add(
        o, duration,
        [o, st, local] {
            st->fromQ = local ? o->localRotation() : o->rotation();
            st->fromE = st->fromQ.EulerAngles();
        },
        [o, st, eulerTo, mode, local](float t) {
            Quat q;
            switch (mode) {
                case RotateMode::Fast:
                    q = Slerp(st->fromQ, Quat::Euler(eulerTo), t);
                    break;
                case RotateMode::FastBeyond360:
                    // Blends the angles themselves, so 0 to 360 about one axis is at 90 when t =
                    // 0.25.
                    q = Quat::Euler(Lerp(st->fromE, eulerTo, t));
                    break;
                case RotateMode::LocalAxisAdd:
                    // Built from the saved start each time, not from the current rotation, so the
                    // number of steps makes no difference.
                    q = st->fromQ * Quat::Euler(eulerTo * t);
                    break;
            }
            if (local)
                o->SetLocalRotation(q);
            else
                o->SetRotation(q);
        });
}
}  // namespace

TweenBuilder Rotate(Object* o, Vec3 eulerTo, float duration, RotateMode mode) {
    return RotateImpl(o, eulerTo, duration, mode, false);
}
TweenBuilder RotateLocal(Object* o, Vec3 eulerTo, float duration, RotateMode mode) {
    return RotateImpl(o, eulerTo, duration, mode, true);
}

TweenBuilder Scale(Object* o, Vec3 to, float duration) {
    auto from = std::make_shared<Vec3>();
    return Manager().Add(
        o, duration, [o, from] { *from = o->localScale(); },
        [o, from, to](float t) { o->SetLocalScale(Lerp(*from, to, t)); });
}
TweenBuilder Scale(Object* o, float to, float duration) {
    return Scale(o, Vec3{to, to, to}, duration);
}

TweenBuilder Value(float from, float to, float duration, std::function<void(float)> setter, Object* target) {
    // There is no begin callback, so from is fixed when the tween is made. With a null target,
    // whatever setter uses must outlive the tween.
    return Manager().Add(target, duration, nullptr,
                         [from, to, setter = std::move(setter)](float t) { setter(Lerp(from, to, t)); });
}
TweenBuilder Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter, Object* target) {
    return Manager().Add(target, duration, nullptr,
                         [from, to, setter = std::move(setter)](float t) { setter(Lerp(from, to, t)); });
}
TweenBuilder Value(Color from, Color to, float duration, std::function<void(Color)> setter, Object* target) {
    return Manager().Add(target, duration, nullptr,
                         [from, to, setter = std::move(setter)](float t) { setter(Lerp(from, to, t)); });
}

TweenBuilder DelayedCall(float seconds, std::function<void()> fn, Object* target) {
    // With duration 0 and nothing to apply, the tween ends in the first step that uses up the
    // delay, and its completion is the call itself. A completing Kill runs fn at once; if target
    // dies first, fn never runs.
    auto b = Manager().Add(target, 0, nullptr, nullptr);
    b.SetDelay(seconds).OnComplete(std::move(fn)).SetEase(Ease::Linear);
    return b;
}

bool IsTweening(int id) {
    // Without a current world these last three functions return false, do nothing or return 0, as
    // Manager needs one.
    return World::Current() && Manager().IsTweening(id);
}
void Kill(int id, bool complete) {
    if (World::Current()) Manager().Kill(id, complete);
}
int KillTarget(const Object* target, bool complete) {
    return World::Current() ? Manager().KillTarget(target, complete) : 0;
}

}  // namespace tween

}  // namespace engine
