// The headless sound and vibration outputs: silent, but they keep the music state as a real
// output would and record every call, so tests and scripts can see what the game asked for.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AudioOutput.h"
#include "engine/platform/Vibrator.h"

namespace platform {

class RecordingAudioOutput : public engine::AudioOutput {
  public:
    struct Call {
        std::string what;  // "effect", "music", "stop", "pause", "resume"
        std::string clip;  // clip name for effect and music
        float pitch = 1;
        bool loop = false;
    };

    void PlayEffect(const engine::AudioClipRef& clip, float pitch) override;
    void PlayMusic(const engine::AudioClipRef& clip, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() const override { return playing_; }
    // Records the names; makes nothing (a silent output never needs the samples).
    void Prepare(std::vector<engine::AudioClipRef> clips) override {
        prepared_.clear();
        for (const auto& c : clips) prepared_.push_back(c ? c->name() : "");
    }
    const std::vector<std::string>& prepared() const { return prepared_; }

    const std::vector<Call>& calls() const { return calls_; }
    // Effects played, by clip name, in order.
    std::vector<std::string> Effects() const;
    const engine::AudioClipRef& music() const { return music_; }
    void ClearCalls() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
    std::vector<std::string> prepared_;
    engine::AudioClipRef music_;
    bool playing_ = false;
    bool paused_ = false;
};

class RecordingVibrator : public engine::Vibrator {
  public:
    void Vibrate(int milliseconds) override { calls_.push_back(milliseconds); }
    const std::vector<int>& calls() const { return calls_; }

  private:
    std::vector<int> calls_;
};

}  // namespace platform
