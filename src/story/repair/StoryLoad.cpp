/*
 * Turns the saved story progress into a live chapter. On creation the saved record is fitted to
 * the configuration; on start, or when the story button asks for it, the chapter at the saved
 * index is built or reused, its item lists are filled, and listeners receive the result. The
 * playing calls at the end are passed on to the current chapter and do nothing while there is
 * none.
 */
#include "story/repair/StoryLoad.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "story/data/ChapterAsset.h"
#include "story/repair/ChapterBuilder.h"
#include "story/repair/Repair.h"
#include "tracking/TrackingController.h"

void StoryLoad::OnCreate() {
    startEvent.Invoke();
    HandleDataStory();
}

void StoryLoad::OnStart() {
    if (!current_) LoadCurrentStory(nullptr);
}

void StoryLoad::HandleDataStory() {
    StoryData& d = GetDecorData();
    // The list only grows: with 5 configured chapters and 3 saved records, two empty ones are
    // appended. The saved index is still checked against the size below, since it may lie outside
    // the list.
    while (static_cast<int>(d.doneStories.size()) < storyConfig()->ChapterCount())
        d.doneStories.push_back({});
    int index = d.indexCurrentStory;
    if (index >= 0 && index < static_cast<int>(d.doneStories.size()) &&
        d.doneStories[static_cast<std::size_t>(index)].done)
        for (std::size_t i = 0; i < d.doneRepairs.size(); ++i) d.doneRepairs[i] = true;
    SaveData(this);
}

void StoryLoad::LoadCurrentStory(const std::function<void()>& completeIntro) {
    StoryData& d = GetDecorData();
    if (useNewData) d.SetNewStory();
    StoryConfigService* config = storyConfig();
    RepairController* chapter = current_.get();
    // A chapter that already matches the saved index is kept, and only its item lists, hooks and
    // set-up are redone below.
    if (!chapter || config->GetIndexStory(chapter->id) != d.indexCurrentStory) {
        // The saved lists belong to the chapter that was loaded: they go only when another chapter
        // was on screen. A first load of the run keeps them, or every start would lose the progress.
        if (chapter) {
            world().DestroyImmediate(&chapter->object());
            // Emptying this list is enough to send the load into the fresh branch below, which
            // also refills repairProgress.
            d.doneRepairs.clear();
        }
        current_ = nullptr;
        IDScene id = config->GetIdStory(d.indexCurrentStory);
        const ChapterAsset* asset = ChapterAsset::Get(id, &lastError_);
        engine::Object* holder = tfStory ? tfStory : &object();
        if (!asset) {
            engine::Log::Error("story: chapter " + std::to_string(d.indexCurrentStory) +
                               " cannot be loaded: " + lastError_);
            // Listeners hear of the failure as null. current_ is already null, so a later call
            // tries the load again.
            loaded.Invoke(nullptr);
            return;
        }
        chapter = BuildChapter(holder, *asset);
        current_ = chapter;
    }
    int count = static_cast<int>(chapter->repairs.size());
    if (!d.doneRepairs.empty()) {
        d.doneRepairs = chapter->GetNewListRepairs();
        d.repairProgress = chapter->GetNewListProgress();
        chapter->OnSetUpRepair();
    } else {
        d.doneRepairs.assign(static_cast<std::size_t>(count), false);
        d.repairProgress.assign(static_cast<std::size_t>(count), 0);
        chapter->OnSetUpFresh();
        TrackingController::DecorItemStartTracking(RepairController::ItemKey(d.indexCurrentStory, 0));
    }
    // The hooks are copied, so a change to the loader's own set reaches the chapter only at the
    // next load.
    chapter->hooks = hooks;
    chapter->introBeginGameplay = conversationTemplate;
    chapter->introBeginStory = introTemplate;
    chapter->OnSetUp(completeIntro);
    SaveData(this);
    loaded.Invoke(chapter);
}

void StoryLoad::OnPlayStoryGameplay() {
    if (RepairController* c = GetCurrentStory()) c->OnPlayStoryGameplay();
}

void StoryLoad::OnBackToStoryHome() {
    if (RepairController* c = GetCurrentStory()) c->OnBackToStoryHome();
}

void StoryLoad::OnIntroBeginGameplay() {
    if (RepairController* c = GetCurrentStory()) c->OnIntroBeginGameplay(nullptr);
}
