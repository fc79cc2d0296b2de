/*
 * Checks what a screen point hits and when a press and release count as a click. The raycast tests
 * build a small UI or a pair of colliders, apply one change, step a frame and compare the name of
 * the object hit. The button tests send pointer events through the fixture's helpers and count the
 * calls to onClick. Table cases start from a fresh world, so a change made for one case cannot
 * affect the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "UITestSupport.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIBuild.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UIRaycast : public uitest::ScreenWorldTest {
  protected:
    // The raw pointers are dropped first because they die with the old world. The explicit reset
    // destroys that world before the new one is constructed; assignment alone would have both
    // alive for a moment.
    void Rebuild() {
        objects.clear();
        world.reset();
        world = std::make_unique<World>();
        scene = world->scenes().CreateEmpty("Test");
    }
    // Only objects passed to Keep can be found; for another name, at() throws.
    Object* Named(const std::string& name) { return objects.at(name); }
    template <typename T>
    T* Get(const std::string& name) {
        return Named(name)->Get<T>();
    }
    // The object's own name is the key, so a second object of the same name replaces the first in
    // the map.
    void Keep(Object* o) { objects[o->name()] = o; }
    // The hit's object is read only after Raycast reports success, as a miss has no object to
    // name.
    std::string HitName(Vec2 p) {
        RaycastHit hit;
        if (!world->input().Raycast(p, hit)) return "";
        return hit.object->name();
    }

    // Screen 540x960 and canvases made for it, so canvas units are pixels.
    //   Back (sort 0):  Backdrop, the whole screen
    //   Front (sort 1): Panel 200x200 in the middle, with Lower (x 200..300) and Upper (x 240..340)
    //                   inside; Mask, a RectMask over the top-left 100x100, holding Overflow (300x50)
    void BuildUI() {
        Object* back = MakeCanvas(*world, "Back", 0, {540, 960});
        Keep(back);
        Keep(&MakePanel(back, "Backdrop", {0, 0}, {1, 1}, Color::Black())->object());
        Object* front = MakeCanvas(*world, "Front", 1, {540, 960});
        Keep(front);
        Object* panel = &MakeImage(front, "Panel", {200, 200}, {0, 0}, Color::White())->object();
        Keep(panel);
        // Centred at x 270 - 20 = 250, this spans 200..300, and Upper, centred at 290, spans
        // 240..340. A point at x 270 is therefore in both, 210 only in Lower, and 360 only in the
        // panel around them.
        Keep(&MakeImage(panel, "Lower", {100, 100}, {-20, 0}, Color{1, 0, 0})->object());
        Keep(&MakeImage(panel, "Upper", {100, 100}, {20, 0}, Color{0, 0, 1})->object());
        RectTransform* mask = MakeRect(front, "Mask", {0, 1}, {0, 1}, {100, 100}, {0, 0}, {0, 1});
        mask->object().Add<RectMask>();
        Keep(&mask->object());
        Image* overflow = MakePanel(&mask->object(), "Overflow", {0, 1}, {0, 1}, Color::White(), {300, 50});
        // With pivot and anchor both at the top-left corner, the image covers x 0..300 and y
        // 0..50. The point (50, 25) is inside the 100-wide mask, while (150, 25) is on the image
        // but clipped.
        overflow->rectTransform()->pivot = {0, 1};
        Keep(&overflow->object());
    }

    // Non-owning pointers into the current world, valid until Rebuild or a destroy.
    std::map<std::string, Object*> objects;
};

TEST_F(UIRaycast, TopmostGraphicWinsBySortOrderSiblingOrderMasksAndGroups) {
    struct Case {
        const char* name;
        // Runs after the UI is built; null leaves it as it is. The lambdas look objects up by name
        // when called, because the map is still empty when the table is made.
        std::function<void()> change;
        Vec2 point;
        const char* expected;
    } cases[] = {
        {"LaterSiblingOnTop", nullptr, {270, 480}, "Upper"},
        {"SiblingOrderChanged", [this] { Named("Upper")->SetAsFirstSibling(); }, {270, 480}, "Lower"},
        {"OnlyLowerThere", nullptr, {210, 480}, "Lower"},
        {"ParentBehindChildren", nullptr, {360, 480}, "Panel"},
        {"OutsideFrontCanvas", nullptr, {20, 900}, "Backdrop"},
        {"HigherSortOrderOnTop", [this] { Get<Canvas>("Back")->sortOrder = 5; }, {270, 480}, "Backdrop"},
        {"GroupNotBlockingLetsHitThrough",
         [this] { Named("Upper")->Add<CanvasGroup>()->blocksRaycasts = false; },
         {270, 480},
         "Lower"},
        {"GroupBlocksWholeSubtree",
         [this] { Named("Panel")->Add<CanvasGroup>()->blocksRaycasts = false; },
         {270, 480},
         "Backdrop"},
        {"NotARaycastTarget", [this] { Get<Image>("Upper")->raycastTarget = false; }, {270, 480}, "Lower"},
        {"InactiveIgnored", [this] { Named("Upper")->SetActive(false); }, {270, 480}, "Lower"},
        {"InsideMask", nullptr, {50, 25}, "Overflow"},
        {"ClippedByMask", nullptr, {150, 25}, "Backdrop"},
        {"MaskDisabled", [this] { Get<RectMask>("Mask")->SetEnabled(false); }, {150, 25}, "Overflow"},
        {"CanvasNotRaycast", [this] { Get<Canvas>("Front")->raycastTarget = false; }, {270, 480}, "Backdrop"},
        {"NothingThere", [this] { Get<Image>("Backdrop")->raycastTarget = false; }, {20, 900}, ""},
        // Inside Upper's rectangle but outside its circle: Lower, underneath, takes it.
        {"CircleShape", [this] { Get<Image>("Upper")->shape = ImageShape::Circle; }, {245, 435}, "Lower"},
    };
    for (const Case& c : cases) {
        Rebuild();
        BuildUI();
        // Calling an empty std::function would throw, hence the test.
        if (c.change) c.change();
        Frames(1);
        EXPECT_EQ(HitName(c.point), c.expected) << c.name;
    }
}

TEST_F(UIRaycast, UIFirstThenNearestColliderOffTheIgnoreLayer) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* expected;
    } cases[] = {
        {"NearestCollider", nullptr, "Near"},
        {"IgnoreLayerSkipped", [this] { Named("Near")->SetLayer(Object::kIgnoreRaycastLayer); }, "Far"},
        {"DisabledCollider", [this] { Get<BoxCollider>("Near")->SetEnabled(false); }, "Far"},
        {"InactiveObject", [this] { Named("Near")->SetActive(false); }, "Far"},
        {"UIStopsTheSearch",
         [this] {
             Object* c = MakeCanvas(*world, "HUD", 0, {540, 960});
             // Centred, it covers x 220..320 and y 430..530, so it lies over the point the ray
             // goes through.
             MakeImage(c, "Blocker", {100, 100}, {0, 0}, Color::White());
         },
         "Blocker"},
        {"UIGroupNotBlocking",
         [this] {
             Object* c = MakeCanvas(*world, "HUD", 0, {540, 960});
             // The group sits on the canvas, yet it must also let hits through the image below it
             // in the hierarchy.
             c->Add<CanvasGroup>()->blocksRaycasts = false;
             MakeImage(c, "Blocker", {100, 100}, {0, 0}, Color::White());
         },
         "Near"},
    };
    for (const Case& c : cases) {
        Rebuild();
        Object* cam = world->Create("Camera");
        cam->Add<Camera>()->isMain = true;
        cam->SetPosition({0, 10, 0});
        // Pitched by 90 degrees, the camera looks straight down from y 10, so the ray through the
        // screen's centre runs along x 0, z 0 and meets both boxes.
        cam->SetLocalEulerAngles({90, 0, 0});
        // Far is created first and Near sits above it, closer to the camera. Each box is 0.5 high,
        // so the top faces are at 0.25 and 2.25.
        for (auto [name, y] : {std::pair{"Far", 0.0f}, std::pair{"Near", 2.0f}}) {
            Object* o = world->Create(name);
            o->SetPosition({0, y, 0});
            o->Add<BoxCollider>()->size = {2, 0.5f, 2};
            Keep(o);
        }
        if (c.change) c.change();
        Frames(1);
        RaycastHit hit;
        // An assertion, as the lines below read hit.object, which a miss would not fill.
        ASSERT_TRUE(world->input().Raycast({270, 480}, hit)) << c.name;
        EXPECT_EQ(hit.object->name(), c.expected) << c.name;
        // The height check applies to colliders only; the Blocker case is a UI hit and has no box
        // face to compare with.
        if (!hit.ui) {
            // The top face of the box that was hit, under the screen's centre.
            float top = std::string(c.expected) == "Near" ? 2.25f : 0.25f;
            EXPECT_NEAR(hit.point.y, top, 1e-4f) << c.name;
            EXPECT_NEAR(hit.point.x, 0, 1e-4f) << c.name;
        }
    }
}

class ButtonInput : public uitest::ScreenWorldTest {
  protected:
    // A 200x100 button in the middle of a 540x960 canvas with a 40x40 icon at its left end.
    Button* MakeTestButton() {
        // The button covers x 170..370 and y 430..530. The icon, centred at x 270 - 70 = 200,
        // covers 180..220, so a press at (200, 480) lands on the child and must still reach the
        // button.
        Object* canvas = MakeCanvas(*world, "Canvas", 0, {540, 960});
        button = MakeButton(canvas, "Play", {200, 100}, {0, 0}, Color::White(), "Play");
        MakeImage(&button->object(), "Icon", {40, 40}, {-70, 0}, Color::Black());
        button->onClick.Add([this] { ++clicks; });
        return button;
    }
    // Points into the current world and is set again by MakeTestButton after each rebuild.
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ButtonInput, ClicksOnlyWhenReleasedOverTheButtonItWasPressedOn) {
    const Vec2 center{270, 480}, away{20, 20}, icon{200, 480};
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press at the first point, move through the rest, release at the last
        std::function<void()> change;
        int clicks;
    } cases[] = {
        {"ReleasedOverItself", {center}, nullptr, 1},
        {"ReleasedElsewhere", {center, away}, nullptr, 0},
        {"LeftAndCameBack", {center, away, center}, nullptr, 1},
        {"PressedElsewhere", {away, center}, nullptr, 0},
        {"ThroughItsChildImage", {icon}, nullptr, 1},
        {"NotInteractable", {center}, [this] { button->interactable = false; }, 0},
        {"GroupNotInteractable",
         {center},
         [this] { button->object().parent()->Add<CanvasGroup>()->interactable = false; },
         0},
        {"CoveredByALaterPanel",
         {center},
         [this] {
             // Added after the button under the same parent, so it lies on top; being fully
             // transparent does not stop it from taking the press.
             MakePanel(button->object().parent(), "Cover", {0, 0}, {1, 1}, Color::Clear());
         },
         0},
    };
    for (const Case& c : cases) {
        world.reset();
        world = std::make_unique<World>();
        scene = world->scenes().CreateEmpty("Test");
        clicks = 0;
        // Must come before the change, whose lambdas dereference button.
        MakeTestButton();
        if (c.change) c.change();
        Frames(1);
        Press(c.path.front());
        // Starts at the second point, so a path of one point is pressed and released in place
        // without a move.
        for (std::size_t k = 1; k < c.path.size(); ++k) MoveTo(c.path[k]);
        Release(c.path.back());
        // Extra frames after the release, so that a late or repeated click would be counted too.
        Frames(2);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(ButtonInput, ShrinksWhilePressedOnRealTimeAndDimsWhenLocked) {
    MakeTestButton();
    Time::SetTimeScale(0);  // a paused game still has working buttons
    Frames(1);
    Press({270, 480});
    Seconds(0.3);
    // Game time stands still at scale 0, so an animation driven by it would still be at 1.0 here.
    EXPECT_NEAR(button->object().localScale().x, 0.94f, 1e-4f);
    EXPECT_TRUE(button->IsPressed());
    Release({270, 480});
    Seconds(0.3);
    EXPECT_NEAR(button->object().localScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(clicks, 1);
    Time::SetTimeScale(1);

    // The tint is read before and after locking: white first, so a red channel below 1 afterwards
    // shows the dimming.
    Graphic* target = button->targetGraphic.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->tint, Color::White());
    // The group goes on the canvas, the button's parent, so the lock has to reach the button
    // through the hierarchy.
    button->object().parent()->Add<CanvasGroup>()->interactable = false;
    Frames(1);
    EXPECT_LT(target->tint.r, 1.0f);
    Press({270, 480});
    Seconds(0.2);
    EXPECT_NEAR(button->object().localScale().x, 1.0f, 1e-4f) << "a locked button does not react";
    Release({270, 480});
    // Still the one click from the first half of the test.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
