// The chest and reward screen: the chest waiting to be tapped, then the items it held.
#include <cmath>

#include "engine/core/Object.h"
#include "engine/present/StateMachine.h"
#include "engine/ui/CanvasGroup.h"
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

namespace {

// Caps how many different items screens are built, not how long a reward list may be. A longer
// list lands on the six-slot screen, which shows its first six items.
constexpr int kMaxItems = 6;

// Slot centres for k items: rows of up to three, centred.
Vec2 SlotPosition(int index, int count) {
    // Rounds up, so 4 items take (4 + 2) / 3 = 2 rows. Item 3 then sits alone in row 1: inRow is 1
    // and col 0, which gives x = 0 and y = (0.5 - 1) * 330 + 60 = -105, centred under a first row
    // at x = -290, 0 and 290, y = 225.
    int rows = (count + 2) / 3;
    int row = index / 3;
    int inRow = std::min(3, count - row * 3);
    int col = index % 3;
    float x = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) * 0.5f) * 290.0f;
    float y = ((static_cast<float>(rows) - 1) * 0.5f - static_cast<float>(row)) * 330.0f + 60.0f;
    return {x, y};
}

RewardUIScreen* ItemsScreen(Object* states, int count, RewardUI* owner) {
    ui::RectTransform* screen = ui::MakeRect(states, "Items" + std::to_string(count), {0, 0}, {1, 1});
    screen_kit::Label(&screen->object(), "Title", "REWARDS", 90, pal::Orange, {900, 140}, {0, 560});
    auto* list = screen->object().Add<RewardUIScreen>();
    for (int i = 0; i < count; ++i) {
        ui::Image* plate = ui::MakeImage(&screen->object(), "Slot" + std::to_string(i), {250, 300},
                                         SlotPosition(i, count), pal::Cream);
        plate->shape = ui::ImageShape::RoundedRect;
        plate->cornerRadius = 36;
        ui::Image* icon = screen_kit::Icon(&plate->object(), "Icon", "", 170, {0, 40});
        ui::Text* value =
            screen_kit::Label(&plate->object(), "Value", "", 52, pal::Ink, {230, 70}, {0, -100});
        // Elements are pushed in slot order because Fill pairs slot i with item i. Icon and value
        // stay blank until then.
        auto* element = plate->object().Add<RewardUIElement>();
        element->itemSprite = icon;
        element->value = value;
        list->rewardUIElement.push_back(element);
    }
    // RewardUI::CloseControl finds this button by the name "CollectButton", so the two must change
    // together.
    ui::Button* collect =
        screen_kit::BottomButton(&screen->object(), "CollectButton", "Collect", {420, 140}, 420, pal::Green);
    screen_kit::OnClick(collect, owner, &RewardUI::OnClickHide);
    screen->object().SetActive(false);  // the state machine shows one screen at a time
    return list;
}

// The chest rocks while it waits ("shake") and swells open ("open").
void PoseChest(Animator& a) {
    Object& o = a.object();
    float t = a.NormalizedTime();
    if (a.CurrentState() == "shake") {
        // One full swing fits in the first half of each cycle: +7 degrees at phase 0.125, -7 at
        // 0.375, back to 0 at 0.5. The chest then rests upright, and since the swing ends at zero
        // the cut causes no jump.
        float phase = std::fmod(t, 1.0f);
        o.SetLocalEulerAngles(
            {0, 0, 7.0f * std::sin(phase * 2.0f * kPi * 2.0f) * (phase < 0.5f ? 1.0f : 0.0f)});
        o.SetLocalScale(1.0f);
    } else if (a.CurrentState() == "open") {
        // The sine eases out: a third of the way in the scale is already 1.175, and it ends at
        // 1.35. The clamp holds it there if time runs on.
        float u = Clamp01(t);
        // A tap can land in mid-swing, so the tilt left by "shake" is cleared.
        o.SetLocalEulerAngles({0, 0, 0});
        o.SetLocalScale(1.0f + 0.35f * std::sin(u * kPi * 0.5f));
    }
}

}  // namespace

Object* BuildRewardUI(Object* parent, int sortOrder) {
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "RewardUI", sortOrder, "", true);
    if (auto* backdrop = f.backdrop->Get<ui::Image>()) backdrop->color = pal::NightDeep.WithAlpha(0.92f);
    // Full screen: the content is the whole canvas, drawn by its states.
    f.content->Get<ui::RectTransform>()->Stretch();
    if (auto* panel = f.content->Get<ui::Image>()) {
        panel->color = Color(0, 0, 0, 0);
        panel->gradient = false;
        panel->outline = false;
    }
    if (Object* oldTitle = f.content->Find("Title")) oldTitle->SetActive(false);

    auto* screen = f.root->Add<RewardUI>();
    ui::RectTransform* statesRect = ui::MakeRect(f.content, "States", {0, 0}, {1, 1});
    auto* states = statesRect->object().Add<StateMachine>();

    // The chest has to be the first child of "States": RewardUI counts it as state 0 and the items
    // screens from 1.
    ui::RectTransform* chestState = ui::MakeRect(&statesRect->object(), "Chest", {0, 0}, {1, 1});
    ui::Button* chest =
        ui::MakeButton(&chestState->object(), "ChestButton", {520, 520}, {0, 80}, Color::White(), "", 0);
    ui::Image* skin = chest->Get<ui::Image>();
    skin->shape = ui::ImageShape::Icon;
    skin->icon = "chest_1";
    auto* animator = chest->object().Add<Animator>();
    animator->AddState("shake", 1.0f, true);
    // The swelling takes half of OpenSeconds, 1 s of 2 s, so the open chest stays in view before
    // CoOpen moves on to the items.
    animator->AddState("open", RewardUI::OpenSeconds * 0.5f);
    animator->visual = PoseChest;
    screen_kit::Label(&chestState->object(), "Hint", "Tap to open", 60, pal::Cream, {800, 100}, {0, -300});
    screen_kit::OnClick(chest, screen, &RewardUI::OnClickShow);

    // Counts must rise from 1 without gaps, since RewardUI takes _screens[k] to have k + 1 slots
    // and to be state k + 1.
    for (int count = 1; count <= kMaxItems; ++count)
        screen->_screens.push_back(ItemsScreen(&statesRect->object(), count, screen));

    screen->states = states;
    screen->_chest = animator;
    screen->chestSkin = skin;
    return f.root;
}
