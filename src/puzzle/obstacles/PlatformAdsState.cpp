/*
 * Hides the ad cell's state object and plays the unlock sound.
 */
#include "puzzle/obstacles/PlatformAdsState.h"

void PlatformAdsState::OnUnlock() {
    object().SetActive(false);
    PlaySfx(AudioClipName::UnlockPlatform);
}
