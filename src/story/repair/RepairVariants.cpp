/*
 * Starts the extra effects three kinds of item show on unlock. Their effect objects are optional,
 * so a missing one is skipped, and the flames and the thank-you bubble are switched off by a
 * routine after a fixed wait.
 */
#include "engine/core/Object.h"
#include "engine/present/Particles.h"
#include "story/repair/RepairFinal.h"
#include "story/repair/RepairFire.h"
#include "story/repair/RepairPeople.h"

void RepairFire::OnUnlockAction() {
    if (!fireEffect) return;
    fireEffect->SetActive(true);
    if (auto* burst = fireEffect->Get<engine::ui::UIParticleBurst>()) burst->Play();
    StartRoutine(CoFire());
}

engine::Routine RepairFire::CoFire() {
    co_await engine::Wait(FireSeconds);
    // The flames put themselves out.
    if (fireEffect) fireEffect->SetActive(false);
}

// The active flag is the signal: CoFire clears it after 1.2 seconds, and an item without flames is
// ready at once.
bool RepairFire::ReadyToAnnounce() const {
    return !fireEffect || !fireEffect->activeSelf();
}

void RepairPeople::OnUnlockAction() {
    if (newStateEffect) newStateEffect->SetActive(true);
    if (loveEffect) loveEffect->Play();
    DisplayThanks();
}

void RepairPeople::DisplayThanks() {
    if (!thanksBubble) return;
    thanksBubble->SetActive(true);
    StartRoutine(CoThanks());
}

engine::Routine RepairPeople::CoThanks() {
    co_await engine::Wait(ThanksSeconds);
    if (thanksBubble) thanksBubble->SetActive(false);
}

void RepairFinal::OnUnlockAction() {
    if (finalAnimator) finalAnimator->Play("FinalRepair");
}
