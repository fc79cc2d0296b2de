/*
 * Checks that camera projection, collider raycasts and pointer events agree on where objects are.
 * The tests build objects in the fixture's world, add a main camera where screen points matter,
 * and then either send pointer input or cast rays straight at a collider. Pointer events from
 * several objects go into one log owned by the test, so their order across objects can be
 * compared. Screen positions rely on a 540 by 960 screen with y growing downwards, whose centre is
 * (270, 480).
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class CameraCollider : public uitest::ScreenWorldTest {
  protected:
    // An angle of 90 about X makes the camera look straight down, and size is half the view height
    // in world units. It is marked as main because the pointer and input calls in these tests name
    // no camera.
    Camera* MakeCamera(Vec3 position, Vec3 euler, float size = 5) {
        Object* o = world->Create("Camera");
        o->SetPosition(position);
        o->SetLocalEulerAngles(euler);
        auto* cam = o->Add<Camera>();
        cam->orthographicSize = size;
        cam->isMain = true;
        return cam;
    }
};

// Writes every pointer event it receives into a shared log as "Name:event".
class Recorder : public Component, public PointerHandler {
  public:
    // The log is borrowed, so it must stay alive for as long as events can arrive.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerDrag(const PointerEvent&) override { Note("drag"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }
    void OnClick(const PointerEvent&) override { Note("click"); }

  private:
    // Entries are told apart by object name alone, so objects sharing a log need different names.
    void Note(const char* what) { log_->push_back(object().name() + ":" + what); }
    std::vector<std::string>* log_;
};

TEST_F(CameraCollider, DraggingFromOneColliderOverAnotherMovesHoverButNotThePress) {
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    std::vector<std::string> log;
    // With radius 1 the prisms end at x = -0.5 and x = 0.5, so they do not overlap and each
    // projected centre hits just one of them.
    for (auto [name, x] : {std::pair{"A", -1.5f}, std::pair{"B", 1.5f}}) {
        Object* o = world->Create(name);
        o->SetPosition({x, 0, 0});
        o->Add<HexPrismCollider>()->radius = 1;
        o->Add<Recorder>(&log);
    }
    Frames(1);
    Vec3 a = cam->WorldToScreenPoint({-1.5f, 0, 0}), b = cam->WorldToScreenPoint({1.5f, 0, 0});
    Press({a.x, a.y});
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down"}));
    // Clearing after each step keeps a comparison to the events of that one step.
    log.clear();
    // Hover changes are reported before the drag, and the drag still goes to A although the
    // pointer is now over B.
    MoveTo({b.x, b.y});
    EXPECT_EQ(log, (std::vector<std::string>{"A:exit", "B:enter", "A:drag"}));
    log.clear();
    // A gets no click either, because the pointer was no longer over it; B's exit shows that
    // releasing ends the hover.
    Release({b.x, b.y});
    // The press belongs to A, so A hears the release; B was never pressed and gets no click.
    EXPECT_EQ(log, (std::vector<std::string>{"A:up", "B:exit"}));
}

TEST_F(CameraCollider, WorldToScreenToRayComesBackToTheSamePoint) {
    struct Case {
        const char* name;
        Vec3 position, euler;
        float size;
    } cases[] = {
        {"StraightDown", {0, 10, 0}, {90, 0, 0}, 5},
        {"TiltedBoardView", {0, 8, -6}, {55, 0, 0}, 6},
        {"TurnedAndOffset", {3, 12, -2}, {70, 30, 0}, 4},
        {"RolledCamera", {-2, 9, 1}, {80, -20, 15}, 7},
    };
    // The points lie at y = 0, in the plane of the ground, so the ray through a projected point
    // must hit the ground at that very point. The 40 by 40 ground reaches 20 units each way, far
    // beyond them.
    const Vec3 points[] = {{0, 0, 0}, {1.5f, 0, 2}, {-2, 0, -1.25f}, {0.3f, 0, 3.1f}};
    for (const Case& c : cases) {
        // Resetting first destroys the old world before the new one is built; assignment alone
        // would have both alive for a moment. It also removes the previous case's main camera and
        // ground.
        world.reset();
        world = std::make_unique<World>();
        scene = world->scenes().CreateEmpty("Test");
        Camera* cam = MakeCamera(c.position, c.euler, c.size);
        Object* ground = world->Create("Ground");
        ground->Add<RectCollider>()->size = {40, 40};
        Frames(1);
        for (Vec3 p : points) {
            Vec3 s = cam->WorldToScreenPoint(p);
            // The z of the screen point is its depth in front of the camera, and the way back
            // needs it to find the point along the ray.
            Vec3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(Distance(back, p), 0, 1e-3f) << c.name;
            // An orthographic camera's rays are parallel, so wherever the screen point is, the
            // direction equals the camera's forward.
            Ray ray = cam->ScreenPointToRay({s.x, s.y});
            EXPECT_NEAR(Dot(ray.direction, cam->Forward()), 1, 1e-5f) << c.name;
            RaycastHit hit;
            ASSERT_TRUE(world->input().Raycast({s.x, s.y}, hit)) << c.name;
            EXPECT_EQ(hit.object, ground);
            EXPECT_NEAR(Distance(hit.point, p), 0, 1e-3f) << c.name;
            Vec2 vp = Camera::ScreenToViewportPoint({s.x, s.y});
            Vec3 vpw = cam->WorldToViewportPoint(p);
            EXPECT_NEAR(vp.x, vpw.x, 1e-5f);
            EXPECT_NEAR(vp.y, vpw.y, 1e-5f);
        }
    }
    // Looking down: world +X is screen right, world +Z is screen up (smaller y).
    world.reset();
    world = std::make_unique<World>();
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0}, 5);
    Vec3 center = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(center.x, 270, 1e-3f);
    EXPECT_NEAR(center.y, 480, 1e-3f);
    EXPECT_NEAR(center.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, 270);
    // The 480 pixels above the centre cover 5 world units, so one unit is 96 pixels and z = 1
    // lands at y = 384.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, 1}).y, 480);
    // Half the view height is orthographicSize: z = 5 is the top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).y, 0, 1e-3f);
}

TEST_F(CameraCollider, ShapesHitWhereTheirOutlinesAre) {
    const Ray down{{0, 5, 0}, {0, -1, 0}};
    // Rays start 5 above the ground plane, so the distance is 5 minus the height of the top face:
    // 4.9 for a default prism (top at 0.1), 4.5 for a default box (top at 0.5).
    auto from = [](float x, float z) { return Ray{{x, 5, z}, {0, -1, 0}}; };
    // The distance is read just for cases that hit; the 0 in the others is a filler.
    struct Case {
        const char* name;
        std::function<Collider*(Object*)> make;
        Ray ray;
        bool hits;
        float distance;
    } cases[] = {
        // Flat-topped: a corner on +X at the radius, a flat edge towards +Z at the apothem (0.433).
        {"FlatTopCorner", [](Object* o) { return o->Add<HexPrismCollider>(); }, from(0.49f, 0), true, 4.9f},
        {"FlatTopPastEdge", [](Object* o) { return o->Add<HexPrismCollider>(); }, from(0, 0.45f), false, 0},
        {"PointyTopPastEdge",
         [](Object* o) {
             auto* h = o->Add<HexPrismCollider>();
             // This swaps the axes of the default hexagon: the flat edge now faces X at 0.433, so
             // 0.45 misses, and the corner points along Z at 0.5, so 0.49 hits.
             h->flatTop = false;
             return h;
         },
         from(0.45f, 0), false, 0},
        {"PointyTopCorner",
         [](Object* o) {
             auto* h = o->Add<HexPrismCollider>();
             h->flatTop = false;
             return h;
         },
         from(0, 0.49f), true, 4.9f},
        {"PrismCenterOffset",
         [](Object* o) {
             auto* h = o->Add<HexPrismCollider>();
             // Raising the centre by 1 lifts the top from 0.1 to 1.1, hence 5 - 1.1 = 3.9.
             h->center = {0, 1, 0};
             return h;
         },
         down, true, 3.9f},
        {"BoxTop", [](Object* o) { return o->Add<BoxCollider>(); }, down, true, 4.5f},
        {"BoxFromTheSide", [](Object* o) { return o->Add<BoxCollider>(); }, Ray{{-5, 0, 0}, {1, 0, 0}}, true,
         4.5f},
        {"StartsInsideMisses", [](Object* o) { return o->Add<BoxCollider>(); }, Ray{{0, 0, 0}, {0, -1, 0}},
         false, 0},
        {"PointingAway", [](Object* o) { return o->Add<BoxCollider>(); }, Ray{{0, 5, 0}, {0, 1, 0}}, false,
         0},
        {"RectFromAbove", [](Object* o) { return o->Add<RectCollider>(); }, down, true, 5},
        {"RectFromBelow", [](Object* o) { return o->Add<RectCollider>(); }, Ray{{0.2f, -3, 0.2f}, {0, 1, 0}},
         true, 3},
        {"RectOutside", [](Object* o) { return o->Add<RectCollider>(); }, from(0.6f, 0), false, 0},
        {"Disabled",
         [](Object* o) {
             auto* b = o->Add<BoxCollider>();
             // The ray is the one that hits in BoxTop, so being disabled is the sole reason for
             // the miss.
             b->SetEnabled(false);
             return b;
         },
         down, false, 0},
    };
    for (const Case& c : cases) {
        Object* o = world->Create(c.name);
        Collider* col = c.make(o);
        auto d = col->Raycast(c.ray);
        // This has to stop the test on a mismatch, because the optional is dereferenced right
        // after.
        ASSERT_EQ(d.has_value(), c.hits) << c.name;
        if (c.hits) {
            EXPECT_NEAR(*d, c.distance, 1e-4f) << c.name;
        }
        world->DestroyImmediate(o);
    }
}

TEST_F(CameraCollider, CollidersFollowTheirObjectsTransform) {
    Object* parent = world->Create("Parent");
    parent->SetPosition({10, 0, 0});
    // X and Z are scaled alike, so the child's turn about Y leaves the hexagon regular.
    parent->SetLocalScale({2, 1, 2});
    Object* child = world->Create("Hex", parent);
    child->SetLocalEulerAngles({0, 30, 0});  // a flat-topped hexagon turned into a pointy-topped one
    auto* hex = child->Add<HexPrismCollider>();
    hex->radius = 1;
    // Scaled by 2: corners 2 world units out; after the turn corners point along +-Z and flat edges face +-X.
    EXPECT_TRUE(hex->Raycast(Ray{{10, 5, 1.95f}, {0, -1, 0}}).has_value());
    // The flat edge lies 2 * 0.866 = 1.732 from the centre at x = 10, so 1.95 out misses and 1.7
    // out still hits.
    EXPECT_FALSE(hex->Raycast(Ray{{11.95f, 5, 0}, {0, -1, 0}}).has_value());
    EXPECT_TRUE(hex->Raycast(Ray{{11.7f, 5, 0}, {0, -1, 0}}).has_value());
}

}  // namespace
