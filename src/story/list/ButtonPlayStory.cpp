/*
 * Runs the home-screen button that leads into repair mode or to the chapter list. SetUp reads the
 * repair flags and the balance, then decides the progress, the badge and which of two child
 * objects shows. OnClick goes by that choice, so SetUp has to run again after repairs or balance
 * change. OpenList hands the list a callback that comes back through LoadNewStory when a new
 * chapter is started.
 */
#include "story/list/ButtonPlayStory.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "story/list/ListStoryPopup.h"
#include "story/repair/StoryLoad.h"
#include "story/screen/StoryScreen.h"
#include "tutorial/StoryButtonTutorial.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Buys greedily from the cheapest item up, on its own copy so the caller's order stays. With more
// than two items the two dearest are not counted: costs {5, 1, 3, 2} and balance 4 sort to 1, 2,
// 3, 5, pay for 1 and 2 and give 2, and a balance of 100 gives 2 as well.
int ButtonPlayStory::BadgeNumber(std::vector<int> costs, int balance) {
    int count = static_cast<int>(costs.size());
    if (count == 0) return 0;
    // One or two items are not sorted: only the first in item order counts, so {5, 1} with balance
    // 3 gives 0.
    if (count <= 2) return balance >= costs[0] ? 1 : 0;
    std::sort(costs.begin(), costs.end());
    int n = 0;
    while (n < count - 2 && balance >= costs[static_cast<std::size_t>(n)]) {
        balance -= costs[static_cast<std::size_t>(n)];
        ++n;
    }
    return std::min(n, MaxBadge);
}

void ButtonPlayStory::OnEnable() {
    RunInSlot(0, CoSetUp());
}

engine::Routine ButtonPlayStory::CoSetUp() {
    co_await engine::Wait(0.15f);
    SetUp();
}

void ButtonPlayStory::SetUp() {
    const StoryData& d = GetDecorData();
    int total = static_cast<int>(d.doneRepairs.size());
    int finished = static_cast<int>(std::count(d.doneRepairs.begin(), d.doneRepairs.end(), true));
    // Rebuilt on every call so that costs don't pile up, and kept in item order, which
    // BadgeNumber's short-list case depends on.
    requestValueRepairs.clear();
    for (int i = 0; i < total; ++i)
        if (!d.doneRepairs[static_cast<std::size_t>(i)])
            requestValueRepairs.push_back(storyConfig()->GetAmountStory(d.indexCurrentStory, i));
    // A chapter without items does not count as done; it shows "0/0" and an empty bar.
    bool allDone = total > 0 && finished == total;
    if (helpObject) helpObject->SetActive(!allDone);
    if (newStoryObject) newStoryObject->SetActive(allDone);
    // Reset first, so a finished chapter hides the badge left from an earlier call.
    badge_ = 0;
    if (!allDone) {
        if (txtDoneRepair) txtDoneRepair->text = std::to_string(finished) + "/" + std::to_string(total);
        if (progressBar) progressBar->fillAmount = total > 0 ? static_cast<float>(finished) / total : 0.0f;
        badge_ = BadgeNumber(requestValueRepairs, GetMaterial());
    }
    if (txtAmountCanRepair && badge_ > 0) txtAmountCanRepair->text = std::to_string(badge_);
    if (notify) notify->SetActive(badge_ > 0);
}

void ButtonPlayStory::OnClick() {
    // The help object's active flag doubles as the state: SetUp turns it off only when every item
    // is repaired.
    if (helpObject && !helpObject->activeSelf()) {
        OpenList();
        return;
    }
    if (StoryScreen* screen = StoryScreen::Instance()) screen->EnterRepairMode();
}

void ButtonPlayStory::OpenList() {
    ListStoryPopup* list = listStoryPopup.get();
    // A list that is being destroyed or is hiding is not reused; a new one is made in its place.
    if (!list || list->object().IsPendingDestroy() || list->IsHiding()) {
        list = listTemplate ? listTemplate()
                            : BuildListStoryPopup(nullptr, StoryScreen::PopupOrder)->Get<ListStoryPopup>();
        listStoryPopup = list;
    }
    if (!list) return;
    // The list keeps this callback, so it holds a Ref and tests it before calling back into the
    // button.
    Ref<ButtonPlayStory> self(this);
    list->currentAction = [self] {
        if (self) self->LoadNewStory();
    };
    list->Show();
}

void ButtonPlayStory::LoadNewStory() {
    // The listener receives this function and decides when to run it. Leaving repair mode first
    // makes the screen enter again with the chapter that CoHelp has already made current.
    loadNewStory.Invoke([] {
        if (StoryScreen* screen = StoryScreen::Instance()) {
            screen->ExitRepairMode();
            screen->EnterRepairMode();
        }
    });
}

ButtonPlayStory* BuildButtonPlayStory(Object* homeCanvas) {
    World::BuildScope scope;
    ui::Button* button = screen_kit::IconButton(homeCanvas, "ButtonPlayStory", "home", 170, {400, -160},
                                                pal::Orange, "Renovate");
    Object* o = &button->object();
    // Progress under the caption while items remain.
    ui::RectTransform* help = ui::MakeRect(o, "Help", {0.5f, 0.5f}, {0.5f, 0.5f}, {220, 60}, {0, -170});
    ui::Image* barBack = ui::MakePanel(&help->object(), "Bar", {0, 0.5f}, {1, 0.5f}, pal::NightDeep, {0, 30});
    barBack->shape = ui::ImageShape::RoundedRect;
    barBack->cornerRadius = 15;
    barBack->raycastTarget = false;
    ui::Image* fill = ui::MakePanel(&barBack->object(), "Fill", {0, 0}, {1, 1}, pal::Green);
    fill->shape = ui::ImageShape::RoundedRect;
    fill->cornerRadius = 15;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    ui::Text* done =
        screen_kit::Label(&help->object(), "Progress", "0/0", 30, pal::Cream, {200, 40}, {0, -38});
    ui::Image* fresh = ui::MakeImage(o, "NewStory", {190, 64}, {0, -160}, pal::Red);
    fresh->shape = ui::ImageShape::RoundedRect;
    fresh->cornerRadius = 32;
    fresh->raycastTarget = false;
    screen_kit::Label(&fresh->object(), "Text", "New room!", 32, pal::Cream, {180, 56});
    ui::Image* badge = ui::MakeImage(o, "Notify", {70, 70}, {62, 62}, pal::Red);
    badge->shape = ui::ImageShape::Circle;
    badge->outline = true;
    badge->outlineColor = pal::Cream;
    badge->outlineWidth = 5;
    badge->raycastTarget = false;
    ui::Text* amount = screen_kit::Label(&badge->object(), "Amount", "", 40, pal::Cream, {64, 60});

    auto* story = o->Add<ButtonPlayStory>();
    story->notify = &badge->object();
    story->txtAmountCanRepair = amount;
    story->progressBar = fill;
    story->txtDoneRepair = done;
    story->helpObject = &help->object();
    story->newStoryObject = &fresh->object();
    // Until the first SetUp the button shows the help object with "0/0", so an early press goes to
    // repair mode.
    fresh->object().SetActive(false);
    badge->object().SetActive(false);
    // The tutorial's press handler goes first: it must see the hand before the press enters the
    // story (repair mode hides it).
    AddStoryButtonTutorial(button);
    screen_kit::OnClick(button, story, &ButtonPlayStory::OnClick);
    return story;
}
