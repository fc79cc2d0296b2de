/*
 * Plays one named, timed state at a time. Play copies the state's duration and loop flag into the
 * running fields, OnFrame moves the clock, and a state that does not loop ends there with an
 * event. Play and Stop both raise playId_, which lets OnFrame and the waits from WaitForEnd tell
 * that the playback they knew is over.
 */
#include "engine/present/Animator.h"

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/time/Time.h"

namespace engine {

void Animator::AddState(std::string name, float duration, bool loop) {
    for (auto& s : states_)
        if (s.name == name) {
            s.duration = duration;
            s.loop = loop;
            return;
        }
    states_.push_back(State{std::move(name), duration, loop});
}

const Animator::State* Animator::Find(const std::string& name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::HasState(const std::string& name) const {
    return Find(name) != nullptr;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
    const State* s = Find(state);
    if (!s) {
        Log::Warning("Animator on '" + object().Path() + "' has no state '" + state + "'");
        return false;
    }
    current_ = s->name;
    // A negative duration counts as 0. Such a state, when not looping, ends at the next frame step
    // unless speed is negative.
    duration_ = s->duration > 0 ? s->duration : 0;
    loop_ = s->loop;
    time_ = Clamp01(normalizedTime) * duration_;
    playing_ = true;
    everPlayed_ = true;
    ++playId_;
    return true;
}

void Animator::Stop() {
    playing_ = false;
    ++playId_;
}

float Animator::NormalizedTime() const {
    if (duration_ <= 0) return current_.empty() ? 0.0f : 1.0f;
    return time_ / duration_;
}

WaitAwaiter Animator::WaitForEnd() {
    Ref<Animator> self(this);
    int id = playId_;
    bool wasPlaying = playing_;
    return WaitUntil([self, id, wasPlaying] {
        Animator* a = self.get();
        return !wasPlaying || !a || a->playId_ != id || !a->playing_;
    });
}

void Animator::OnStart() {
    if (!everPlayed_ && !entryState.empty()) Play(entryState);
}

void Animator::OnFrame() {
    if (!playing_) return;
    float dt = (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
    time_ += dt;
    bool ended = !loop_ && time_ >= duration_;
    // Clamped before the hook runs, so the final pose is drawn at exactly the end.
    if (ended) time_ = duration_;
    int id = playId_;
    if (visual) visual(*this);
    // The hook may have played something else; then this state did not end here.
    if (!ended || id != playId_ || !playing_) return;
    // Cleared before the event, so that a listener's Play is not undone afterwards. The name is
    // copied because that Play overwrites current_.
    playing_ = false;
    ++endCount_;
    std::string name = current_;
    onStateEnd.Invoke(name);
}

}  // namespace engine
