/*
 * Fills the popup from the chapter's asset, or with empty texts when there is none, and lets a tap
 * and the timeout end it through the same Hide.
 */
#include "story/talk/StoryIntroPopup.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "story/data/ChapterAsset.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

void StoryIntroPopup::Setup(IDScene chapter, std::function<void()> onComplete) {
    onComplete_ = std::move(onComplete);
    const ChapterAsset* asset = ChapterAsset::Get(chapter);
    if (picture) picture->chapter = asset;
    if (title) title->text = asset ? asset->title : "";
    if (line) line->text = asset ? asset->infor.OldDes : "";
}

void StoryIntroPopup::Show() {
    Popup::Show();
    StartRoutine(CoTimeout());
}

engine::Routine StoryIntroPopup::CoTimeout() {
    co_await engine::Wait(Seconds);
    Hide();
}

void StoryIntroPopup::OnClick(const PointerEvent&) {
    Hide();
}

void StoryIntroPopup::Hide() {
    if (IsHiding()) return;
    Popup::Hide();
    // The callback leaves the member before it is called, so one that calls Hide again finds
    // nothing to repeat, and one that calls Setup keeps the new callback it stores.
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
}
