#include "platform/desktop/MixerAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/io/Log.h"

namespace platform {

namespace {
constexpr int kMusicChannel = 0;
constexpr int kChannels = 24;
}  // namespace

MixerAudioOutput::MixerAudioOutput(Passkey, std::unique_ptr<SdlSubsystem> audio, int rate, int channels)
    : audio_(std::move(audio)), rate_(rate), channels_(channels) {}

bool MixerAudioOutput::SoundDeviceLikely(const std::string& devSnd, const std::string& runtimeDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!runtimeDir.empty())
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(runtimeDir) / socket, ec)) return true;
    // ALSA names playback devices pcmC<card>D<device>p.
    for (fs::directory_iterator it(devSnd, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') return true;
    }
    return false;
}

std::shared_ptr<MixerAudioOutput> MixerAudioOutput::Open(std::string* error) {
    // A player who chose a driver (SDL_AUDIODRIVER) keeps it; otherwise a machine with nothing to
    // play on gets the dummy driver rather than a screen of driver errors.
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((!chosen || !*chosen) && !SoundDeviceLikely("/dev/snd", runtime ? runtime : "")) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        engine::Log::Info("no sound device found: playing silently through SDL's dummy audio driver");
    }
    auto audio = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    if (!audio->ok()) {
        if (error) *error = std::string("no audio (") + SDL_GetError() + ")";
        return nullptr;
    }
    // No format changes allowed: SDL converts, so the chunks can be made in one known format.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = std::string("no audio device (") + Mix_GetError() + ")";
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);  // channel 0 is the music's
    Mix_Volume(kMusicChannel, MIX_MAX_VOLUME * 6 / 10);
    return std::make_shared<MixerAudioOutput>(Passkey{}, std::move(audio), 44100, 2);
}

MixerAudioOutput::~MixerAudioOutput() {
    // Lets the preparation finish: a clip left half-made would be made again on the next play, and
    // all of them together take well under a second.
    if (preparing_.joinable()) preparing_.join();
    Mix_HaltChannel(-1);
    sounds_.clear();  // chunks before the device closes
    Mix_CloseAudio();
}

std::vector<int16_t> MixerAudioOutput::Resample(const std::vector<int16_t>& mono, int fromRate, int toRate,
                                                int channels, float pitch) {
    std::vector<int16_t> out;
    if (mono.empty() || fromRate <= 0 || toRate <= 0 || channels <= 0 || pitch <= 0) return out;
    double step = static_cast<double>(fromRate) * pitch / toRate;  // source samples per output sample
    auto frames = static_cast<std::size_t>(static_cast<double>(mono.size()) / step);
    out.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        double pos = static_cast<double>(f) * step;
        auto i = static_cast<std::size_t>(pos);
        double t = pos - static_cast<double>(i);
        double a = mono[std::min(i, mono.size() - 1)], b = mono[std::min(i + 1, mono.size() - 1)];
        auto v = static_cast<int16_t>(std::lround(a + (b - a) * t));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

Mix_Chunk* MixerAudioOutput::ChunkFor(const engine::AudioClipRef& clip, float pitch) {
    if (!clip) return nullptr;
    // Pitches a hundredth apart sound the same; one copy serves them.
    int key = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 100));
    auto id = std::make_pair(clip.get(), key);
    auto it = sounds_.find(id);
    if (it != sounds_.end()) return it->second->chunk.get();
    auto sound = std::make_unique<Sound>();
    sound->pcm =
        Resample(clip->Samples(), clip->sampleRate(), rate_, channels_, static_cast<float>(key) / 100.0f);
    if (sound->pcm.empty()) return nullptr;
    sound->chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound->pcm.data()),
                                         static_cast<Uint32>(sound->pcm.size() * sizeof(int16_t))));
    if (!sound->chunk) return nullptr;
    if (std::find(clips_.begin(), clips_.end(), clip) == clips_.end()) clips_.push_back(clip);
    Mix_Chunk* raw = sound->chunk.get();
    sounds_.emplace(id, std::move(sound));
    return raw;
}

void MixerAudioOutput::Prepare(std::vector<engine::AudioClipRef> clips) {
    if (preparing_.joinable()) preparing_.join();
    preparing_ = std::jthread([clips = std::move(clips)] {
        for (const engine::AudioClipRef& clip : clips)
            if (clip) clip->Samples();
    });
}

void MixerAudioOutput::PlayEffect(const engine::AudioClipRef& clip, float pitch) {
    if (Mix_Chunk* c = ChunkFor(clip, pitch)) Mix_PlayChannel(-1, c, 0);  // no free channel: dropped
}

void MixerAudioOutput::PlayMusic(const engine::AudioClipRef& clip, bool loop) {
    Mix_HaltChannel(kMusicChannel);
    musicPaused_ = false;
    if (Mix_Chunk* c = ChunkFor(clip, 1.0f)) Mix_PlayChannel(kMusicChannel, c, loop ? -1 : 0);
}

void MixerAudioOutput::StopMusic() {
    Mix_HaltChannel(kMusicChannel);
    musicPaused_ = false;
}

void MixerAudioOutput::PauseMusic() {
    if (Mix_Playing(kMusicChannel)) {
        Mix_Pause(kMusicChannel);
        musicPaused_ = true;
    }
}

void MixerAudioOutput::ResumeMusic() {
    if (musicPaused_) Mix_Resume(kMusicChannel);
    musicPaused_ = false;
}

// Our own pause flag: SDL_mixer keeps the pause time as its flag, which reads as "not paused" when
// the pause falls in the first millisecond after start-up.
bool MixerAudioOutput::IsMusicPlaying() const {
    return Mix_Playing(kMusicChannel) && !musicPaused_;
}

}  // namespace platform
