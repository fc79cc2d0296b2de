// The scroll view: a drag moves the content once past the threshold (a button inside still clicks
// when the finger stays put, and ignores the click that ends a drag), the content glides on after
// the release and slows down, it never leaves its range, and the wheel scrolls the view under the
// pointer.
#include <gtest/gtest.h>

#include "engine/UITestSupport.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIBuild.h"

using namespace engine;

namespace {

class ScrollView : public uitest::ScreenWorldTest {
  protected:
    void SetUp() override {
        ScreenWorldTest::SetUp();
        // A 540x960 canvas (one unit a pixel), a 400-tall view over a 1400-tall list.
        Object* canvas = ui::MakeCanvas(*world, "Canvas", 0, {540, 960});
        ui::Image* view =
            ui::MakePanel(canvas, "View", {0.5f, 0.5f}, {0.5f, 0.5f}, Color(0, 0, 0, 0), {400, 400});
        view->object().Add<ui::RectMask>();
        ui::RectTransform* content =
            ui::MakeRect(&view->object(), "Content", {0, 1}, {1, 1}, {0, 1400}, {0, 0}, {0.5f, 1});
        scroll = view->object().Add<ui::ScrollRect>();
        scroll->content = content;
        button = ui::MakeButton(&content->object(), "Button", {300, 100}, {0, -150}, Color::White());
        button->Get<ui::RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
        button->onClick.Add([this] {
            if (!scroll->WasDragged()) ++clicks;
        });
        Frames(1);
    }
    ui::ScrollRect* scroll = nullptr;
    ui::Button* button = nullptr;
    int clicks = 0;
    const Vec2 center{270, 480};
};

}  // namespace

TEST_F(ScrollView, ATapOnAButtonInsideClicksAndADragScrollsInstead) {
    Vec2 onButton = button->Get<ui::RectTransform>()->GetScreenRect().Center();
    Press(onButton);
    Release(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scroll->offset(), 0);
    Press(onButton);
    for (int i = 1; i <= 10; ++i) MoveTo(onButton - Vec2{0, 10.0f * i});  // finger up: the list moves up
    EXPECT_NEAR(scroll->offset(), 100 - 0, 12) << "the first pixels before the threshold do not move it";
    Release(onButton - Vec2{0, 100});
    EXPECT_EQ(clicks, 1) << "the release that ends a drag is not a click";
}

TEST_F(ScrollView, ItGlidesAfterTheReleaseSlowsDownAndStaysInRange) {
    Press(center);
    for (int i = 1; i <= 6; ++i) MoveTo(center - Vec2{0, 30.0f * i});
    Release(center - Vec2{0, 180});
    float released = scroll->offset();
    EXPECT_GT(scroll->velocity(), 0);
    Frames(10);
    EXPECT_GT(scroll->offset(), released) << "it glides on";
    Seconds(5);
    EXPECT_EQ(scroll->velocity(), 0);
    float rest = scroll->offset();
    EXPECT_LE(rest, scroll->MaxOffset());
    // A long drag the other way stops at the top.
    Press(center);
    for (int i = 1; i <= 20; ++i) MoveTo(center + Vec2{0, 60.0f * i});
    Release(center + Vec2{0, 1200});
    Seconds(2);
    EXPECT_EQ(scroll->offset(), 0);
    EXPECT_EQ(scroll->MaxOffset(), 1000);
    scroll->SetOffset(5000);
    EXPECT_EQ(scroll->offset(), 1000);
}

TEST_F(ScrollView, TheWheelScrollsOnlyTheViewUnderThePointer) {
    world->input().MouseWheel(center, -2);  // towards the user: down the list
    Frames(1);
    EXPECT_EQ(scroll->offset(), 2 * scroll->wheelUnits);
    world->input().MouseWheel({10, 10}, -2);  // outside the view
    Frames(1);
    EXPECT_EQ(scroll->offset(), 2 * scroll->wheelUnits);
    scroll->enabledScroll = false;
    world->input().MouseWheel(center, 1);
    Frames(1);
    EXPECT_EQ(scroll->offset(), 2 * scroll->wheelUnits) << "held still while scrolling is off";
}
