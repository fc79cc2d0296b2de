/*
 * Draws a dotted curve between two world points and moves a hand along it in a loop.
 * BuildInstructionTutorial makes the objects, but nothing moves until Setup computes the points,
 * starts the routine and subscribes to the player actions that end it. `isRunning` ties these
 * together: it blocks a second Setup, keeps the loop going and lets only the first ending action
 * through. OnDestroy drops the subscriptions and the tutorial flag.
 */
#include "tutorial/InstructionTutorial.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/time/Tween.h"
#include "shell/MessageManager.h"
#include "tutorial/TutorialController.h"
#include "tutorial/UserIdleTimer.h"

using engine::Vec3;

// With start (0, 0, 0), end (4, 0, 0) and 3 points, the ends are (0, 2, -1) and (4, 2, -1), the
// control point is (5, 2, -1), and the middle point is (4.25, 2, -1).
std::vector<Vec3> InstructionTutorial::CurvePoints(Vec3 start, Vec3 end, int numPoints) {
    std::vector<Vec3> out;
    // One point would make the division by numPoints - 1 below a division by zero.
    if (numPoints < 2) numPoints = 2;
    const Vec3 p0 = start + CurveOffset;
    const Vec3 p3 = end + CurveOffset;
    const Vec3 control = (p0 + p3) * 0.5f + Vec3{3, 0, 0};
    out.reserve(static_cast<std::size_t>(numPoints));
    for (int i = 0; i < numPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(numPoints - 1);
        const float u = 1 - t;
        // Both inner control points are the same point.
        out.push_back(p0 * (u * u * u) + control * (3 * u * u * t + 3 * u * t * t) + p3 * (t * t * t));
    }
    return out;
}

namespace {

// Small flat discs along the curve: the dotted line.
engine::Mesh DotsMesh(const std::vector<Vec3>& points, Vec3 origin) {
    engine::Mesh mesh;
    const engine::Color dot = engine::Color::FromRGBA8(0xFFFFFFD0);
    for (const Vec3& p : points) {
        engine::Mesh disc = engine::MakeHexTileMesh(0.07f, true, dot);
        // Taken before this disc's vertices are added: its indices count from 0 and must be
        // shifted past the discs already merged.
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const Vec3& v : disc.positions) mesh.positions.push_back(v + (p - origin));
        for (uint32_t i : disc.indices) mesh.indices.push_back(base + i);
        for (const engine::Color& c : disc.vertexColors) mesh.vertexColors.push_back(c);
        for (const engine::Color& c : disc.faceColors) mesh.faceColors.push_back(c);
    }
    return mesh;
}

}  // namespace

void InstructionTutorial::Setup(Vec3 start, Vec3 end) {
    if (isRunning) return;
    isRunning = true;
    points = CurvePoints(start, end, numPoints);
    // The points are in world space, so the object goes to the origin before the line mesh is
    // built relative to it.
    object().SetPosition({0, 0, 0});
    if (lineRenderer) lineRenderer->SetMesh(DotsMesh(points, object().position()));
    // Needs `isRunning` and `points` set already, since the loop ends at once without them.
    StartRoutine(CoLoop());
    if (MessageManager* bus = MessageManager::Instance()) {
        bus->AddSubcriber(GameEventType::OnPiecePlaced, this);
        bus->AddSubcriber(GameEventType::OnMapRotate, this);
        bus->AddSubcriber(GameEventType::OnBoosterTrigger, this);
        subscribed_ = true;
    }
    // Handle turns this back on, but OnDestroy does not, so code that destroys the hand itself
    // must restore it, as HandStep3 does.
    if (UserIdleTimer* idle = UserIdleTimer::Instance()) idle->allowTimerHandTut = false;
}

engine::Routine InstructionTutorial::CoLoop() {
    while (isRunning && handObject && !points.empty()) {
        // Jumps back to the start at zero scale, so the return trip is not seen.
        handObject->SetPosition(points[0] + HandOffset);
        handObject->SetLocalScale({0, 0, 0});
        engine::tween::Scale(handObject, HandScale, 0.5f).SetEase(engine::Ease::OutBack);
        co_await engine::Wait(0.5f);
        // A new 0.1 s move starts every 0.05 s, so 30 points take 1.5 s. Points past the thirtieth
        // get a dot but the hand does not visit them.
        for (std::size_t i = 0; i < points.size() && i < 30; ++i) {
            engine::tween::Move(handObject, points[i] + HandOffset, 0.1f);
            co_await engine::Wait(0.05f);
        }
        co_await engine::Wait(0.5f);
        engine::tween::Scale(handObject, 0.0f, 0.5f).SetEase(engine::Ease::InBack);
        // Includes the 0.5 s shrink, which leaves about 1.5 s with no hand before the next round.
        co_await engine::Wait(2.0f);
    }
}

void InstructionTutorial::Handle(const Message& message) {
    switch (message.type) {
        case GameEventType::OnPiecePlaced:
        case GameEventType::OnMapRotate:
        case GameEventType::OnBoosterTrigger:
            if (!isRunning) return;
            isRunning = false;
            world().Destroy(&object());
            if (UserIdleTimer* idle = UserIdleTimer::Instance()) idle->allowTimerHandTut = true;
            break;
        default:
            break;
    }
}

void InstructionTutorial::OnDestroy() {
    if (subscribed_) {
        if (MessageManager* bus = MessageManager::Instance()) {
            bus->RemoveSubcriber(GameEventType::OnPiecePlaced, this);
            bus->RemoveSubcriber(GameEventType::OnMapRotate, this);
            bus->RemoveSubcriber(GameEventType::OnBoosterTrigger, this);
        }
        subscribed_ = false;
    }
    // Done here rather than in Handle so the flag also drops when something else destroys the
    // hand.
    TutorialController::SetTutorialActive(false);
}

InstructionTutorial* BuildInstructionTutorial(engine::World& world, engine::Object* parent) {
    engine::World::BuildScope scope(world);
    engine::Object* root = world.Create("TutorialHand", parent);
    engine::Object* line = world.Create("Line", root);
    auto* lineRenderer = line->Add<engine::MeshRenderer3D>();
    lineRenderer->shaded = false;
    lineRenderer->cullBackFaces = false;
    engine::Object* hand = world.Create("Hand", root);
    auto* handMesh = hand->Add<engine::MeshRenderer3D>();
    // A fingertip pad: a low white prism with a dark rim that reads as a touch point on any cell
    // colour.
    handMesh->SetMesh(engine::MakeHexPrismMesh(0.42f, 0.2f, false, engine::Color::FromRGBA8(0xFFFFFFFF),
                                               engine::Color::FromRGBA8(0x30343CFF),
                                               engine::Color::FromRGBA8(0x30343CFF)));
    // Starts invisible; the loop grows it to full size.
    hand->SetLocalScale({0, 0, 0});
    auto* tut = root->Add<InstructionTutorial>();
    tut->lineRenderer = lineRenderer;
    tut->handObject = hand;
    return tut;
}
