// What the platform gives the game to make sound: one-shot effects with a pitch, and one music
// track that can be started, stopped, paused and resumed. Clips are plain 16-bit PCM made by the
// game; their samples are produced on first use, so an output that makes no sound (headless runs,
// tests) never pays for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    using Generator = std::function<std::vector<int16_t>(int sampleRate)>;

    // Mono clip; `generator` fills it at `sampleRate` when the samples are first asked for.
    AudioClip(std::string name, int sampleRate, Generator generator)
        : name_(std::move(name)), sampleRate_(sampleRate), generator_(std::move(generator)) {}
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)), made_(true) {}

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    // Mono samples; made on the first call (thread-safe).
    const std::vector<int16_t>& Samples() const {
        std::call_once(once_, [this] {
            if (!made_ && generator_) samples_ = generator_(sampleRate_);
            made_ = true;
        });
        return samples_;
    }
    bool HasSamples() const { return made_; }
    double Seconds() const { return static_cast<double>(Samples().size()) / sampleRate_; }

  private:
    std::string name_;
    int sampleRate_;
    Generator generator_;
    mutable std::vector<int16_t> samples_;
    mutable bool made_ = false;
    mutable std::once_flag once_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Plays the clip once over whatever already plays. A pitch above 1 plays it faster and higher.
    virtual void PlayEffect(const AudioClipRef& clip, float pitch) = 0;
    // Replaces the music track and starts it from the beginning.
    virtual void PlayMusic(const AudioClipRef& clip, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    // A track is started and neither stopped nor paused (a non-looping track that ended counts as
    // stopped where the output can tell).
    virtual bool IsMusicPlaying() const = 0;
    // The clips the game will play, most urgent first. An output that makes sound may make their
    // samples ahead of time (off the main thread) so a first play does not stall a frame; one that
    // makes none ignores it.
    virtual void Prepare(std::vector<AudioClipRef> clips) { (void)clips; }
};

// An output that makes no sound but keeps the music state, so the game behaves the same.
class SilentAudioOutput : public AudioOutput {
  public:
    void PlayEffect(const AudioClipRef&, float) override {}
    void PlayMusic(const AudioClipRef& clip, bool) override {
        music_ = clip;
        playing_ = clip != nullptr;
    }
    void StopMusic() override { playing_ = false; }
    void PauseMusic() override { playing_ = false; }
    void ResumeMusic() override { playing_ = music_ != nullptr; }
    bool IsMusicPlaying() const override { return playing_; }

  private:
    AudioClipRef music_;
    bool playing_ = false;
};

// The output in use; silent until the platform installs one.
class Audio {
  public:
    static void SetOutput(std::shared_ptr<AudioOutput> output) {
        output_ = output ? std::move(output) : std::make_shared<SilentAudioOutput>();
    }
    static AudioOutput& Output() { return *output_; }
    static std::shared_ptr<AudioOutput> SharedOutput() { return output_; }

  private:
    static inline std::shared_ptr<AudioOutput> output_ = std::make_shared<SilentAudioOutput>();
};

}  // namespace engine
