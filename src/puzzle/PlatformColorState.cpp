/*
 * Hides its object and plays the unlock sound on unlocking.
 */
#include "puzzle/PlatformColorState.h"

void PlatformColorState::OnUnlock() {
    object().SetActive(false);
    PlaySfx(AudioClipName::UnlockPlatform);
}
