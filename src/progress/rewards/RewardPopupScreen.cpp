// The reward popup's screen: what is paid and the button that pays it.
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/rewards/RewardPopupUI.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

// Builds the popup with empty texts and an empty icon, which RewardPopupUI::Setup fills in later.
// The component is added last and receives pointers to the parts it will change.
Object* BuildRewardPopupUI(Object* parent, int sortOrder) {
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "RewardPopupUI", sortOrder, "REWARD");
    // Anchors are fractions of the parent: the panel takes the middle 80% of the width and 50% of
    // the height, so 800 by 1000 in a parent of 1000 by 2000.
    f.content->Get<ui::RectTransform>()->SetAnchors({0.1f, 0.25f}, {0.9f, 0.75f});
    ui::Text* title = screen_kit::RibbonTitle(f.content);
    // Shares the icon's centre; 320 against 240 leaves a ring 40 wide around it.
    ui::Image* glow = ui::MakeImage(f.content, "Glow", {320, 320}, {0, 230}, pal::Orange.WithAlpha(0.25f));
    glow->shape = ui::ImageShape::Circle;
    ui::Image* icon = screen_kit::Icon(f.content, "Icon", "", 240, {0, 230});
    // Centred 110 right of and 90 below the icon's centre, which puts it over the icon's lower
    // right corner.
    ui::Image* badge = ui::MakeImage(f.content, "Badge", {110, 110}, {110, 140}, pal::Green);
    badge->shape = ui::ImageShape::Circle;
    badge->outline = true;
    badge->outlineColor = pal::Cream;
    badge->outlineWidth = 6;
    ui::Text* number = screen_kit::Label(&badge->object(), "Number", "", 52, pal::Cream, {100, 90});
    ui::Text* name =
        screen_kit::Label(f.content, "ItemName", "", 64, pal::Ink, {-80, 90}, {0, 10}, {0, 0.5f}, {1, 0.5f});
    ui::Text* desc = screen_kit::Label(f.content, "Desc", "", 40, pal::Muted, {-120, 200}, {0, -150},
                                       {0, 0.5f}, {1, 0.5f});
    desc->bold = false;
    ui::Button* claim =
        screen_kit::BottomButton(f.content, "ClaimButton", "Claim", {420, 140}, 110, pal::Green);

    auto* popup = f.root->Add<RewardPopupUI>();
    popup->title = title;
    popup->itemName = name;
    popup->desc = desc;
    popup->number = number;
    popup->icon = icon;
    popup->closeButton = claim;
    // The button just closes the popup. When the reward is due on closing, payment relies on this
    // call through Popup reaching RewardPopupUI::Hide.
    screen_kit::OnClick(claim, static_cast<Popup*>(popup), &Popup::Hide);
    return f.root;
}
