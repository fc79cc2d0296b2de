/*
 * Keeps the standing planks as an unbroken run from the front of the list: set-up and restore show
 * the first ones, and each break takes the last. A break also starts a timed flight of the two
 * halves, and unlocking waits for that same time before the cover goes.
 */
#include "puzzle/obstacles/PlatformWoodState.h"

#include "engine/core/Object.h"
#include "engine/present/Animator.h"
#include "puzzle/obstacles/WoodLanceBrokeEffect.h"

void PlatformWoodState::ShowFirst(int count) {
    for (std::size_t k = 0; k < woodPieces.size(); ++k)
        if (woodPieces[k]) woodPieces[k]->SetActive(static_cast<int>(k) < count);
}

void PlatformWoodState::OnSetupLevel(int data) {
    if (woodAnim) woodAnim->SetActive(false);
    object().SetActive(true);
    ShowFirst(data);
}

void PlatformWoodState::OnRestoreLevel(int data) {
    ShowFirst(data);
}

int PlatformWoodState::ShownPieces() const {
    int n = 0;
    for (const engine::Object* p : woodPieces)
        if (p && p->activeSelf()) ++n;
    return n;
}

void PlatformWoodState::OnInteract() {
    // From the back, so three planks lose index 2 first and still match ShowFirst(2).
    for (auto it = woodPieces.rbegin(); it != woodPieces.rend(); ++it) {
        engine::Object* piece = *it;
        if (!piece || !piece->activeSelf()) continue;
        piece->SetActive(false);
        if (woodAnim) woodAnim->SetLocalRotation(piece->localRotation());
        if (object().activeInHierarchy()) {
            // A second break during a flight starts the flight again from the new plank.
            if (fly_.Valid()) StopRoutine(fly_);
            // Had the old routine kept running, its wait would end first and hide woodAnim in
            // mid-flight.
            fly_ = StartRoutine(CoFly());
        }
        break;
    }
    PlaySfx(AudioClipName::WoodBreak);
}

engine::Routine PlatformWoodState::CoFly() {
    // The animator sits on woodAnim, so the object is switched on before the trigger.
    if (woodAnim) woodAnim->SetActive(true);
    if (effect) effect->Reset();
    if (animator) animator->SetTrigger("Fly");
    co_await engine::Wait(FlySeconds);
    if (woodAnim) woodAnim->SetActive(false);
}

void PlatformWoodState::OnUnlock() {
    // A state that is not up starts no routine; its cover goes at once.
    if (!object().activeInHierarchy()) {
        PlaySfx(AudioClipName::ClearWoodBlock);
        object().SetActive(false);
        return;
    }
    StartRoutine(CoUnlock());
}

engine::Routine PlatformWoodState::CoUnlock() {
    co_await engine::Wait(FlySeconds);
    PlaySfx(AudioClipName::ClearWoodBlock);
    object().SetActive(false);
}
