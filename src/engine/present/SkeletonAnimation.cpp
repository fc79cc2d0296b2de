/*
 * Runs timed animation entries on independent numbered tracks. SetAnimation and AddAnimation build
 * entries with MakeEntry and either start them through Begin or queue them; Advance moves the
 * clocks, reports finished cycles and starts queued entries when due. Listeners run in the middle
 * of this and may change the tracks, so state is copied before an event and looked up again after
 * it.
 */
#include "engine/present/SkeletonAnimation.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

void SkeletonAnimation::DefineAnimation(std::string name, float duration) {
    animations_[std::move(name)] = duration > 0 ? duration : 0;
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const {
    return animations_.count(name) > 0;
}

float SkeletonAnimation::Duration(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? 0.0f : it->second;
}

SkeletonAnimation::TrackEntry SkeletonAnimation::MakeEntry(const std::string& name, bool loop,
                                                           float delay) const {
    TrackEntry e;
    e.animation = name;
    e.loop = loop;
    e.delay = std::max(0.0f, delay);
    // The duration is copied, so redefining an animation does not alter entries already playing or
    // queued.
    e.duration = Duration(name);
    return e;
}

void SkeletonAnimation::Begin(int index, Track& t, TrackEntry e) {
    e.id = nextEntryId_++;
    t.current = std::move(e);
    t.hasCurrent = true;
    std::string name = t.current.animation;
    // The event comes last and passes copies, because a listener may clear the track and destroy t
    // along with its entry.
    onStart.Invoke(index, name);
}

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    if (!HasAnimation(name)) {
        Log::Warning("SkeletonAnimation on '" + object().Path() + "' has no animation '" + name + "'");
        return false;
    }
    Track& t = tracks_[track];
    // Emptied before Begin, so that entries queued by an onStart listener survive.
    t.queue.clear();
    t.waiting = 0;
    Begin(track, t, MakeEntry(name, loop, 0));
    return true;
}

bool SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!HasAnimation(name)) {
        Log::Warning("SkeletonAnimation on '" + object().Path() + "' has no animation '" + name + "'");
        return false;
    }
    Track& t = tracks_[track];
    TrackEntry e = MakeEntry(name, loop, delay);
    if (!t.hasCurrent && t.queue.empty() && e.delay <= 0) {
        Begin(track, t, std::move(e));
        return true;
    }
    // Only the first queued entry starts the countdown. After a delay of 0.5 for the first, a
    // second with delay 0.2 starts 0.2 seconds after the first one's duration has passed.
    if (!t.hasCurrent && t.queue.empty()) t.waiting = e.delay;
    t.queue.push_back(std::move(e));
    return true;
}

void SkeletonAnimation::ClearTrack(int track) {
    tracks_.erase(track);
}
void SkeletonAnimation::ClearTracks() {
    tracks_.clear();
}

const SkeletonAnimation::TrackEntry* SkeletonAnimation::GetCurrent(int track) const {
    auto it = tracks_.find(track);
    // The pointer leads into the track itself: the next Begin overwrites the entry and clearing
    // the track destroys it.
    return it != tracks_.end() && it->second.hasCurrent ? &it->second.current : nullptr;
}

std::size_t SkeletonAnimation::QueuedCount(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? 0 : it->second.queue.size();
}

void SkeletonAnimation::OnFrame() {
    Advance(Time::deltaTime() * timeScale);
}

void SkeletonAnimation::Advance(float dt) {
    if (dt <= 0) return;
    // Listeners may change tracks; work track by track on fresh lookups.
    std::vector<int> indices;
    // A track number first used by a listener during this step is not in the list and starts
    // advancing with the next step.
    for (const auto& [i, t] : tracks_) indices.push_back(i);
    for (int index : indices) {
        auto it = tracks_.find(index);
        if (it == tracks_.end()) continue;
        Track& t = it->second;
        if (!t.hasCurrent) {
            if (t.queue.empty()) continue;
            t.waiting -= dt;
            if (t.waiting > 0) continue;
            TrackEntry next = std::move(t.queue.front());
            t.queue.pop_front();
            // The new entry starts at elapsed 0; time left over from the wait is not carried into
            // it.
            Begin(index, t, std::move(next));
            continue;
        }
        TrackEntry& e = t.current;
        float before = e.elapsed;
        e.elapsed += dt;
        int id = e.id;
        std::string name = e.animation;
        int completions = 0;
        if (e.loop) {
            if (e.duration > 0) {
                e.time = std::fmod(e.elapsed, e.duration);
                // Counts the cycle ends passed in this step. With duration 0.5, going from 0.4 to
                // 1.1 gives 2 - 0 = 2 completions and leaves time at 0.1.
                completions = static_cast<int>(std::floor(e.elapsed / e.duration)) -
                              static_cast<int>(std::floor(before / e.duration));
            } else {
                // A loop of zero length cannot be divided into cycles, so it completes once per
                // step.
                completions = 1;
            }
        } else {
            e.time = std::min(e.elapsed, e.duration);
            // The flag limits this to one completion, since elapsed keeps growing past the end to
            // time the queued entry's delay.
            if (!e.complete && e.elapsed >= e.duration) {
                e.complete = true;
                completions = 1;
            }
        }
        // Copied now, as e may no longer exist once the listeners have run.
        float elapsed = e.elapsed, duration = e.duration;
        for (int k = 0; k < completions; ++k) onComplete.Invoke(index, name);
        // A listener may have replaced or cleared the entry.
        it = tracks_.find(index);
        // The id is compared because the same animation set again has the same name but is a new
        // entry.
        if (it == tracks_.end() || !it->second.hasCurrent || it->second.current.id != id) continue;
        Track& now = it->second;
        if (!now.queue.empty() && elapsed >= duration + now.queue.front().delay) {
            TrackEntry next = std::move(now.queue.front());
            now.queue.pop_front();
            Begin(index, now, std::move(next));
        }
    }
}

}  // namespace engine
