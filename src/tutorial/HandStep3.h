// The swap lesson's board step: with the swap armed, board cells 6 and 12 (the board's swap pair)
// become the tutorial cells and a guiding hand runs from one to the other. The swap between them
// is a placement and ends the lesson (it is the lesson's last step).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "tutorial/HandTutorialEvent.h"

class InstructionTutorial;
class PlatformPiece;

class HandStep3 : public engine::Component {
  public:
    // Above each cell, where the hand's curve starts and ends (Setup adds its own lift).
    static constexpr engine::Vec3 Lift{0, 1.0f, 0};

    HandTutorialEvent::HandTemplate handTutorial = nullptr;  // the game's own hand when null
    InstructionTutorial* cacheObj = nullptr;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Release();
    engine::Ref<PlatformPiece> from_, to_;
    engine::Ref<InstructionTutorial> hand_;
};
