// The renovated room's win popup: the room repaired, its chapter and caption, Collect.
#include "story/screen/StoryPopups.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Lays out the win popup with blank texts and no chapter in the picture; WinStoryPopup::Setup must
// fill them in before it is shown. The returned root carries both the popup and the reward
// animation component.
Object* BuildWinStoryPopup(Object* parent, int sortOrder) {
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
        screen_kit::BottomButton(f.content, "CollectButton", "Collect", {380, 130}, 100, pal::Green);
    auto* popup = f.root->Add<WinStoryPopup>();
    popup->picture = art;
    popup->chapterText = chapter;
    popup->caption = caption;
    // The button is bound through the base class, but Hide is virtual, so a press runs
    // WinStoryPopup::Hide and raises closeEvent.
    screen_kit::OnClick(collect, static_cast<Popup*>(popup), &Popup::Hide);
    auto* anim = f.root->Add<DisplayAnimRewardWinStory>();
    anim->animator = f.content->Add<Animator>();
    // The state's name must match the one DisplayAnimRewardWinStory::CoShow plays. Its 0.6 s
    // length is what that routine waits for before it records the reward.
    anim->animator->AddState("Show", 0.6f);
    return f.root;
}
