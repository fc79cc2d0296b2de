// The shared widgets: counters, sliders and bars, press feedback, switches, presses inside scroll
// lists and the flying-reward effect.
#include <gtest/gtest.h>

#include "ads/ButtonInteractiveText.h"
#include "engine/input/Pointer.h"
#include "engine/script/ScriptInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBuild.h"
#include "ui/WidgetFixture.h"
#include "ui/kit/ScreenKit.h"
#include "ui/widgets/AnimatedButton.h"
#include "ui/widgets/CoinNotice.h"
#include "ui/widgets/CustomToggle.h"
#include "ui/widgets/InteractiveUI.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ProgressSlider.h"
#include "ui/widgets/ResourceText.h"
#include "ui/widgets/UIObjectAttractors.h"

using namespace engine;
using WidgetTest = ui_test::WidgetTest;

// Four changes are published through the store, and the rise in each counter's refreshCount shows
// which ones reacted. The c_3 row has no counter here, so all three must stay still.
TEST_F(WidgetTest, ResourceText_AChangeRefreshesOnlyCountersOfThatKey) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    ResourceText* coinsA = screen_kit::Counter(canvas, "CoinsA", "c_1", {0, 0});
    ResourceText* coinsB = screen_kit::Counter(canvas, "CoinsB", "c_1", {0, 100});
    ResourceText* hammers = screen_kit::Counter(canvas, "Hammers", "c_5", {0, 200});
    // Starting from a fixed 7 lets the final text be a literal: the loop adds 3 once, giving 10.
    store->SetResource("c_5", 7, true);
    struct Row {
        const char* key;
        int amount;
        int coinRefreshes;    // added to each coin counter
        int hammerRefreshes;  // added to the hammer counter
    } rows[] = {{"c_1", 40, 1, 0}, {"c_3", 1, 0, 0}, {"c_5", 3, 0, 1}, {"c_1", 2, 1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // refreshCount keeps growing over the test, so each row compares against a snapshot taken
        // just before its own change.
        int a = coinsA->refreshCount(), b = coinsB->refreshCount(), h = hammers->refreshCount();
        store->AddResource(r.key, r.amount, true);
        EXPECT_EQ(coinsA->refreshCount() - a, r.coinRefreshes);
        EXPECT_EQ(coinsB->refreshCount() - b, r.coinRefreshes);
        EXPECT_EQ(hammers->refreshCount() - h, r.hammerRefreshes);
    }
    // The coin balance was never set here, so the expected text is read back from the store
    // instead of being written as a number.
    EXPECT_EQ(coinsA->text->text, std::to_string(store->GetResource("c_1")));
    EXPECT_EQ(hammers->text->text, "10");

    // A destroyed counter has left the bus: a later change must not reach it.
    world->DestroyImmediate(&coinsB->object());
    // If the destroyed counter were still subscribed, this change would call into a dead object.
    // The check on coinsA shows that the remaining listener is still served.
    store->AddResource("c_1", 1, true);
    EXPECT_EQ(coinsA->text->text, std::to_string(store->GetResource("c_1")));
}

// Covers both SetProgress overloads on one slider: a share from 0 to 1 shown as a percentage, and
// a count with its maximum shown as a fraction.
TEST_F(WidgetTest, ProgressSlider_TextsAndTargets) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    ui::Image* bar = ui::MakePanel(canvas, "Slider", {0, 0}, {1, 0}, Color::White(), {0, 40});
    ui::Text* label = ui::MakeText(canvas, "Label", "", 30, Color::White());
    // This child is only checked for being switched on or off; the length of the bar is the
    // fillAmount of its parent.
    ui::Image* fill = ui::MakePanel(&bar->object(), "Fill", {0, 0}, {1, 1}, Color::White());
    auto* slider = canvas->Add<ProgressSlider>();
    slider->sliderControl = bar;
    slider->progressText = label;
    slider->fill = &fill->object();

    struct Share {
        float p;
        const char* text;
    } shares[] = {{0.5f, "50%"}, {1.0f, "100%"}, {0.0f, "0%"}, {0.125f, "12.5%"}};
    for (const Share& s : shares) {
        SCOPED_TRACE(s.text);
        slider->SetProgress(s.p);
        // The label is checked before any time passes, so it must change within the call. Only the
        // bar gets time to settle.
        EXPECT_EQ(label->text, s.text);
        Seconds(0.3);
        // A full share fills 0.837 of the image, not all of it, so 50% settles at 0.4185.
        EXPECT_NEAR(bar->fillAmount, 0.837f * s.p, 1e-4f);
    }

    struct Count {
        int current, max;
        const char* text;
        bool fillShown;
        // The value is the share times 0.837: 3 of 10 gives 0.2511. For 15 of 10 the product is
        // 1.2555, entered here as 1. A maximum of 0 must give 0 and not the result of a division
        // by zero.
        float value;
    } counts[] = {{3, 10, "3/10", true, 0.2511f},
                  {0, 10, "0/10", false, 0},
                  {15, 10, "10/10", true, 1.0f},
                  {10, 10, "10/10", true, 0.837f},
                  {2, 0, "0/0", true, 0}};
    for (const Count& c : counts) {
        SCOPED_TRACE(c.text);
        slider->SetProgress(c.current, c.max);
        // The label caps the count at the maximum, so 15 of 10 reads 10/10 and 2 of 0 reads 0/0,
        // while the bar is still driven by the uncapped 15.
        EXPECT_EQ(label->text, c.text);
        // The fill is hidden for 0 of 10 but stays shown for 2 of 0, although the bar is empty in
        // both cases.
        EXPECT_EQ(fill->object().activeSelf(), c.fillShown);
        Seconds(0.6);
        // Over the maximum the share passes 1; the image's fill stops at its end.
        EXPECT_NEAR(bar->fillAmount, std::min(c.value, 1.0f), 1e-3f);
    }
}

// The width runs from the offset to the background's width: 40 + t * (400 - 40), so 0.5 gives 220.
// Values outside 0 to 1 are clamped, which the rows for 2 and -1 check.
TEST_F(WidgetTest, ProgressBar_WidthGrowsFromTheOffset) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    ui::Image* back = ui::MakeImage(canvas, "Back", {400, 40}, {0, 0}, Color::White());
    ui::RectTransform* fill = ui::MakeRect(&back->object(), "Fill", {0, 0}, {0, 1}, {0, 0}, {}, {0, 0.5f});
    auto* bar = canvas->Add<ProgressBar>();
    bar->background = back->rectTransform();
    bar->fill = fill;
    bar->offset = 40;
    struct Row {
        float t, width;
    } rows[] = {{0, 40}, {0.5f, 220}, {1, 400}, {2, 400}, {-1, 40}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        bar->SetValue(r.t);
        EXPECT_NEAR(fill->Size().x, r.width, 1e-3f);
    }
    // The last row left the width at 40. Halfway through the 0.5 s tween only the bounds are
    // checked, which leaves the easing curve free; 0.55 s after the start the end value must be
    // reached.
    bar->EvaluateTween(0, 1, 0.5f);
    Seconds(0.25);
    EXPECT_GT(fill->Size().x, 40);
    EXPECT_LT(fill->Size().x, 400);
    Seconds(0.3);
    EXPECT_NEAR(fill->Size().x, 400, 1e-3f);
}

// The animation and the click are separate listeners on the same press: a second tap during the
// shake must not restart the animation, yet it must still reach onClick.
TEST_F(WidgetTest, AnimatedButton_APressDuringTheShakeIsIgnored) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    ui::Button* button = screen_kit::TextButton(canvas, "Button", "Go", {300, 120}, {0, 0}, Color::White());
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    auto* anim = button->object().Add<AnimatedButton>();
    Tap(&button->object());
    EXPECT_EQ(anim->playCount(), 1);
    EXPECT_TRUE(anim->IsAnimating());
    Tap(&button->object());  // within the 0.2 s shake
    EXPECT_EQ(anim->playCount(), 1);
    EXPECT_EQ(clicks, 2) << "the button's own click still counts";
    // Waiting longer than the 0.2 s shake lets the scale return to exactly 1, and the next tap
    // then shows that the block ends with the shake.
    Seconds(0.3);
    EXPECT_FALSE(anim->IsAnimating());
    EXPECT_FLOAT_EQ(button->object().localScale().x, 1.0f);
    Tap(&button->object());
    EXPECT_EQ(anim->playCount(), 2);

    struct Row {
        float t;
        bool atRest;
    } rows[] = {{0, true}, {0.2f, true}, {0.01f, false}, {0.1f, true}};  // sin(5 pi) = 0 at the middle
    // The start, middle and end are all zero crossings, so they alone would also pass with no
    // shake at all. The 0.01 row is the one that proves the scale moves.
    for (const Row& r : rows)
        EXPECT_EQ(std::fabs(AnimatedButton::ShakeFactor(r.t, 0.2f, 0.2f, 10) - 1) < 1e-4f, r.atRest) << r.t;
}

// A refused price: the notice plays (one notice for the scene, on its plate) and the button swings
// sideways and comes back exactly where it rests, also when tapped again mid-shake.
TEST_F(WidgetTest, CoinNotice_PlaysTheNoticeAndShakesTheButtonBackToRest) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    // The resting position is away from the origin, so a shake that returned to (0, 0) instead of
    // to its rest would be caught.
    ui::Button* button =
        screen_kit::TextButton(canvas, "Button", "Buy", {300, 120}, {40, -200}, Color::White());
    auto* rect = button->Get<ui::RectTransform>();
    // Taken before the first Show, because afterwards the position may already be displaced.
    const engine::Vec2 rest = rect->anchoredPosition();
    CoinNotice::Show(&button->object());
    CoinNotice* notice = world->FindObjectOfType<CoinNotice>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->playCount(), 1);
    EXPECT_TRUE(notice->text->IsShowing());
    EXPECT_EQ(notice->text->showText, "Not enough coins");
    ASSERT_NE(notice->text->object().Get<ui::Image>(), nullptr) << "the text stands on a plate";
    Seconds(0.05);
    EXPECT_NE(rect->anchoredPosition().x, rest.x) << "it swings";
    EXPECT_EQ(rect->anchoredPosition().y, rest.y);
    // This call comes while the button is off its rest. Had the second shake taken the current
    // position as its rest, the button would end up shifted and the checks below would fail.
    CoinNotice::Show(&button->object());  // again while it shakes
    // The second call reuses the existing notice: still one object in the scene, with its
    // playCount raised to 2.
    EXPECT_EQ(world->FindObjectsOfType<CoinNotice>().size(), 1u);
    EXPECT_EQ(notice->playCount(), 2);
    // The wait is counted from the second Show, with 0.1 s to spare, so the restarted shake has
    // ended too.
    Seconds(CoinNotice::ShakeSeconds + 0.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, rest.x);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, rest.y);
    EXPECT_FALSE(button->Get<RefusalShake>()->IsShaking());
    Seconds(1);
    EXPECT_FALSE(notice->text->IsShowing()) << "it fades within a second";
}

// The switch starts on without being set, so the first toggle must lead to the off sprite. Each
// step checks the icon and isOn together, since the two must not drift apart.
TEST_F(WidgetTest, CustomToggle_FlipsBetweenItsSprites) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    ui::Image* img = ui::MakeImage(canvas, "Switch", {200, 100}, {0, 0}, Color::White());
    auto* toggle = img->object().Add<CustomToggle>();
    toggle->onSprite = "switch_on";
    toggle->offSprite = "switch_off";
    toggle->nativeSize = {180, 90};
    Frames(1);
    EXPECT_TRUE(toggle->isOn);
    const char* expected[] = {"switch_off", "switch_on", "switch_off"};
    for (const char* sprite : expected) {
        toggle->Toggle();
        EXPECT_EQ(img->icon, sprite);
        EXPECT_EQ(toggle->isOn, std::string(sprite) == "switch_on");
    }
    // The image was made 200 wide; 180 proves that nativeSize was applied.
    EXPECT_NEAR(img->rectTransform()->Size().x, 180, 1e-3f);
}

namespace {

// Stands in for a scroll list: records the drag it is handed.
class RecordingList : public Component, public PointerHandler {
  public:
    // The three calls are counted apart because a list can be told that a drag begins without
    // receiving its moves, as the small-drag row expects.
    void OnPointerDown(const PointerEvent&) override { ++begins; }
    void OnPointerDrag(const PointerEvent&) override { ++drags; }
    void OnPointerUp(const PointerEvent&) override { ++ends; }
    int begins = 0, drags = 0, ends = 0;
};

}  // namespace

// Each row runs the same gesture twice on a fresh cell, so expected totals cover both gestures
// except listDrags, which is per gesture. The second gesture shows whether state left by the
// first, such as the one-time press, has the intended effect.
TEST_F(WidgetTest, InteractiveUI_ClicksDragsAndHandsOverToTheList) {
    struct Row {
        const char* what;
        Vec2 move;  // pixels from the press point; (0, 0): no movement
        bool oneTime;
        int presses;  // two gestures in a row
        // A long drag reports the finger up twice per gesture, hence 4; the other rows report it
        // once per gesture.
        int fingerUps;
        int listDrags;  // per gesture: both moves once handed over
    } rows[] = {
        {"a still tap", {0, 0}, false, 2, 2, 0},
        {"a wobble under the click threshold", {6, 6}, false, 2, 2, 0},
        {"a small drag is no click, stays with the element", {20, 0}, false, 0, 2, 0},
        {"a long horizontal drag goes to the list", {80, 0}, false, 0, 4, 2},
        {"a long vertical drag goes to the list", {0, 120}, false, 0, 4, 2},
        {"a one-time element presses once", {0, 0}, true, 1, 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
        auto* list = canvas->Add<RecordingList>();
        ui::Image* cell = ui::MakeImage(canvas, "Cell", {300, 300}, {0, 0}, Color::White());
        auto* item = cell->object().Add<InteractiveUI>();
        item->draggableRoot = list;
        item->isOneTimeInteractable = r.oneTime;
        int presses = 0, downs = 0, ups = 0, begins = 0, ends = 0;
        item->onPress.Add([&] { ++presses; });
        item->onFingerDown.Add([&] { ++downs; });
        item->onFingerUp.Add([&] { ++ups; });
        item->rootOnBeginDrag = [&] { ++begins; };
        item->rootOnEndDrag = [&] { ++ends; };
        Vec2 at = cell->rectTransform()->GetScreenRect().Center();
        for (int gesture = 0; gesture < 2; ++gesture) {
            world->input().PointerDown(0, at);
            Frames(1);
            if (r.move.x != 0 || r.move.y != 0) {
                // The movement is sent as two steps with a frame after each, so a handed-over drag
                // gives the list two moves per gesture, 4 in all.
                world->input().PointerMove(0, at + r.move * 0.5f);
                Frames(1);
                world->input().PointerMove(0, at + r.move);
                Frames(1);
            }
            world->input().PointerUp(0, at + r.move);
            Frames(1);
        }
        bool moved = r.move.x != 0 || r.move.y != 0;
        EXPECT_EQ(presses, r.presses);
        // The finger-down event is expected on both gestures in every row, even for the one-time
        // element whose second press is suppressed.
        EXPECT_EQ(downs, 2);
        EXPECT_EQ(ups, r.fingerUps);
        EXPECT_EQ(begins, moved ? 2 : 0) << "every drag's beginning reaches the list";
        EXPECT_EQ(ends, moved ? 2 : 0);
        EXPECT_EQ(list->begins, moved ? 2 : 0);
        EXPECT_EQ(list->drags, r.listDrags * 2);
        // The handlers hold references to this iteration's counters, so the canvas must go before
        // those leave scope. It also keeps an old cell from lying over the next one.
        world->DestroyImmediate(canvas);
        Frames(1);
    }
}

TEST_F(WidgetTest, UIObjectAttractors_EveryIconLandsOnTheTargetAndHides) {
    Object* canvas = ui::MakeCanvas(*world, "Canvas", 0);
    ui::Image* from = ui::MakeImage(canvas, "From", {50, 50}, {-300, -600}, Color::White());
    ui::Image* target = ui::MakeImage(canvas, "Target", {80, 80}, {350, 800}, Color::White());
    auto* attractor = canvas->Add<UIObjectAttractors>();
    for (int i = 0; i < 5; ++i)
        attractor->objectToAttract.push_back(
            &ui::MakeImage(canvas, "Coin" + std::to_string(i), {40, 40}, {}, Color::White())->object());
    // Counts completed runs, not icons: five arrivals must raise onAllArrived once.
    int finished = 0;
    attractor->onAllArrived.Add([&] { ++finished; });
    Frames(1);
    attractor->Play(&from->object(), &target->object());
    Frames(1);
    Vec2 fromScreen = from->rectTransform()->GetScreenRect().Center();
    for (Object* coin : attractor->objectToAttract) {
        EXPECT_TRUE(coin->activeSelf());
        // The limits are 1 * 100 / 2 = 50 pixels across and 2 * 100 / 2 = 100 pixels up or down,
        // each with 5 pixels of slack.
        Vec2 p = coin->Get<ui::RectTransform>()->GetScreenRect().Center();
        // Spread at most (1, 2) units of 100 canvas units (a 540-wide screen halves them).
        EXPECT_LE(std::fabs(p.x - fromScreen.x), 55.0f);
        EXPECT_LE(std::fabs(p.y - fromScreen.y), 105.0f);
    }
    Seconds(2.0);
    EXPECT_EQ(attractor->arrivedCount(), 5);
    EXPECT_EQ(finished, 1);
    for (Object* coin : attractor->objectToAttract) EXPECT_FALSE(coin->activeSelf());
    Seconds(0.3);
    EXPECT_FLOAT_EQ(target->object().localScale().x, 1.0f) << "the pulse ends at the target's size";

    // Played again without arguments: the stored ends are used.
    attractor->Play();
    // arrivedCount is 5 again rather than 10, so it starts over with each Play, while finished
    // goes on adding up in the test.
    Seconds(2.0);
    EXPECT_EQ(attractor->arrivedCount(), 5);
    EXPECT_EQ(finished, 2);
}

// Four buttons share the label Collect but sit at different heights, so the resolved centre tells
// which one was chosen.
TEST_F(WidgetTest, ScriptTargets_ALabelFindsTheButtonThatIsShowing) {
    Object* back = ui::MakeCanvas(*world, "Back", 0);
    Object* front = ui::MakeCanvas(*world, "Front", 10);
    ui::Button* hidden =
        screen_kit::TextButton(front, "Hidden", "Collect", {200, 100}, {0, 300}, Color::White());
    hidden->object().SetActive(false);
    ui::Button* faded =
        screen_kit::TextButton(front, "Faded", "Collect", {200, 100}, {0, 150}, Color::White());
    // Unlike the hidden button, this one stays active; it is merely invisible and lets presses
    // through, which ranks it between shown and inactive.
    auto* group = faded->object().Add<ui::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    ui::Button* behind =
        screen_kit::TextButton(back, "Behind", "Collect", {200, 100}, {0, 0}, Color::White());
    ui::Button* shown =
        screen_kit::TextButton(front, "Shown", "Collect", {200, 100}, {0, -150}, Color::White());
    Frames(1);
    struct Row {
        const char* what;
        std::function<void()> change;
        ui::Button* expected;
    } rows[] = {
        {"the front canvas's shown button", [] {}, shown},
        {"a shown button behind beats a faded one in front", [&] { shown->object().SetActive(false); },
         behind},
        {"a faded one beats a hidden one", [&] { behind->object().SetActive(false); }, faded},
    };
    // The changes add up: each row switches off the previous winner, so the rows only hold in this
    // order.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.change();
        std::string error;
        auto at = ScriptTargets::Resolve(*world, "ui:Collect", &error);
        ASSERT_TRUE(at) << error;
        EXPECT_EQ(*at, r.expected->Get<ui::RectTransform>()->GetScreenRect().Center());
    }
    // Now all four are inactive, and the lookup must fail with that reason instead of returning a
    // button nobody can see.
    faded->object().SetActive(false);
    std::string error;
    EXPECT_FALSE(ScriptTargets::Resolve(*world, "ui:Collect", &error));
    EXPECT_NE(error.find("is not active"), std::string::npos) << error;
    EXPECT_FALSE(ScriptTargets::Resolve(*world, "ui:Back/Behind", &error))
        << "by path it is found but hidden";
}
