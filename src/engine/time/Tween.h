// Tweens: timed animations of positions, rotations, scales and plain values, with named eases,
// delays, loops and completion callbacks. Each tween has an integer id that can be queried and
// cancelled; a tween tied to an object dies silently with it.
//
//   int id = engine::tween::MoveLocal(obj, {0, 1, 0}, 0.3f).SetEase(engine::Ease::OutBack)
//                .OnComplete([] { ... }).id();
//   engine::tween::IsTweening(id);  engine::tween::Kill(id);
//
// Start values are taken when the tween starts (after its delay), not when it is made.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};
float EaseValue(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);  // "OutBack", "InOutSine", ...

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: shortest turn (quaternion). FastBeyond360: interpolates the Euler angles, so 0 -> 360
// spins once. LocalAxisAdd: adds the Euler angles to the start rotation.
enum class RotateMode { Fast, FastBeyond360, LocalAxisAdd };

class Tweens;

class TweenBuilder {
  public:
    TweenBuilder(Tweens* owner, int id) : owner_(owner), id_(id) {}
    TweenBuilder& SetEase(Ease ease);
    TweenBuilder& SetDelay(float seconds);
    // loops: number of plays (1 = once), -1 = forever.
    TweenBuilder& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenBuilder& OnStart(std::function<void()> fn);
    TweenBuilder& OnUpdate(std::function<void()> fn);
    TweenBuilder& OnComplete(std::function<void()> fn);
    // Runs on real time, unaffected by the time scale.
    TweenBuilder& SetUnscaled(bool unscaled = true);
    // Ties the tween to an object: it is killed (without completing) when the object is destroyed.
    TweenBuilder& SetTarget(Object* target);
    int id() const { return id_; }
    operator int() const { return id_; }

  private:
    Tweens* owner_;
    int id_;
};

class Tweens {
  public:
    Tweens();
    // Room for this many simultaneous tweens; more still work but log a warning once.
    void SetCapacity(int capacity);
    int Capacity() const { return capacity_; }

    // The general form: `begin` runs when the tween starts (capture start values there), `apply`
    // receives the eased progress.
    TweenBuilder Add(Object* target, float duration, std::function<void()> begin,
                     std::function<void(float)> apply);

    bool IsTweening(int id) const;
    bool IsTweeningTarget(const Object* target) const;
    // Cancels; with complete the end value is applied and the completion callback runs.
    void Kill(int id, bool complete = false);
    int KillTarget(const Object* target, bool complete = false);
    int ActiveCount() const;

    void Step(float deltaTime, float unscaledDeltaTime);
    void Clear();

  private:
    friend class TweenBuilder;
    struct TweenData {
        int id = 0;
        Object* target = nullptr;
        std::shared_ptr<LifeToken> targetLife;
        float duration = 0;
        float delay = 0;
        float elapsed = 0;
        int loops = 1;
        int loopsDone = 0;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        bool unscaled = false;
        bool started = false;
        bool alive = true;
        std::function<void()> begin;
        std::function<void(float)> apply;
        std::function<void()> onStart;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };
    TweenData* FindData(int id);
    const TweenData* FindData(int id) const;
    void Finish(TweenData& t, bool runCompletion);

    std::vector<TweenData> tweens_;  // creation order, so ids are increasing
    int nextId_ = 1;
    int capacity_ = 200;
    int alive_ = 0;
    bool warnedCapacity_ = false;
    int stepping_ = 0;
};

// Tweens on the current world.
namespace tween {
Tweens& Manager();
TweenBuilder Move(Object* o, Vec3 worldTo, float duration);
TweenBuilder MoveLocal(Object* o, Vec3 localTo, float duration);
TweenBuilder MoveLocalX(Object* o, float x, float duration);
TweenBuilder MoveLocalY(Object* o, float y, float duration);
TweenBuilder MoveLocalZ(Object* o, float z, float duration);
// Along straight segments through `points` (from the current position), at constant speed.
TweenBuilder MovePath(Object* o, std::vector<Vec3> points, float duration, bool local = false);
// Along the cubic Bézier curve from the current position with control points c1, c2 to `end`.
TweenBuilder MoveBezier(Object* o, Vec3 c1, Vec3 c2, Vec3 end, float duration, bool local = false);
TweenBuilder Rotate(Object* o, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
TweenBuilder RotateLocal(Object* o, Vec3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
TweenBuilder Scale(Object* o, Vec3 to, float duration);
TweenBuilder Scale(Object* o, float to, float duration);
TweenBuilder Value(float from, float to, float duration, std::function<void(float)> setter,
                   Object* target = nullptr);
TweenBuilder Value(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter,
                   Object* target = nullptr);
TweenBuilder Value(Color from, Color to, float duration, std::function<void(Color)> setter,
                   Object* target = nullptr);
// Runs `fn` after `seconds` (a tween with no value).
TweenBuilder DelayedCall(float seconds, std::function<void()> fn, Object* target = nullptr);
bool IsTweening(int id);
void Kill(int id, bool complete = false);
int KillTarget(const Object* target, bool complete = false);
}  // namespace tween

}  // namespace engine
