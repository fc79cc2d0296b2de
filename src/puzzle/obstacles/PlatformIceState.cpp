/*
 * Shows an ice counter through the active flags of its layers, which go from the front of the
 * list.
 */
#include "puzzle/obstacles/PlatformIceState.h"

#include "engine/core/Object.h"

void PlatformIceState::OnInteract() {
    for (engine::Object* piece : icePieces)
        if (piece && piece->activeSelf()) {
            piece->SetActive(false);
            break;
        }
    // Plays even when no layer was left to hide.
    PlaySfx(AudioClipName::IceBreak);
}

void PlatformIceState::OnUnlock() {
    PlaySfx(AudioClipName::ClearIceBlock);
    object().SetActive(false);
}

void PlatformIceState::OnRestoreLevel(int data) {
    // Four layers with a count of 3 give 1, so only layer 0 is hidden.
    const int hidden = static_cast<int>(icePieces.size()) - data;
    for (std::size_t k = 0; k < icePieces.size(); ++k)
        if (icePieces[k]) icePieces[k]->SetActive(static_cast<int>(k) >= hidden);
}

int PlatformIceState::ShownPieces() const {
    int n = 0;
    for (const engine::Object* p : icePieces)
        if (p && p->activeSelf()) ++n;
    return n;
}
