// One piece of a stack: its colour id, its look (the holder is the part that flips during a
// transfer), its hit area (on only in the waiting slots) and its transfer sound.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Collider.h"
#include "engine/platform/AudioOutput.h"
#include "engine/render/MeshRenderer3D.h"

class PiecePro : public engine::Component {
  public:
    // The piece's own sound: its clip (the piece template gives every piece the transfer tick) and
    // the pitch it last played at.
    struct AudioSource {
        engine::AudioClipRef clip;
        float pitch = 1;
    };

    int id = -1;  // colour id; -1 until set
    engine::MeshRenderer3D* meshRenderer = nullptr;
    engine::Object* holder = nullptr;
    engine::Color breakAnimation = engine::Color::White();  // shown for 0.1 s when the piece is cleared
    engine::HexPrismCollider* collider = nullptr;
    AudioSource audioSource;

    engine::Object* Holder() const { return holder; }

    // The colour of colour `id` from the game controller's colour list.
    void SetColor();
    void SetLayer(int layer);
    void SetCollider(bool enabled);
    void DoBreakAnimation();
    // Plays the piece's sound at `pitch` on the game's effects source, when sound effects are on.
    void PlayAudio(float pitch);

    void OnStart() override;

  private:
    int breakTween_ = -1;
};
