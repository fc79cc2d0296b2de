// Named animation states with durations, standing in for authored animations. Game logic that
// waits for "the end of the animation" waits on this component's end event, so it behaves the
// same with or without a window; a visual hook may pose the object each frame.
//
// Time advances in the component's frame step (game time scaled by speed, or real time with
// unscaledTime). A non-looping state stops at its end and fires onStateEnd once; a looping state
// never ends by itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"
#include "engine/time/Routine.h"

namespace engine {

class Animator : public Component {
  public:
    struct State {
        std::string name;
        float duration = 0;
        bool loop = false;
    };

    float speed = 1;
    bool unscaledTime = false;
    // Played when the animator first runs, unless something was played before.
    std::string entryState;

    Listeners<const std::string&> onStateEnd;
    // Called every frame while a state plays, after time advanced (pose the object here).
    std::function<void(Animator&)> visual;

    // Adds or redefines a state.
    void AddState(std::string name, float duration, bool loop = false);
    bool HasState(const std::string& name) const;
    const std::vector<State>& States() const { return states_; }

    // Restarts the state from normalizedTime; false (and a warning) when it is unknown.
    bool Play(const std::string& state, float normalizedTime = 0);
    // Plays the state of that name (triggers and states share names here).
    bool SetTrigger(const std::string& name) { return Play(name); }
    void Stop();

    const std::string& CurrentState() const { return current_; }
    // Seconds into the state divided by its duration; keeps growing past 1 while a state loops.
    float NormalizedTime() const;
    float StateTime() const { return time_; }
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(const std::string& state) const { return playing_ && current_ == state; }
    int EndCount() const { return endCount_; }

    // Resumes when the state playing now ends, is replaced or stopped, or the animator goes away.
    WaitAwaiter WaitForEnd();

    void OnStart() override;
    void OnFrame() override;

  private:
    const State* Find(const std::string& name) const;

    std::vector<State> states_;
    std::string current_;
    float time_ = 0;
    float duration_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool everPlayed_ = false;
    int endCount_ = 0;
    int playId_ = 0;
};

}  // namespace engine
