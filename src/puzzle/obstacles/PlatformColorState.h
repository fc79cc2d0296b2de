// A colour lock: the lock's body in the asked-for colour and its colour's icon. Clears elsewhere
// count it down (the cell keeps the counter); a clear next to it does nothing to it.
#pragma once

#include "puzzle/obstacles/PlatformState.h"

namespace engine {
class MeshRenderer3D;
class TextMesh3D;
}  // namespace engine

class PlatformColorState : public PlatformState {
  public:
    engine::MeshRenderer3D* mesh = nullptr;  // the lock's body
    engine::TextMesh3D* icoMesh = nullptr;   // the colour's icon

    PlatformColorState() { platType = PlatType::ColorLock; }
    void OnInteract() override {}
    void OnUnlock() override;
};
