// The guiding hand: a dotted curve from an offered stack to a board cell and a hand that grows on
// the stack, follows the curve, shrinks, waits and starts again, until the player places a stack,
// turns the board or triggers a booster. While it is up the idle count is off; it comes back when
// the hand goes.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "shell/IMessageHandle.h"

namespace engine {
class MeshRenderer3D;
}

class InstructionTutorial : public engine::Component, public IMessageHandle {
  public:
    // Where the curve floats above the two world points.
    static constexpr engine::Vec3 CurveOffset{0, 2, -1};
    // Where the hand sits relative to a point of the curve (its fingertip on the curve).
    static constexpr engine::Vec3 HandOffset{0, -0.5f, -0.5f};
    // The hand's full size (world units).
    static constexpr float HandScale = 1.0f;

    // The cubic Bézier curve of `numPoints` points from start + CurveOffset to end + CurveOffset,
    // both inner control points at the midpoint moved 3 units along +x; point i at t = i / (n - 1).
    static std::vector<engine::Vec3> CurvePoints(engine::Vec3 start, engine::Vec3 end, int numPoints);

    // Starts the hand between two world points; ignored while it runs.
    void Setup(engine::Vec3 start, engine::Vec3 end);
    void Handle(const Message& message) override;
    void OnDestroy() override;

    engine::MeshRenderer3D* lineRenderer = nullptr;
    engine::Object* handObject = nullptr;
    int numPoints = 30;
    bool isRunning = false;
    std::vector<engine::Vec3> points;  // the curve, world space

  private:
    engine::Routine CoLoop();
    bool subscribed_ = false;
};

// The hand template: a "TutorialHand" object under `parent` (the active scene's root when null).
InstructionTutorial* BuildInstructionTutorial(engine::World& world, engine::Object* parent = nullptr);
