/*
 * Takes the colour lock away at once and plays the unlock sound.
 */
#include "puzzle/obstacles/PlatformColorState.h"

void PlatformColorState::OnUnlock() {
    object().SetActive(false);
    PlaySfx(AudioClipName::UnlockPlatform);
}
