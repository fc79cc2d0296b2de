// The conversation's screen: the two portraits, the name plate and the line being told.
#include "story/talk/ConversationPlayer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "story/art/StoryArt.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Builds the text box along the lower part of the screen, with portraits and a name plate at its
// top edge, and hands the pieces to the player. The texts stay empty until
// ConversationPlayer::ShowLine and CoPlay fill them.
Object* BuildConversationPlayer(Object* parent, int sortOrder) {
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "ConversationPlayer", sortOrder, "", true);
    // A light dimming keeps the room visible behind the talk.
    if (auto* bd = f.backdrop->Get<ui::Image>()) bd->color.a = 0.35f;
    auto* rt = f.content->Get<ui::RectTransform>();
    rt->SetAnchors({0.04f, 0.05f}, {0.96f, 0.27f});
    f.content->Find("Title")->SetActive(false);
    // Both sides share one layout, mirrored: the anchor is the box's upper left or right corner
    // and the offset is 230 inwards.
    auto portrait = [&](const char* name, bool left) {
        ui::RectTransform* r =
            ui::MakeRect(f.content, name, left ? Vec2{0, 1} : Vec2{1, 1}, left ? Vec2{0, 1} : Vec2{1, 1},
                         {420, 420}, {left ? 230.0f : -230.0f, 190});
        auto* art = r->object().Add<PortraitArt>();
        r->object().SetSiblingIndex(0);  // behind the text box
        return art;
    };
    PortraitArt* left = portrait("LeftPeople", true);
    PortraitArt* right = portrait("RightPeople", false);
    // Starts on the left; ShowLine moves it to the speaker's corner with the same 220 offset.
    ui::Image* plate =
        ui::MakePanel(f.content, "NamePlate", {0, 1}, {0, 1}, pal::Orange, {320, 80}, {220, 0});
    plate->shape = ui::ImageShape::RoundedRect;
    plate->cornerRadius = 40;
    plate->raycastTarget = false;
    ui::Text* name = screen_kit::Label(&plate->object(), "Name", "", 44, pal::Cream, {300, 76});
    // Stretched over the box but 90 narrower and 110 lower, then moved down 20. That leaves 45 at
    // each side, 75 above for the name plate and 35 below.
    ui::Text* content =
        screen_kit::Label(f.content, "Content", "", 46, pal::Ink, {-90, -110}, {0, -20}, {0, 0}, {1, 1});
    content->bold = false;
    // The size must not change while the text grows letter by letter.
    content->bestFit = false;
    content->alignment = TextAnchor::UpperLeft;
    screen_kit::Label(f.content, "Hint", "Tap to continue", 30, pal::Muted, {400, 44}, {-230, 34}, {1, 0},
                      {1, 0});
    ui::Button* skip = screen_kit::TextButton(f.root, "Skip", "Skip", {220, 100}, {0, 0}, pal::Slate);
    skip->Get<ui::RectTransform>()->SetAnchors({1, 1}, {1, 1});
    skip->Get<ui::RectTransform>()->SetAnchoredPosition({-150, -260});
    auto* player = f.root->Add<ConversationPlayer>();
    player->leftPortrait = left;
    player->rightPortrait = right;
    player->nameText = name;
    player->contentText = content;
    player->nameLeft = &plate->object();
    player->skipButton = &skip->object();
    // Hide is virtual, so skipping runs the player's own version and with it the finish callback.
    screen_kit::OnClick(skip, static_cast<Popup*>(player), &Popup::Hide);
    // Both portraits stay hidden until ShowLine activates the speaker's.
    left->object().SetActive(false);
    right->object().SetActive(false);
    return f.root;
}
