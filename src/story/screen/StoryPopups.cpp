/*
 * Fills the chapter's win popup, raises the two story popups' events and plays the reward
 * animation. That animation runs only for a finished chapter with no reward recorded, then writes
 * the reward to the save data.
 */
#include "story/screen/StoryPopups.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "story/data/ChapterAsset.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

void NotEnoughHammersPopup::OnContinue() {
    continueEvent.Invoke();
    Hide();
}

// The index counts from 0, so 0 reads "Chapter 1"; without an asset the title and caption stay
// blank.
void WinStoryPopup::Setup(int chapterIndex, IDScene id) {
    const ChapterAsset* asset = ChapterAsset::Get(id);
    if (picture) {
        picture->chapter = asset;
        picture->repaired = true;
    }
    if (chapterText)
        chapterText->text =
            "Chapter " + std::to_string(chapterIndex + 1) + (asset ? ": " + asset->title : "");
    if (caption) caption->text = asset ? asset->sprite.iconWin : "";
}

void WinStoryPopup::Hide() {
    // A second call while hiding must not raise closeEvent again.
    if (IsHiding()) return;
    Popup::Hide();
    closeEvent.Invoke();
}

void DisplayAnimRewardWinStory::OnEnable() {
    StartRoutine(CoShow());
}

engine::Routine DisplayAnimRewardWinStory::CoShow() {
    co_await engine::Wait(0.1f);
    StoryData& d = GetDecorData();
    if (!d.IsCompleteAllRepair() || d.doneRepairs.empty() || d.currentReward != 0) co_return;
    shown_ = true;
    if (animator) {
        animator->Play("Show");
        co_await animator->WaitForEnd();
    }
    // Written after the animation; being nonzero, it makes the check above end later runs.
    d.currentReward = 3;
    SaveData(this);
}
