#include "audio/AudioController.h"

void AudioController::PlaySfx(AudioClipName, float) {}
void AudioController::PlaySfxDelay(AudioClipName, float, float) {}
void AudioController::PlayMusic(AudioClipName clip, bool) { currentMusic = static_cast<int>(clip); }
void AudioController::Vibrate() {}
