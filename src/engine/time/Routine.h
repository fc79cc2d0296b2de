// Routines: C++20 coroutines bound to the frame loop.
//
//   engine::Routine StageControl::CoEnd(bool isWin) {
//       co_await engine::Wait(0.5f);          // seconds of game time (stops while timeScale is 0)
//       co_await engine::WaitRealtime(0.15f); // seconds of real time
//       co_await engine::NextFrame();
//       co_await engine::WaitUntil([&] { return board->numOfCheck == 0; });
//       co_await engine::WaitForCallback(closed);  // made true by an ad's close callback
//       co_await OtherRoutine();              // runs a nested routine to its end
//   }
//   StartRoutine(CoEnd(true));
//
// A Routine owns its coroutine frame. A started routine belongs to the component that started it
// and dies with it. Lambdas used as coroutines must not capture: the captures die with the lambda
// object, long before the routine ends; pass what they need as parameters instead.
//
// A condition lambda that owns what it captures (a shared_ptr, a string) must be named before the
// co_await, not written inside it: GCC 12 destroys such a temporary twice when the routine resumes.
//       std::function<bool()> closed = [state] { return state->closed; };
//       co_await engine::WaitForCallback(closed);
// Capturing `this` or plain pointers inside the co_await is fine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, Callback, Child };

class Routine {
  public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;       // game or real time at which the wait ends
        int64_t fromFrame = 0;  // a wait never ends in the frame it started
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;  // owned nested routine
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }

    // co_await on a routine runs it nested: the awaiting routine resumes when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

    // Destroys a frame and every nested frame it owns.
    static void DestroyChain(Handle h);

  private:
    void Reset() {
        if (h_) DestroyChain(std::exchange(h_, {}));
    }
    Handle h_;
};

struct RoutineHandle {
    uint64_t id = 0;
    bool Valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// --- awaitables ---
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Seconds of game time (scaled; a time scale of 0 holds the routine).
inline WaitAwaiter Wait(float seconds) {
    return {WaitKind::GameSeconds, seconds, {}};
}
// Seconds of real time (ignores the time scale).
inline WaitAwaiter WaitRealtime(float seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame's routine step.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
// Checked once per frame from the next frame on; resumes when the condition holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}
// The same for a condition that only a callback makes true (an ad closing, a reply arriving), never
// time alone: it is still checked in every frame that runs, but the frame pacer only asks whether
// it holds yet instead of wanting a frame every frame, so a window may sleep while it waits. The
// condition must be cheap and free of side effects.
inline WaitAwaiter WaitForCallback(std::function<bool()> condition) {
    return {WaitKind::Callback, 0, std::move(condition)};
}

class Component;

// Runs every started routine. One per world; the world steps it once per frame.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    void Step();   // resumes every routine whose wait has ended, in start order
    void Clear();  // destroys every routine (world shutdown)
    std::size_t Count() const;
    // Seconds of real time until the earliest routine can resume: 0 when one waits for the next
    // frame or on a condition (those are checked every frame) or when a callback wait's condition
    // already holds, infinity when none waits on anything that time alone ends (game-time waits
    // hold while the time scale is 0; a callback wait whose condition is false waits on input).
    // `owner`, when given, receives the component whose routine decides (null when none waits);
    // `kind`, the kind of wait that decides (None when none does).
    double SecondsUntilNextWake(const Component** owner = nullptr, WaitKind* kind = nullptr) const;

  private:
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle top;
        bool cancelled = false;
        bool running = false;  // inside its resume: its frame must not be destroyed now
    };
    // Resumes the innermost frame; returns true when the whole routine has ended.
    bool Advance(std::size_t index, bool firstRun);
    void Fail(Entry& e, std::exception_ptr error);
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int stepping_ = 0;
};

}  // namespace engine
