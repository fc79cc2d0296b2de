// Stands in for a 2D skeletal character (the story's characters): named animations with
// durations on numbered tracks, played, queued and completed the way skeletal runtimes do, with
// nothing drawn. Logic that waits on a character's animation behaves the same with or without
// art.
//
// onComplete fires each time an entry finishes a cycle: once for a non-looping entry (which then
// holds its last frame until replaced), at every loop for a looping one. A queued entry starts
// when the entry before it completes its first cycle plus the queued entry's delay.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"

namespace engine {

class SkeletonAnimation : public Component {
  public:
    struct TrackEntry {
        std::string animation;
        bool loop = false;
        float delay = 0;
        float time = 0;     // animation time: wraps while looping, holds at the end otherwise
        float elapsed = 0;  // seconds since the entry started
        float duration = 0;
        bool complete = false;  // a non-looping entry that reached its end
        int id = 0;
    };

    float timeScale = 1;
    std::string skin;
    Listeners<int, const std::string&> onComplete;  // track, animation
    Listeners<int, const std::string&> onStart;

    // Declares (or redefines) an animation the skeleton has.
    void DefineAnimation(std::string name, float duration);
    bool HasAnimation(const std::string& name) const;
    float Duration(const std::string& name) const;  // 0 when unknown

    // Replaces the track's current entry and its queue; false when the animation is unknown.
    bool SetAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry (plays at once on an empty track, after the delay).
    bool AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    // The entry playing on the track, or null.
    const TrackEntry* GetCurrent(int track) const;
    std::size_t QueuedCount(int track) const;

    void OnFrame() override;
    // Advances every track by dt seconds (already scaled); the frame step calls it.
    void Advance(float dt);

  private:
    struct Track {
        bool hasCurrent = false;
        TrackEntry current;
        std::deque<TrackEntry> queue;
        float waiting = 0;  // an empty track counts down the first queued entry's delay
    };
    TrackEntry MakeEntry(const std::string& name, bool loop, float delay) const;
    void Begin(int index, Track& t, TrackEntry e);

    std::map<std::string, float> animations_;
    std::map<int, Track> tracks_;
    int nextEntryId_ = 1;
};

}  // namespace engine
