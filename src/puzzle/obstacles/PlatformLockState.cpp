#include "puzzle/obstacles/PlatformLockState.h"

#include "engine/present/Animator.h"

void PlatformLockState::OnUnlock() {
    if (animator) animator->SetTrigger("Unlock");
    PlaySfx(AudioClipName::UnlockPlatform);
    // A state that is not up (never shown) has nothing to take away later.
    if (!object().activeInHierarchy()) {
        object().SetActive(false);
        return;
    }
    StartRoutine(CoHide());
}

engine::Routine PlatformLockState::CoHide() {
    co_await engine::Wait(HideDelay);
    object().SetActive(false);
}
