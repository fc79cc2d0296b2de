/*
 * Drives the look and sound of one piece. Its colour comes from the GameController by id, and
 * clearing it flashes another colour for a moment. Without a mesh renderer the colour steps are
 * skipped.
 */
#include "puzzle/board/PiecePro.h"

#include "audio/AudioController.h"
#include "engine/time/Tween.h"
#include "puzzle/board/GameController.h"

void PiecePro::OnStart() {
    // An unset id leaves the renderer's own colour instead of the controller's grey.
    if (id != -1) SetColor();
}

void PiecePro::SetColor() {
    if (!meshRenderer) return;
    if (GameController* game = GameController::Instance()) meshRenderer->color = game->MainColorOf(id);
}

void PiecePro::SetLayer(int layer) {
    engine::Object* target = meshRenderer ? &meshRenderer->object() : &object();
    target->SetLayer(layer);
    object().SetLayer(layer);
}

void PiecePro::SetCollider(bool enabled) {
    if (collider) collider->SetEnabled(enabled);
}

void PiecePro::DoBreakAnimation() {
    if (!meshRenderer) return;
    engine::tween::Kill(breakTween_);
    engine::Color previous = meshRenderer->color;
    meshRenderer->color = breakAnimation;
    // The callback runs 0.1 s later, when the renderer may be gone, so it goes through a Ref and
    // checks it before use.
    engine::Ref<engine::MeshRenderer3D> renderer(meshRenderer);
    breakTween_ = engine::tween::DelayedCall(
                      0.1f,
                      [renderer, previous] {
                          if (auto* r = renderer.get()) r->color = previous;
                      },
                      &object())
                      .id();
}

void PiecePro::PlayAudio(float pitch) {
    audioSource.pitch = pitch;
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(audioSource.clip, pitch);
}
