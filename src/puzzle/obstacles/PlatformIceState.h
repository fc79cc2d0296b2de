// An ice lock: layers of ice, one cracked away by each clear beside it; the last clear shatters
// the sheet at once.
#pragma once

#include <vector>

#include "puzzle/obstacles/PlatformState.h"

namespace engine {
class Object;
}

class PlatformIceState : public PlatformState {
  public:
    std::vector<engine::Object*> icePieces;

    PlatformIceState() { platType = PlatType::IceLock; }
    void OnInteract() override;
    void OnUnlock() override;
    // The layers already cracked (those first in the list) stay hidden.
    void OnRestoreLevel(int data) override;

    int ShownPieces() const;
};
