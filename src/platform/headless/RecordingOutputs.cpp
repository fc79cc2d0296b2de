/*
 * Appends each sound request to a call log and keeps just enough music state to tell whether music
 * would be playing; a missing clip is logged with an empty name.
 */
#include "platform/headless/RecordingOutputs.h"

namespace platform {

void RecordingAudioOutput::PlayEffect(const engine::AudioClipRef& clip, float pitch) {
    calls_.push_back({"effect", clip ? clip->name() : "", pitch, false});
}

void RecordingAudioOutput::PlayMusic(const engine::AudioClipRef& clip, bool loop) {
    calls_.push_back({"music", clip ? clip->name() : "", 1, loop});
    music_ = clip;
    playing_ = clip != nullptr;
    paused_ = false;
}

void RecordingAudioOutput::StopMusic() {
    calls_.push_back({"stop", "", 1, false});
    playing_ = false;
    paused_ = false;
}

void RecordingAudioOutput::PauseMusic() {
    calls_.push_back({"pause", "", 1, false});
    // A second pause finds playing_ false and leaves paused_ set, so one resume is still enough;
    // after a stop, a resume changes nothing.
    if (playing_) paused_ = true;
    playing_ = false;
}

void RecordingAudioOutput::ResumeMusic() {
    calls_.push_back({"resume", "", 1, false});
    if (paused_) playing_ = true;
    paused_ = false;
}

std::vector<std::string> RecordingAudioOutput::Effects() const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (c.what == "effect") out.push_back(c.clip);
    return out;
}

}  // namespace platform
