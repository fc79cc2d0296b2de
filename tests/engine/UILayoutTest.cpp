#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UILayout : public uitest::ScreenWorldTest {};

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

}  // namespace

// A layout made for 1080x1920 lands on the same fractions of a 540x960 screen at half the size.
TEST_F(UILayout, AnchorsPivotSizeAndPositionGiveScreenRects) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, pos;
        float scale;
        bool nested;  // child of the "TopLeft" case's rectangle
        Rect at1080, at540;
    } cases[] = {
        // clang-format off
        {"Centered",            {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100},   {0, 0},    1, false,
                                {440, 910, 200, 100},  {220, 455, 100, 50}},
        {"TopLeft",             {0, 1},     {0, 1},     {0, 1},     {300, 120},   {20, -40}, 1, false,
                                {20, 40, 300, 120},    {10, 20, 150, 60}},
        {"StretchedWithInsets", {0, 0},     {1, 1},     {.5f, .5f}, {-100, -200}, {0, 0},    1, false,
                                {50, 100, 980, 1720},  {25, 50, 490, 860}},
        // The pivot also places a stretched rectangle: at its left edge the width shrinks to the right.
        {"StretchedLeftPivot",  {0, 0},     {1, 0},     {0, 0},     {-100, 80},   {0, 0},    1, false,
                                {0, 1840, 980, 80},    {0, 920, 490, 40}},
        {"BottomBar",           {0, 0},     {1, 0},     {.5f, 0},   {0, 150},     {0, 30},   1, false,
                                {0, 1740, 1080, 150},  {0, 870, 540, 75}},
        {"RightMiddle",         {1, .5f},   {1, .5f},   {1, .5f},   {100, 100},   {-10, 0},  1, false,
                                {970, 910, 100, 100},  {485, 455, 50, 50}},
        {"NestedInTopLeft",     {.5f, .5f}, {.5f, .5f}, {0, 0},     {50, 50},     {10, 10},  1, true,
                                {180, 40, 50, 50},     {90, 20, 25, 25}},
        {"ScaledAboutPivot",    {.5f, .5f}, {.5f, .5f}, {0, 0},     {100, 50},    {0, 0},    2, false,
                                {540, 860, 200, 100},  {270, 430, 100, 50}},
        // clang-format on
    };
    for (bool small : {false, true}) {
        Screen::SetSize(small ? 540 : 1080, small ? 960 : 1920);
        Object* canvas = MakeCanvas(*world, small ? "Small" : "Large", 0);
        canvas->Get<CanvasScaler>()->matchByAspect = false;
        RectTransform* topLeft = MakeRect(canvas, "TopLeft", {0, 1}, {0, 1}, {300, 120}, {20, -40}, {0, 1});
        for (const Case& c : cases) {
            RectTransform* rt = MakeRect(c.nested ? &topLeft->object() : canvas, c.name, c.anchorMin,
                                         c.anchorMax, c.sizeDelta, c.pos, c.pivot);
            rt->object().SetLocalScale(c.scale);
            ExpectRect(rt->GetScreenRect(), small ? c.at540 : c.at1080,
                       std::string(c.name) + (small ? " at 540x960" : " at 1080x1920"));
        }
    }
}

TEST_F(UILayout, RotationTurnsAboutThePivotAndHitTestsFollowIt) {
    Object* canvas = MakeCanvas(*world, "C", 0, {540, 960});
    RectTransform* rt = MakeRect(canvas, "Bar", {.5f, .5f}, {.5f, .5f}, {200, 40});
    rt->object().SetLocalEulerAngles({0, 0, 90});
    // A 200x40 bar standing upright in the middle of the screen.
    ExpectRect(rt->GetScreenRect(), {250, 380, 40, 200}, "rotated bounds");
    EXPECT_TRUE(rt->Contains({270, 400}));   // inside the upright bar
    EXPECT_FALSE(rt->Contains({350, 480}));  // where the unrotated bar would have been
    // Turning counter-clockwise takes the bar's right end (+x) to the top of the screen.
    auto local = rt->ScreenPointToLocal({270, 390});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 90, 0.01f);
    EXPECT_NEAR(local->y, 0, 0.01f);
}

TEST_F(UILayout, SetSizeAndStretchAgreeWithTheParent) {
    Object* canvas = MakeCanvas(*world, "C", 0, {540, 960});
    RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1});
    panel->Stretch(10, 20, 30, 40);
    ExpectRect(panel->GetScreenRect(), {10, 40, 500, 900}, "stretched with insets");
    RectTransform* child = MakeRect(&panel->object(), "Half", {0, 0}, {.5f, 1});
    child->SetSize({100, 300});
    EXPECT_NEAR(child->Size().x, 100, 1e-3f);
    EXPECT_NEAR(child->Size().y, 300, 1e-3f);
    // Anchored positions are the object's local position, so position tweens move UI.
    child->object().SetLocalPosition({5, 6, 0});
    EXPECT_EQ(child->anchoredPosition(), (Vec2{5, 6}));
}

TEST_F(UILayout, ScalerMatchFollowsTheAspectRatio) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1080, 1920, 0.1496f, 1.0f},                                   // 9:16 phone
        {540, 1200, 0.0f, 0.5f},                                       // 9:20 matches width
        {300, 1000, 0.0f, 0.2778f},                                    // narrower still
        {1000, 1000, 0.5353f, 0.6805f}, {1920, 1080, 0.921f, 0.616f},  // 16:9 landscape
        {2000, 1000, 1.0f, 0.5208f},                                   // 2:1 matches height
        {4000, 1000, 1.0f, 0.5208f},
    };
    Object* canvas = MakeCanvas(*world, "C", 0, {1080, 1920});
    auto* scaler = canvas->Get<CanvasScaler>();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(scaler->EffectiveMatch(), c.match, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas->Get<Canvas>()->ScaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h;
    }
    // A fixed match blends the two ratios in log space: halfway between 2x and 0.5x is 1x.
    scaler->matchByAspect = false;
    scaler->matchWidthOrHeight = 0.5f;
    Screen::SetSize(2160, 960);
    EXPECT_NEAR(scaler->ScaleFactor(), 1.0f, 1e-4f);
}
