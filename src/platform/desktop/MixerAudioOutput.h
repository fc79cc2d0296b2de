// Sound through SDL2_mixer. Effects play on any free channel, overlapping; music loops on a
// reserved channel. A clip is resampled once per pitch to the device's rate and channels (a
// higher pitch plays faster and higher, as an audio source's pitch does) and kept for reuse.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/AudioOutput.h"
#include "platform/common/SdlHandles.h"

namespace platform {

class MixerAudioOutput : public engine::AudioOutput {
  public:
    // Null with `error` when there is no audio device. On a machine with no sound device at all
    // (no ALSA card, no sound server) it opens SDL's dummy driver instead and says so once at info
    // level, so a start prints no driver errors and the game runs silently.
    static std::shared_ptr<MixerAudioOutput> Open(std::string* error);
    // Whether a sound device can be there: a playback card under `devSnd` ("/dev/snd") or a
    // sound server's socket under `runtimeDir` ($XDG_RUNTIME_DIR; empty when unset).
    static bool SoundDeviceLikely(const std::string& devSnd, const std::string& runtimeDir);
    ~MixerAudioOutput() override;

    void PlayEffect(const engine::AudioClipRef& clip, float pitch) override;
    void PlayMusic(const engine::AudioClipRef& clip, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() const override;
    // Makes the clips' samples on a worker thread (each clip makes its samples once, whichever
    // thread asks first; a play that comes earlier waits for that clip only).
    void Prepare(std::vector<engine::AudioClipRef> clips) override;

    // Converts mono samples at `fromRate` to interleaved `channels` at `toRate`, `pitch` times faster.
    static std::vector<int16_t> Resample(const std::vector<int16_t>& mono, int fromRate, int toRate,
                                         int channels, float pitch);

    struct Passkey {};
    MixerAudioOutput(Passkey, std::unique_ptr<SdlSubsystem> audio, int rate, int channels);

  private:
    struct Sound {
        std::vector<int16_t> pcm;  // device format; the chunk points into it
        ChunkPtr chunk;
    };
    Mix_Chunk* ChunkFor(const engine::AudioClipRef& clip, float pitch);

    std::unique_ptr<SdlSubsystem> audio_;
    int rate_, channels_;
    std::map<std::pair<const engine::AudioClip*, int>, std::unique_ptr<Sound>> sounds_;
    std::vector<engine::AudioClipRef> clips_;  // keeps the keys above alive
    bool musicPaused_ = false;
    std::jthread preparing_;  // joined first on destruction (declared last)
};

}  // namespace platform
