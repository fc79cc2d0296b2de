/*
 * Decides on arrival whether the home screen moves into repair mode, and handles the way back out.
 * OnStart connects the story button to the loader and starts CoEnter, which needs hammers and a
 * loaded chapter before it acts.
 */
#include "story/screen/StoryController.h"

#include "story/list/ButtonPlayStory.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryLoad.h"
#include "story/screen/StoryScreen.h"

void StoryController::OnStart() {
    // The story button's new-chapter event loads the chapter, then re-enters the story screen.
    if (storyButton && screen && screen->loader) {
        // The handler outlives this call, so it holds a Ref and checks it each time the event is
        // raised.
        engine::Ref<StoryLoad> loader(screen->loader);
        storyButton->loadNewStory.Add([loader](std::function<void()> changeState) {
            if (StoryLoad* l = loader.get()) l->LoadNewStory(changeState);
        });
    }
    StartRoutine(CoEnter());
}

engine::Routine StoryController::CoEnter() {
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
    // With no hammers, or no store to ask, the routine ends and the player stays on the home
    // screen.
    if (GetMaterial() <= 0) co_return;
    co_await engine::WaitUntil(
        [this] { return screen && screen->loader && screen->loader->GetCurrentStory(); });
    // A finished chapter has nothing to spend hammers on, so the chapter list is offered instead.
    if (screen->loader->GetCurrentStory()->IsComplete())
        OnBackHome();
    else
        OnStartStoryMode();
}

void StoryController::OnStartStoryMode() {
    ButtonPlayStory* button = storyButton ? storyButton : ButtonPlayStory::Instance();
    if (button) {
        button->SetUp();
        button->OnClick();
    } else if (screen) {
        screen->EnterRepairMode();
    }
}

void StoryController::OnBackHome() {
    if (screen) screen->ExitRepairMode();
    RepairController* chapter = screen && screen->loader ? screen->loader->GetCurrentStory() : nullptr;
    ButtonPlayStory* button = storyButton ? storyButton : ButtonPlayStory::Instance();
    if (button) button->SetUp();
    // An unfinished chapter only gets its button refreshed.
    if (chapter && chapter->IsComplete() && button) button->OpenList();
}

bool StoryController::IsInStoryMode() const {
    return screen && screen->repairMode();
}
