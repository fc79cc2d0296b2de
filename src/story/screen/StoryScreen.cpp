/*
 * Builds the story canvas and moves it between two states, the small room seen at home and the
 * close-up with building controls. BuildStoryScreen creates the objects, stores them in the
 * screen's fields and gives the loader callbacks, through which a chapter asks for flights, popups
 * and the way back. Entering and leaving repair mode move the frame and switch input between the
 * home screen and the story controls. The reward track is set at once by RefreshTrack or grown by
 * FlyReward when its star lands. Most methods look up the current chapter again through the loader
 * and do nothing without one.
 */
#include "story/screen/StoryScreen.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/present/Particles.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/StageControl.h"
#include "story/art/StoryArt.h"
#include "story/data/ChapterAsset.h"
#include "story/repair/BuildButton.h"
#include "story/repair/Repair.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryLoad.h"
#include "story/repair/StoryTutorialController.h"
#include "story/screen/StoryController.h"
#include "story/screen/StoryPopups.h"
#include "story/talk/ConversationPlayer.h"
#include "story/talk/StoryIntroPopup.h"
#include "ui/home/HomeUI.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// The room's window: small above the level number at home, large in repair mode.
constexpr Vec2 kRoomSize{1000, 1100};
constexpr Vec2 kHomePosition{0, 430};
// Shrinks the 1000 by 1100 frame to 620 by 682 at home; the close-up uses scale 1.
constexpr float kHomeScale = 0.62f;
constexpr Vec2 kRepairPosition{0, 90};

}  // namespace

// Counts hammers launched but not yet landed; both counters only grow, so their difference is the
// number on the way.
int StoryScreen::flightsInAir() const {
    return flightsStarted_ - flightsLanded_;
}

void StoryScreen::MoveFrame(bool closeUp, bool animate) {
    if (!frame) return;
    Vec2 to = closeUp ? kRepairPosition : kHomePosition;
    float scale = closeUp ? 1.0f : kHomeScale;
    // An earlier move may still be running. It has to stop first, or entering and leaving in quick
    // succession would leave two tweens pulling the frame to different places.
    tween::KillTarget(&frame->object());
    if (!animate) {
        frame->SetAnchoredPosition(to);
        frame->object().SetLocalScale(scale);
        return;
    }
    ui::TweenAnchoredPosition(frame, to, MoveSeconds).SetEase(Ease::OutCubic);
    tween::Scale(&frame->object(), scale, MoveSeconds).SetEase(Ease::OutCubic);
}

void StoryScreen::EnterRepairMode() {
    RepairController* chapter = loader ? loader->GetCurrentStory() : nullptr;
    // Repair mode needs a loaded chapter, and a repeated call must not restart the fades or notify
    // the chapter twice.
    if (repairMode_ || !chapter) return;
    repairMode_ = true;
    backScheduled_ = false;
    MoveFrame(true, true);
    if (HomeUI* h = home.get())
        if (auto* group = h->Get<ui::CanvasGroup>()) {
            // Gone at once, so the back key already speaks to the story screen.
            tween::KillTarget(&h->object());
            // An invisible group could still catch presses, so its input is switched off along
            // with its alpha.
            group->blocksRaycasts = false;
            group->interactable = false;
            group->alpha = 0;
        }
    if (storyUI) {
        storyUI->SetActive(true);
        if (auto* group = storyUI->Get<ui::CanvasGroup>()) {
            // The controls start from transparent on each entry, since a previous exit may have
            // left the group at another alpha.
            group->alpha = 0;
            group->blocksRaycasts = true;
            ui::Fade(group, 1, MoveSeconds);
        }
    }
    ShowStoryButtons(true);
    // The chapter is told last, when the mode flag, the controls and the track are already in
    // place for whatever it opens.
    RefreshTrack();
    chapter->OnEnterRepairView();
}

void StoryScreen::ExitRepairMode() {
    if (!repairMode_) return;
    repairMode_ = false;
    // The player may still be holding the build button when the mode ends, so the hold is let go
    // before the controls fade.
    if (buildButton) buildButton->Release();
    MoveFrame(false, true);
    if (HomeUI* h = home.get())
        if (auto* group = h->Get<ui::CanvasGroup>()) {
            group->blocksRaycasts = true;
            group->interactable = true;
            ui::Fade(group, 1, MoveSeconds);
        }
    if (storyUI)
        if (auto* group = storyUI->Get<ui::CanvasGroup>()) {
            // The controls stop taking presses at the start of the fade, while they are still
            // visible.
            group->blocksRaycasts = false;
            // The reference lets the callback notice that the controls were destroyed during the
            // fade. The mode is checked again there too, because re-entering repair mode within
            // those 0.35 s must not end with the controls switched off.
            Ref<Object> ui(storyUI);
            ui::Fade(group, 0, MoveSeconds).OnComplete([ui, this] {
                if (ui && !repairMode_) ui->SetActive(false);
            });
        }
    if (loader) loader->OnBackToStoryHome();
}

// Hides the button row first, which also releases the build button. With a coordinator present the
// rest of the way home is its decision; without one the screen leaves repair mode directly.
void StoryScreen::BackAction() {
    ShowStoryButtons(false);
    if (StoryController* c = StoryController::Instance())
        c->OnBackHome();
    else
        ExitRepairMode();
}

// Shows or hides the build button's row. Showing activates the object before fading in, while
// hiding deactivates it only after the fade out, so the row stays visible for the whole animation.
void StoryScreen::ShowStoryButtons(bool show) {
    if (!storyButtons) return;
    if (!show && buildButton) buildButton->Release();
    auto* group = storyButtons->Get<ui::CanvasGroup>();
    // Without a canvas group there is nothing to fade, so the row switches at once.
    if (!group) {
        storyButtons->SetActive(show);
        return;
    }
    // Stops an unfinished fade in the other direction; a leftover fade out would otherwise reach
    // its callback and deactivate a row that was just shown again.
    tween::KillTarget(storyButtons);
    if (show) {
        storyButtons->SetActive(true);
        group->blocksRaycasts = true;
        ui::Fade(group, 1, 0.2f);
    } else {
        // "Out": the row fades away and stops taking presses at once.
        group->blocksRaycasts = false;
        Ref<Object> row(storyButtons);
        ui::Fade(group, 0, 0.2f).OnComplete([row] {
            if (row) row->SetActive(false);
        });
    }
}

void StoryScreen::OnFrame() {
    // With nothing left to spend the screen goes home by itself.
    if (!repairMode_ || backScheduled_) return;
    // Checks the whole parent chain, so a row that is active itself but sits under hidden controls
    // does not count as shown. While a chapter has the row hidden, the automatic return does not
    // start.
    bool buttonShown = storyButtons && storyButtons->activeInHierarchy();
    if (StoryComponent::GetMaterial() <= 0 && buttonShown) {
        // Set before the routine starts, so the following frames do not each start another one
        // during the wait.
        backScheduled_ = true;
        StartRoutine(CoScheduledBack());
    }
}

engine::Routine StoryScreen::CoScheduledBack() {
    co_await engine::Wait(1.0f);
    // The player may have gone home by hand during the second of waiting, in which case a second
    // back action would be wrong. Hammers gained in that second do not cancel the return, as only
    // the mode is checked here.
    if (repairMode_) BackAction();
    backScheduled_ = false;
}

// Reuses the last popup while it is usable and builds a new one when it is gone, about to be
// destroyed or already hiding.
void StoryScreen::OpenNotEnoughHammers() {
    NotEnoughHammersPopup* popup = notEnough.get();
    if (!popup || popup->object().IsPendingDestroy() || popup->IsHiding()) {
        popup = BuildNotEnoughHammersPopup(nullptr, PopupOrder)->Get<NotEnoughHammersPopup>();
        // Added only when a popup is built; adding it on each opening would make one press start
        // the game several times on a reused popup.
        popup->continueEvent.Add([] {
            if (StageControl* stage = StageControl::Instance()) stage->StartGame();
        });
        notEnough = popup;
    }
    popup->Show();
}

// Builds a new popup for each call, fills it for the current chapter and only then shows it.
void StoryScreen::OpenWinPopup() {
    RepairController* chapter = loader ? loader->GetCurrentStory() : nullptr;
    if (!chapter) return;
    auto* popup = BuildWinStoryPopup(nullptr, PopupOrder)->Get<WinStoryPopup>();
    popup->Setup(StoryComponent::GetDecorData().indexCurrentStory, chapter->id);
    // The popup can outlive the chapter, so its close callback holds a reference that is checked
    // before the chapter is asked for its closing reward.
    Ref<RepairController> c(chapter);
    popup->closeEvent.Add([c] {
        if (c) c->DisplayDoneStoryReward();
    });
    winPopup = popup;
    popup->Show();
}

// Called through the loader's loaded event. A chapter without an asset clears the title, so the
// previous chapter's name does not stay on screen.
void StoryScreen::OnChapterLoaded(RepairController* chapter) {
    if (!chapter) return;
    const ChapterAsset* asset = ChapterAsset::Get(chapter->id);
    if (title) title->text = asset ? asset->title : "";
    RefreshTrack();
}

// Sets the fill and the chest markers straight from the chapter's numbers. With 8 items, 2 of them
// finished and thresholds 3 and 6, the fill is 0.25 and the three markers stand at 0.375, 0.75 and
// 1. An empty chapter returns early, which also avoids dividing by zero.
void StoryScreen::RefreshTrack() {
    RepairController* chapter = loader ? loader->GetCurrentStory() : nullptr;
    if (!chapter || !trackFill || chapter->repairs.empty()) return;
    float total = static_cast<float>(chapter->repairs.size());
    // FlyReward ties its fill animation to this same object; left running, it would overwrite the
    // value set below on the next frame.
    tween::KillTarget(&trackFill->object());
    trackFill->fillAmount = chapter->FinishedCount() / total;
    const std::vector<int>& need = chapter->config.requireForReward;
    for (std::size_t k = 0; k < trackMarkers.size(); ++k) {
        // The last marker stands at the end whatever the configuration says. An earlier marker
        // without a threshold goes there too, and the clamp keeps a threshold larger than the item
        // count from pushing its chest off the bar.
        float at = k + 1 == trackMarkers.size() ? 1.0f
                   : k < need.size()            ? std::clamp(need[k] / total, 0.0f, 1.0f)
                                                : 1.0f;
        // Equal minimum and maximum anchors pin the chest to one point of the bar, so it keeps its
        // place at any bar width.
        trackMarkers[k]->SetAnchors({at, 0.5f}, {at, 0.5f});
        trackMarkers[k]->SetAnchoredPosition({0, 0});
    }
}

// Turns a screen point into the flight layer's local coordinates, which the flying icons use as
// positions. A missing layer or a failed conversion gives the origin.
Vec2 StoryScreen::ScreenToFlights(Vec2 screen) const {
    auto* rt = flights ? flights->Get<ui::RectTransform>() : nullptr;
    if (!rt) return {};
    return rt->ScreenPointToLocal(screen).value_or(Vec2{});
}

// Sends a hammer icon from the build button to the item's button. If either end or the flight
// layer is missing, it returns before counting, so the started and landed counters stay matched.
void StoryScreen::FlyHammer(Repair* item) {
    if (!flights || !item || !item->button) return;
    auto* target = item->button->Get<ui::RectTransform>();
    auto* source = buildButton ? buildButton->Get<ui::RectTransform>() : nullptr;
    if (!target || !source) return;
    Vec2 from = ScreenToFlights(source->GetScreenRect().Center());
    Vec2 to = ScreenToFlights(target->GetScreenRect().Center());
    ui::Image* hammer = screen_kit::Icon(flights, "Hammer", "c_5", 80, from);
    ++flightsStarted_;
    Object* o = &hammer->object();
    // The control points bend the path out to the left and bring it in from the upper right. From
    // (0, -600) to (200, 100) they are (-140, -270) and (320, 320).
    Vec3 c1{from.x + (to.x - from.x) * 0.2f - 180, from.y + (to.y - from.y) * 0.3f + 120, 0};
    Vec3 c2{to.x + 120, to.y + 220, 0};
    Ref<Repair> ref(item);
    tween::MoveBezier(o, c1, c2, {to.x, to.y, 0}, FlightSeconds, true)
        .SetEase(Ease::InOutSine)
        .OnComplete([this, o, ref, to] {
            ++flightsLanded_;
            // The item may be destroyed while the hammer is in the air. The landing is still
            // counted and the burst still plays at the stored point; only the vibration and the
            // bump on the item's art are left out.
            if (Repair* r = ref.get()) {
                r->storyVibrate().Vibrate(0.1f, 0, 0.05f);
                if (r->art) {
                    Object* art = &r->art->object();
                    // Hammers can land faster than the 0.15 s bump lasts, so the previous bump is
                    // stopped before the art jumps to 1.06 and settles back to 1.
                    tween::KillTarget(art);
                    art->SetLocalScale(1.06f);
                    tween::Scale(art, 1.0f, 0.15f);
                }
            }
            ui::RectTransform* spot =
                ui::MakeRect(flights, "HammerBurst", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, to);
            auto* burst = spot->object().Add<ui::UIParticleBurst>();
            burst->settings.count = 6;
            burst->settings.colors = {Color::FromRGBA8(0xFFD54AFF), Color::FromRGBA8(0xFFFFFFFF)};
            burst->settings.lifetimeMin = 0.25f;
            burst->settings.lifetimeMax = 0.4f;
            burst->settings.sizeStart = 16;
            burst->destroyWhenDone = true;
            burst->Play();
            o->world().Destroy(o);
        });
}

// Flies a star from the item's button to a point on the track, then grows the fill to that point.
// The callback runs after both animations, 0.6 s plus 0.5 s, or at once when the flight cannot be
// made, so a caller waiting on it is not left hanging.
void StoryScreen::FlyReward(Repair* from, bool toEnd, std::function<void()> done) {
    RepairController* chapter = loader ? loader->GetCurrentStory() : nullptr;
    auto* source = from && from->button ? from->button->Get<ui::RectTransform>() : nullptr;
    if (!flights || !chapter || !track || !source) {
        if (done) done();
        return;
    }
    // At least 1, so a chapter without items does not divide by zero.
    float total = static_cast<float>(std::max<std::size_t>(1, chapter->repairs.size()));
    float at = toEnd ? 1.0f : chapter->FinishedCount() / total;
    Rect bar = track->GetScreenRect();
    Vec2 start = ScreenToFlights(source->GetScreenRect().Center());
    // Aims at the height's middle and the new fill's end: with 3 of 8 finished, a bar 400 wide on
    // screen is hit 150 from its left edge.
    Vec2 end = ScreenToFlights({bar.x + bar.w * at, bar.y + bar.h * 0.5f});
    ui::Image* star =
        screen_kit::Icon(flights, "RewardStar", "star", 90, start, Color::FromRGBA8(0xFFD54AFF));
    Object* o = &star->object();
    ui::Image* fill = trackFill;
    tween::MoveLocal(o, {end.x, end.y, 0}, 0.6f).SetEase(Ease::InOutSine).OnComplete([o, fill, at, done] {
        if (fill) {
            // Read at landing rather than at launch, so the growth continues from whatever the bar
            // shows by then.
            float from = fill->fillAmount;
            // The last argument ties the tween to the fill's object, which is how RefreshTrack can
            // stop it.
            tween::Value(
                from, at, 0.5f, [fill](float v) { fill->fillAmount = v; }, &fill->object())
                .OnComplete([done] {
                    if (done) done();
                });
        } else if (done) {
            done();
        }
        o->world().Destroy(o);
    });
}

// --- the screen -------------------------------------------------------------------------------------

StoryScreen* BuildStoryScreen(World& w, HomeUI* home) {
    World::BuildScope scope(w);
    Object* canvas = ui::MakeCanvas(w, "StoryCanvas", -1);
    canvas->Add<ui::CanvasGroup>();
    ui::Image* bg = ui::MakePanel(canvas, "Backdrop", {0, 0}, {1, 1}, pal::Night);
    bg->gradient = true;
    bg->gradientBottom = pal::NightDeep;
    bg->raycastTarget = false;

    ui::RectTransform* frame =
        ui::MakeRect(canvas, "Frame", {0.5f, 0.5f}, {0.5f, 0.5f}, kRoomSize, kHomePosition);
    // Stretched over the frame and 28 larger in each direction, so a 14 wide edge shows around the
    // room.
    ui::Image* border = ui::MakePanel(&frame->object(), "Border", {0, 0}, {1, 1}, pal::Cream, {28, 28});
    border->shape = ui::ImageShape::RoundedRect;
    border->cornerRadius = 36;
    border->raycastTarget = false;
    ui::RectTransform* holder = ui::MakeRect(&frame->object(), "Holder", {0, 0}, {1, 1});
    holder->sizeDelta = {0, 0};
    // Clips the chapter's room to the window. The border is a sibling of the holder, so it is not
    // cut off.
    holder->object().Add<ui::RectMask>();

    // Repair mode's controls.
    ui::RectTransform* storyUI = ui::MakeRect(canvas, "StoryUI", {0, 0}, {1, 1});
    storyUI->sizeDelta = {0, 0};
    storyUI->object().Add<ui::CanvasGroup>();
    // A 170 high bar anchored to the top edge and centred 85 below it, so its upper side meets the
    // screen's edge.
    ui::Image* bar = ui::MakePanel(&storyUI->object(), "TopBar", {0, 1}, {1, 1},
                                   pal::NightDeep.WithAlpha(0.85f), {0, 170}, {0, -85});
    ui::Button* back = screen_kit::IconButton(&bar->object(), "BackButton", "home", 120, {0, 0}, pal::Slate);
    back->Get<ui::RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
    back->Get<ui::RectTransform>()->SetAnchoredPosition({100, 0});
    screen_kit::Counter(&bar->object(), "Hammers", "c_5", {-170, 0}, 240, {1, 0.5f});
    ui::Text* title = screen_kit::Label(&bar->object(), "Title", "", 54, pal::Cream, {520, 90}, {-40, 0});

    ui::Image* trackBack = ui::MakePanel(&storyUI->object(), "Track", {0.5f, 1}, {0.5f, 1}, pal::NightDeep,
                                         {760, 34}, {0, -250});
    trackBack->shape = ui::ImageShape::RoundedRect;
    trackBack->cornerRadius = 17;
    trackBack->raycastTarget = false;
    ui::Image* trackFill = ui::MakePanel(&trackBack->object(), "Fill", {0, 0}, {1, 1}, pal::Orange);
    trackFill->shape = ui::ImageShape::RoundedRect;
    trackFill->cornerRadius = 17;
    trackFill->fillAmount = 0;
    trackFill->raycastTarget = false;
    std::vector<ui::RectTransform*> markers;
    const char* chests[] = {"chest_1", "chest_2", "chest_3"};
    for (int k = 0; k < 3; ++k) {
        // The markers start in the middle of the bar; RefreshTrack moves them once a chapter is
        // known.
        ui::RectTransform* m =
            ui::MakeRect(&trackBack->object(), std::string("Chest") + std::to_string(k + 1), {0.5f, 0.5f},
                         {0.5f, 0.5f}, {96, 96});
        screen_kit::Icon(&m->object(), "Icon", chests[k], k == 2 ? 110 : 90, {0, 0});
        markers.push_back(m);
    }

    ui::RectTransform* buttons =
        ui::MakeRect(&storyUI->object(), "Buttons", {0, 0}, {1, 0}, {0, 300}, {0, 190});
    buttons->object().Add<ui::CanvasGroup>();
    ui::Button* build = screen_kit::TextButton(&buttons->object(), "BuildButton", "Hold to build", {620, 180},
                                               {60, 0}, pal::Green);
    ui::Image* buildFill = ui::MakePanel(&build->object(), "Fill", {0, 0}, {1, 1}, Color(1, 1, 1, 0.3f));
    buildFill->shape = ui::ImageShape::RoundedRect;
    buildFill->cornerRadius = 54;
    buildFill->fillAmount = 0;
    buildFill->raycastTarget = false;
    // Moves the fill behind the button's label and icon, which it would otherwise cover.
    buildFill->object().SetSiblingIndex(0);
    screen_kit::Icon(&build->object(), "Icon", "c_5", 120, {-250, 0});
    if (auto* label = build->object().Find("Label"))
        label->Get<ui::RectTransform>()->SetAnchoredPosition({50, 0});
    build->pressedScale = 0.97f;

    // Created after the frame and the controls, so the flying icons are drawn over both.
    ui::RectTransform* flights = ui::MakeRect(canvas, "Flights", {0, 0}, {1, 1});
    flights->sizeDelta = {0, 0};

    auto* screen = canvas->Add<StoryScreen>();
    screen->frame = frame;
    screen->holder = &holder->object();
    screen->storyUI = &storyUI->object();
    screen->storyButtons = &buttons->object();
    screen->flights = &flights->object();
    screen->title = title;
    screen->trackFill = trackFill;
    screen->track = trackBack->Get<ui::RectTransform>();
    screen->trackMarkers = markers;
    screen->home = home;
    screen_kit::OnClick(back, screen, &StoryScreen::BackAction);
    screen->closeButton = back;  // the back key presses it in repair mode

    auto* buildButton = build->object().Add<BuildButton>();
    buildButton->fillImage = buildFill;
    screen->buildButton = buildButton;

    canvas->Add<StoryTutorialController>();
    auto* loader = canvas->Add<StoryLoad>();
    loader->tfStory = &holder->object();
    screen->loader = loader;
    buildButton->storyLoad = loader;
    buildButton->onEmptyPress = [screen] { screen->OpenNotEnoughHammers(); };
    // The callbacks below are kept by the loader and can be called late, so they check this
    // reference instead of relying on the screen's pointer.
    Ref<StoryScreen> ref(screen);
    loader->hooks.hammerFlight = [ref](Repair* r) {
        if (ref) ref->FlyHammer(r);
    };
    // Unlike the other hooks, this one has a caller waiting for an answer, so the callback is run
    // even when the screen is gone.
    loader->hooks.rewardFlight = [ref](Repair* r, bool toEnd, std::function<void()> done) {
        if (ref)
            ref->FlyReward(r, toEnd, std::move(done));
        else if (done)
            done();
    };
    loader->hooks.showStoryButtons = [ref](bool show) {
        if (ref) ref->ShowStoryButtons(show);
    };
    loader->hooks.notEnoughHammers = [ref] {
        if (ref) ref->OpenNotEnoughHammers();
    };
    loader->hooks.winPopup = [ref] {
        if (ref) ref->OpenWinPopup();
    };
    loader->hooks.backHome = [ref] {
        if (ref) ref->BackAction();
    };
    // The players are built when the loader asks for one, not together with the screen.
    loader->conversationTemplate = [] {
        return BuildConversationPlayer(nullptr, StoryScreen::PopupOrder)->Get<ConversationPlayer>();
    };
    loader->introTemplate = [] {
        return BuildStoryIntroPopup(nullptr, StoryScreen::PopupOrder)->Get<StoryIntroPopup>();
    };
    loader->loaded.Add([ref](RepairController* c) {
        if (ref) ref->OnChapterLoaded(c);
    });

    auto* controller = canvas->Add<StoryController>();
    controller->screen = screen;

    // The room is the home screen's picture now: its own backdrop and hexagons give way.
    if (home) {
        for (const char* name : {"Background", "Hexes"})
            if (Object* o = home->object().Find(name)) o->SetActive(false);
    }
    // The screen starts in its home state; EnterRepairMode switches the controls on.
    storyUI->object().SetActive(false);
    return screen;
}
