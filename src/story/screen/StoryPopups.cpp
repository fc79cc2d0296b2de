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
    d.currentReward = 3;
    SaveData(this);
}

namespace {

ui::Button* CloseButton(Object* content, Popup* popup) {
    ui::Button* close = screen_kit::IconButton(content, "CloseButton", "close", 110, {0, 0}, pal::Red);
    close->Get<ui::RectTransform>()->SetAnchors({1, 1}, {1, 1});
    close->Get<ui::RectTransform>()->SetAnchoredPosition({-30, -30});
    screen_kit::OnClick(close, popup, &Popup::Hide);
    return close;
}

}  // namespace

NotEnoughHammersPopup* BuildNotEnoughHammersPopup(Object* parent, int sortOrder) {
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "NotEnoughHammersPopup", sortOrder, "NOT ENOUGH");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.1f, 0.34f}, {0.9f, 0.66f});
    screen_kit::RibbonTitle(f.content);
    screen_kit::Icon(f.content, "Hammers", "c_5", 170, {0, 110});
    ui::Text* text =
        screen_kit::Label(f.content, "Description", "You need more hammers. Win a level to earn them!", 42,
                          pal::Ink, {-100, 130}, {0, -40}, {0, 0.5f}, {1, 0.5f});
    text->bold = false;
    ui::Button* play =
        screen_kit::TextButton(f.content, "PlayButton", "Play", {340, 130}, {0, 0}, pal::Green);
    play->Get<ui::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    play->Get<ui::RectTransform>()->SetAnchoredPosition({0, 100});
    auto* popup = f.root->Add<NotEnoughHammersPopup>();
    CloseButton(f.content, popup);
    screen_kit::OnClick(play, popup, &NotEnoughHammersPopup::OnContinue);
    return popup;
}

WinStoryPopup* BuildWinStoryPopup(Object* parent, int sortOrder) {
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "WinStoryPopup", sortOrder, "ROOM RENOVATED");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.06f, 0.2f}, {0.94f, 0.8f});
    screen_kit::RibbonTitle(f.content);
    ui::RectTransform* pic =
        ui::MakeRect(f.content, "Picture", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 700}, {0, 120});
    auto* art = pic->object().Add<StoryRoomArt>();
    art->withItems = true;
    art->repaired = true;
    ui::Text* chapter = screen_kit::Label(f.content, "Chapter", "", 56, pal::Ink, {820, 80}, {0, -300});
    ui::Text* caption = screen_kit::Label(f.content, "Caption", "", 40, pal::Muted, {820, 110}, {0, -390});
    caption->bold = false;
    ui::Button* collect =
        screen_kit::TextButton(f.content, "CollectButton", "Collect", {380, 130}, {0, 0}, pal::Green);
    collect->Get<ui::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    collect->Get<ui::RectTransform>()->SetAnchoredPosition({0, 100});
    auto* popup = f.root->Add<WinStoryPopup>();
    popup->picture = art;
    popup->chapterText = chapter;
    popup->caption = caption;
    screen_kit::OnClick(collect, static_cast<Popup*>(popup), &Popup::Hide);
    auto* anim = f.root->Add<DisplayAnimRewardWinStory>();
    anim->animator = f.content->Add<Animator>();
    anim->animator->AddState("Show", 0.6f);
    return popup;
}
