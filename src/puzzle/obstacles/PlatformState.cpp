#include "puzzle/obstacles/PlatformState.h"

#include "audio/AudioController.h"

// Obstacle sounds play at the normal pitch.
void PlatformState::PlaySfx(AudioClipName clip) {
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(clip, 1.0f);
}
