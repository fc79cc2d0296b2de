// The game's one sound and vibration service: a music source, an effects source, the clip table
// and three switches ("music_audio", "sfx_audio", "vibration" in preferences; 1 = on, the
// default) that the settings screen flips. Lives for the whole run.
#pragma once

#include <cstdint>

#include "audio/AudioClipName.h"
#include "audio/AudioClipSetting.h"
#include "engine/platform/AudioOutput.h"
#include "engine/time/Routine.h"
#include "shell/Singleton.h"

// The music source: one clip, a loop flag, play / stop / pause over the platform's music track.
struct MusicSource {
    engine::AudioClipRef clip;
    bool loop = true;
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
};

// The effects source: one-shots that overlap, all at the source's current pitch.
struct SfxSource {
    float pitch = 1;
    void PlayOneShot(const engine::AudioClipRef& clip);
};

class AudioController : public PersistentSingleton<AudioController> {
  public:
    static constexpr const char* MUSIC_KEY = "music_audio";
    static constexpr const char* SFX_KEY = "sfx_audio";
    static constexpr const char* VIBRATION_KEY = "vibration";
    static constexpr int VibrateMilliseconds = 120;

    AudioClipSetting audioData = AudioClipSetting::Default();
    bool isSfxMute = false;
    bool isMusicMute = false;
    bool isVibrationOff = false;
    SfxSource sfxSource;
    MusicSource musicSource;
    int currentMusic = -1;  // the AudioClipName of the music clip, -1 before any

    bool Music() const;
    void Music(bool value);
    bool SFX() const;
    void SFX(bool value);
    bool Vibration() const;
    void Vibration(bool value);

    void PlaySfx(AudioClipName clipName, float pitch = 1.0f);
    // A sound that belongs to a component rather than to the clip table (a piece's transfer sound),
    // on the same effects source under the same switch.
    void PlaySfx(const engine::AudioClipRef& clip, float pitch = 1.0f);
    void PlaySfxDelay(AudioClipName clipName, float time, float pitch = 1.0f);
    void PlayMusic(AudioClipName clip, bool isLoop = true);
    void PauseMusic();
    void UnPauseMusic();
    void Vibrate();
    // Each flag from its preference.
    void ResetSound();

    void OnCreate() override;
    // The "audio" section of the script dump: the switches, the music clip and whether it plays.
    static void RegisterDumpSection();

  private:
    engine::Routine CoPlaySfxDelay(AudioClipName clipName, float time, float pitch);
};
