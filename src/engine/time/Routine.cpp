/*
 * Runs coroutine routines frame by frame, keeping nested ones as a chain of child handles. When a
 * routine awaits something, await_suspend records the wait in its promise; later Step calls
 * Advance on each live entry, which finds the innermost frame, tests the wait with Ready and
 * resumes it. Stopping and failing only mark an entry as cancelled, and Compact frees it once
 * stepping_ is back to 0. SecondsUntilNextWake reads the same promise fields without resuming
 * anything.
 */
#include "engine/time/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

void Routine::DestroyChain(Handle h) {
    while (h) {
        // The child is taken out first because the promise that holds it dies with the frame.
        Handle child = std::exchange(h.promise().child, {});
        h.destroy();
        h = child;
    }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& pp = parent.promise();
    pp.wait = WaitKind::Child;
    pp.child = child;
    // The nested routine runs at once until its first wait, as a started routine does.
    child.resume();
    if (child.done()) {
        // Copied before DestroyChain frees the promise that holds it.
        std::exception_ptr err = child.promise().error;
        pp.child = {};
        pp.wait = WaitKind::None;
        DestroyChain(child);
        if (err) std::rethrow_exception(err);  // surfaces inside the awaiting routine
        // False resumes the parent at once, so awaiting a routine that never waits costs no frame.
        return false;
    }
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    // Ready compares against this, so even a wait of 0 seconds lasts until a later frame: one
    // begun in frame 7 can end in frame 8 at the earliest.
    p.fromFrame = Time::frameCount();
    p.predicate = std::move(predicate);
    if (kind == WaitKind::GameSeconds)
        p.until = Time::time() + seconds;
    else if (kind == WaitKind::RealSeconds)
        p.until = Time::realtimeSinceStartup() + seconds;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

namespace {

bool Ready(Routine::promise_type& p) {
    if (p.wait == WaitKind::None) return true;
    if (Time::frameCount() <= p.fromFrame) return false;
    switch (p.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return Time::time() >= p.until;
        case WaitKind::RealSeconds:
            return Time::realtimeSinceStartup() >= p.until;
        case WaitKind::Until:
        case WaitKind::Callback:
            // An empty condition counts as fulfilled; calling an empty std::function would throw.
            return !p.predicate || p.predicate();
        default:
            return false;
    }
}

std::string OwnerName(Component* owner) {
    if (!owner) return "no owner";
    return owner->TypeName() + " on '" + owner->object().Path() + "'";
}

}  // namespace

// Runs the routine at once up to its first wait. One that ends during that run still gets a valid
// handle, but IsRunning gives false for it.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return {};
    entries_.push_back(Entry{nextId_++, owner, routine.Release()});
    uint64_t id = entries_.back().id;
    std::size_t index = entries_.size() - 1;
    // Holds Compact back while the routine's own code may start or stop others, which keeps index
    // valid.
    ++stepping_;
    if (Advance(index, true)) entries_[index].cancelled = true;
    --stepping_;
    if (stepping_ == 0) Compact();
    return RoutineHandle{id};
}

// Entries are only appended while stepping_ > 0 (Compact waits until it is 0), so an index stays
// valid across a resume even if the vector grows.
bool RoutineScheduler::Advance(std::size_t index, bool firstRun) {
    bool forceReady = firstRun;
    for (;;) {
        Entry* e = &entries_[index];
        if (e->cancelled) return true;
        Routine::Handle h = e->top;
        Routine::Handle parent{};
        // If A awaits B and B awaits C, this ends with h at C and parent at B. Only the innermost
        // frame is resumed; the outer ones stay suspended.
        while (h.promise().wait == WaitKind::Child && h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (!forceReady) {
            bool ready = false;
            try {
                ready = Ready(h.promise());
            } catch (...) {
                Fail(*e, std::current_exception());
                return true;
            }
            if (!ready) return false;
        }
        forceReady = false;
        // Cleared before the resume, because the next co_await inside it writes the new wait into
        // these same fields.
        h.promise().wait = WaitKind::None;
        h.promise().predicate = nullptr;
        e->running = true;
        h.resume();
        // The resumed code may have started routines and made the vector reallocate, so the old
        // pointer may dangle.
        e = &entries_[index];
        e->running = false;
        // An error ends the whole entry, including the parents of a nested frame.
        if (h.promise().error) {
            Fail(*e, h.promise().error);
            return true;
        }
        if (e->cancelled) return true;
        // Not done means it has suspended on a new wait, which a later step will test.
        if (!h.done()) return false;
        if (!parent) return true;  // the routine itself ended
        // A nested routine ended: free it and let its parent go on in this same step.
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        Routine::DestroyChain(h);
        // The parent was waiting only for this child, so there is no condition left to test.
        forceReady = true;
    }
}

void RoutineScheduler::Fail(Entry& e, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        // An exception_ptr can be read only by rethrowing it; anything not derived from
        // std::exception keeps the default text.
        std::rethrow_exception(error);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Log::Error("routine of " + OwnerName(e.owner) + " ended by an exception: " + what);
    e.cancelled = true;
}

void RoutineScheduler::Step() {
    ++stepping_;
    // The count is fixed up front: routines started during this step have already had their first
    // run in Start and are next advanced in the following step.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].cancelled) continue;
        if (Advance(i, false)) entries_[i].cancelled = true;
    }
    --stepping_;
    if (stepping_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    // Frames are destroyed only here, outside any resume, so a routine that stops itself (or
    // destroys its owner) never frees the frame it is running in.
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.cancelled && !e.running) {
            dead.push_back(e.top);
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
    // The frames are destroyed after the erase, since destructors of their locals may call back
    // into the scheduler and must find entries_ consistent.
    for (auto h : dead) Routine::DestroyChain(h);
}

// During a step this only marks the entry, and the frame lives on until the outermost step ends;
// otherwise it is freed before returning.
void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle.Valid()) return;
    for (auto& e : entries_)
        if (e.id == handle.id) e.cancelled = true;
    if (stepping_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    bool any = false;
    for (auto& e : entries_)
        if (e.owner == owner && !e.cancelled) {
            e.cancelled = true;
            any = true;
        }
    if (any && stepping_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : entries_)
        if (e.id == handle.id) return !e.cancelled;
    return false;
}

void RoutineScheduler::Clear() {
    // Moved to a local first, so destructors that call the scheduler see an empty list rather than
    // one being torn down.
    auto all = std::move(entries_);
    entries_.clear();
    for (auto& e : all) Routine::DestroyChain(e.top);
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

double RoutineScheduler::SecondsUntilNextWake(const Component** owner, WaitKind* kind) const {
    double best = std::numeric_limits<double>::infinity();
    if (owner) *owner = nullptr;
    if (kind) *kind = WaitKind::None;
    auto consider = [&](double seconds, const Entry& e, WaitKind k) {
        // Strictly less, so on a tie the routine started first is reported.
        if (seconds < best) {
            best = seconds;
            if (owner) *owner = e.owner;
            if (kind) *kind = k;
        }
    };
    for (const auto& e : entries_) {
        if (e.cancelled || !e.top) continue;
        Routine::Handle h = e.top;
        while (h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
        const auto& p = h.promise();
        switch (p.wait) {
            case WaitKind::GameSeconds:
                // Game time is converted to real seconds: with until at 12, time at 10 and a scale
                // of 2, the wait is 1 second. At scale 0 it would never end, so it is left out.
                if (Time::timeScale() > 0)
                    consider(std::max(0.0, (p.until - Time::time()) / Time::timeScale()), e, p.wait);
                break;
            case WaitKind::RealSeconds:
                consider(std::max(0.0, p.until - Time::realtimeSinceStartup()), e, p.wait);
                break;
            case WaitKind::Callback: {
                bool holds = true;  // a condition that throws ends its routine in the next step
                try {
                    holds = !p.predicate || p.predicate();
                } catch (...) {
                }
                // A callback still pending sets no wake time, and the search goes on with the
                // other routines.
                if (!holds) break;
                if (owner) *owner = e.owner;
                if (kind) *kind = p.wait;
                return 0;
            }
            // Waits tested every frame land here; nothing can be earlier than 0, so the search
            // stops.
            default:
                if (owner) *owner = e.owner;
                if (kind) *kind = p.wait;
                return 0;
        }
    }
    return best;
}

}  // namespace engine
