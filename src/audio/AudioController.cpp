/*
 * Plays music and effects through the platform's audio output and keeps three switches, each
 * stored as a preference and mirrored in a flag. OnCreate hands over the clips to prepare and
 * loads the flags; after that the setters write both copies, while playback reads only the flags.
 * Effects pass through PlaySfx, which drops them when muted. Music is remembered even when muted,
 * so that switching it on can start the right track.
 */
#include "audio/AudioController.h"

#include "engine/io/Inspector.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Vibrator.h"

void MusicSource::Play() {
    if (clip) engine::Audio::Output().PlayMusic(clip, loop);
}
void MusicSource::Stop() {
    engine::Audio::Output().StopMusic();
}
void MusicSource::Pause() {
    engine::Audio::Output().PauseMusic();
}
void MusicSource::UnPause() {
    engine::Audio::Output().ResumeMusic();
}
bool MusicSource::isPlaying() const {
    return engine::Audio::Output().IsMusicPlaying();
}

void SfxSource::PlayOneShot(const engine::AudioClipRef& clip) {
    if (clip) engine::Audio::Output().PlayEffect(clip, pitch);
}

// The base class runs first because IsDuplicate is asked right after it. A duplicate stops there
// and prepares no clips a second time.
void AudioController::OnCreate() {
    PersistentSingleton<AudioController>::OnCreate();
    if (IsDuplicate()) return;
    // Music first: a track is many seconds of samples, the effects are short.
    std::vector<engine::AudioClipRef> clips;
    for (AudioClipName name : {AudioClipName::BGMHome, AudioClipName::BGMGameplay})
        clips.push_back(AudioClipSetting::Default().GetAudioClip(name));
    for (const AudioClipSetting::Entry& e : AudioClipSetting::Default().audioClipData)
        if (e.clipName != AudioClipName::BGMHome && e.clipName != AudioClipName::BGMGameplay)
            clips.push_back(e.audioClip);
    // This clip is not in the table, so the loop above cannot find it.
    clips.push_back(AudioClipSetting::PieceTransfer());
    engine::Audio::Output().Prepare(std::move(clips));
    ResetSound();
}

// An unset preference counts as on; a stored value other than 1 counts as off.
bool AudioController::Music() const {
    return engine::Prefs::GetInt(MUSIC_KEY, 1) == 1;
}
bool AudioController::SFX() const {
    return engine::Prefs::GetInt(SFX_KEY, 1) == 1;
}
bool AudioController::Vibration() const {
    return engine::Prefs::GetInt(VIBRATION_KEY, 1) == 1;
}

// Switching on plays the clip that PlayMusic last stored, and does nothing if there is none yet.
void AudioController::Music(bool value) {
    engine::Prefs::SetInt(MUSIC_KEY, value ? 1 : 0);
    isMusicMute = !value;
    if (value)
        musicSource.Play();
    else
        musicSource.Stop();
}

// Only later effects are affected; nothing here stops one that is already sounding.
void AudioController::SFX(bool value) {
    engine::Prefs::SetInt(SFX_KEY, value ? 1 : 0);
    isSfxMute = !value;
}

void AudioController::Vibration(bool value) {
    engine::Prefs::SetInt(VIBRATION_KEY, value ? 1 : 0);
    isVibrationOff = !value;
}

void AudioController::ResetSound() {
    isSfxMute = !SFX();
    isMusicMute = !Music();
    isVibrationOff = !Vibration();
}

// The mute test comes before the lookup, so a muted game logs no missing clips. A name without a
// clip is logged and skipped.
void AudioController::PlaySfx(AudioClipName clipName, float pitch) {
    if (isSfxMute) return;
    engine::AudioClipRef clip = audioData.GetAudioClip(clipName);
    if (!clip) {
        engine::Log::Debug(std::string("no clip for ") + AudioClipNameText(clipName));
        return;
    }
    PlaySfx(clip, pitch);
}

void AudioController::PlaySfx(const engine::AudioClipRef& clip, float pitch) {
    if (isSfxMute || !clip) return;
    // The pitch belongs to the source, as the game's sequences expect.
    sfxSource.pitch = pitch;
    sfxSource.PlayOneShot(clip);
}

void AudioController::PlaySfxDelay(AudioClipName clipName, float time, float pitch) {
    StartRoutine(CoPlaySfxDelay(clipName, time, pitch));
}

// The parameters are values, not references, because the coroutine resumes after the caller has
// returned.
engine::Routine AudioController::CoPlaySfxDelay(AudioClipName clipName, float time, float pitch) {
    co_await engine::Wait(time);
    // The switch is read now, so muting meanwhile silences it.
    PlaySfx(clipName, pitch);
}

// Clip and loop flag are stored before the mute test; Music(true) depends on them to start a track
// chosen while muted.
void AudioController::PlayMusic(AudioClipName clip, bool isLoop) {
    currentMusic = static_cast<int>(clip);
    musicSource.clip = audioData.GetAudioClip(clip);
    musicSource.loop = isLoop;
    if (!isMusicMute) musicSource.Play();
}

void AudioController::PauseMusic() {
    musicSource.Pause();
}
void AudioController::UnPauseMusic() {
    musicSource.UnPause();
}

void AudioController::Vibrate() {
    if (isVibrationOff) return;
    engine::Haptics::Get().Vibrate(VibrateMilliseconds);
}

void AudioController::RegisterDumpSection() {
    engine::Inspector::AddSection("audio", [](engine::World&) {
        nlohmann::json j;
        // Looked up at each dump, not at registration, so the section also works before a
        // controller exists: the switches then come from the preferences.
        AudioController* a = Instance();
        j["music"] = a ? !a->isMusicMute : engine::Prefs::GetInt(MUSIC_KEY, 1) == 1;
        j["sfx"] = a ? !a->isSfxMute : engine::Prefs::GetInt(SFX_KEY, 1) == 1;
        j["vibration"] = a ? !a->isVibrationOff : engine::Prefs::GetInt(VIBRATION_KEY, 1) == 1;
        // -1, no music yet, becomes null. A track chosen while muted is still named here, which is
        // why musicPlaying is reported separately.
        j["currentMusic"] =
            a && a->currentMusic >= 0
                ? nlohmann::json(AudioClipNameText(static_cast<AudioClipName>(a->currentMusic)))
                : nlohmann::json(nullptr);
        j["musicPlaying"] = engine::Audio::Output().IsMusicPlaying();
        return j;
    });
}
