// A wood lock: one plank per clear still needed. Each clear beside it breaks the last plank still
// standing, whose halves fly off; once the last one has gone the cell waits for the halves to land
// before the cover clears away.
#pragma once

#include <vector>

#include "engine/time/Routine.h"
#include "puzzle/obstacles/PlatformState.h"

namespace engine {
class Animator;
class Object;
}  // namespace engine
class WoodLanceBrokeEffect;

class PlatformWoodState : public PlatformState {
  public:
    static constexpr float FlySeconds = 1.65f;

    std::vector<engine::Object*> woodPieces;
    engine::Animator* animator = nullptr;  // the flight's, on woodAnim
    engine::Object* woodAnim = nullptr;    // carries the WoodLanceBrokeEffect
    WoodLanceBrokeEffect* effect = nullptr;

    PlatformWoodState() { platType = PlatType::WoodLock; }
    // Shows exactly the first `data` planks.
    void OnSetupLevel(int data) override;
    void OnInteract() override;
    void OnUnlock() override;
    void OnRestoreLevel(int data) override;

    int ShownPieces() const;

  private:
    engine::Routine CoFly();
    engine::Routine CoUnlock();
    void ShowFirst(int count);
    engine::RoutineHandle fly_;
};
