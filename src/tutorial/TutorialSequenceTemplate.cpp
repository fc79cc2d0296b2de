// The booster lessons' canvas: one state per step, each with its line; the focus step with its
// dimmed overlay and the three booster buttons laid out as the HUD's bar lays out its own.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/present/StateMachine.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/UIController.h"
#include "tutorial/HammerStep3.h"
#include "tutorial/HandStep3.h"
#include "tutorial/PlaceStep.h"
#include "tutorial/TutorialSequence.h"
#include "tutorial/TutorialStep.h"
#include "tutorial/TutorialUIFocus.h"
#include "ui/hud/GameplayUI.h"
#include "ui/kit/GameIcons.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

constexpr int kSortOrder = 15;  // over the HUD (10) and its booster tab (11), under the end screen (20)

// The HUD bar's slots: x of each button and the bar's height above the bottom edge.
constexpr float kSlotX[3] = {-300, 0, 300};
constexpr float kSlotY = 10;

// The lesson's line: a dark rounded band; where it sits depends on what the step leaves visible.
void Caption(Object* state, const std::string& text, Vec2 anchor, float y) {
    if (text.empty()) return;
    ui::Image* band = ui::MakeImage(state, "Caption", {940, 170}, {0, y}, pal::NightDeep.WithAlpha(0.9f));
    band->Get<ui::RectTransform>()->SetAnchors(anchor, anchor);
    band->Get<ui::RectTransform>()->SetAnchoredPosition({0, y});
    band->shape = ui::ImageShape::RoundedRect;
    band->cornerRadius = 40;
    band->outline = true;
    band->outlineColor = pal::Orange;
    band->outlineWidth = 5;
    band->raycastTarget = false;
    ui::Text* line = screen_kit::Label(&band->object(), "Text", text, 46, pal::Cream, {880, 150});
    line->bold = false;
    line->effect = ui::TextEffect::Shadow;
}

ui::Button* FocusButton(Object* bar, const char* name, int booster) {
    ui::Button* slot = ui::MakeButton(bar, name, {190, 190}, {kSlotX[booster], kSlotY}, pal::Cream, "", 95);
    auto* face = slot->Get<ui::Image>();
    face->shape = ui::ImageShape::Circle;
    face->outline = true;
    face->outlineColor = pal::Orange;
    face->outlineWidth = 10;
    screen_kit::Icon(&slot->object(), "Icon", TutorialStep::BoosterKey(booster), 130, {0, 8});
    return slot;
}

void BuildFocus(Object* state, const TutorialStep& step) {
    // Everything under the overlay is dimmed and out of reach.
    ui::MakePanel(state, "Dim", {0, 0}, {1, 1}, Color(0.02f, 0.03f, 0.08f, 0.72f));
    ui::RectTransform* bar =
        ui::MakeRect(state, "Bar", {0.5f, 0}, {0.5f, 0}, {960, 220}, {0, GameplayUI::BoosterIn});
    auto* focus = state->Add<TutorialUIFocus>();
    focus->focus = step.booster;
    focus->hammerBtn = FocusButton(&bar->object(), "HammerFocus", TutorialStep::Hammer);
    focus->swapBtn = FocusButton(&bar->object(), "SwapFocus", TutorialStep::Swap);
    focus->rerollBtn = FocusButton(&bar->object(), "RerollFocus", TutorialStep::Reroll);
    ui::Image* hand =
        screen_kit::Icon(&bar->object(), "Hand", "play", 120, {0, TutorialUIFocus::HandRest}, pal::Cream);
    hand->raycastTarget = false;
    hand->object().SetLocalEulerAngles({0, 0, -90});
    focus->hand = &hand->object();
    screen_kit::OnClick(focus->hammerBtn, focus, &TutorialUIFocus::HammerBooster);
    screen_kit::OnClick(focus->swapBtn, focus, &TutorialUIFocus::HandBooster);
    screen_kit::OnClick(focus->rerollBtn, focus, &TutorialUIFocus::SwapBooster);
    Caption(state, step.text, {0.5f, 0}, 640);
}

}  // namespace

TutorialSequence* BuildTutorialSequence(World& world, const std::vector<TutorialStep>& steps) {
    UIController* ui = UIController::Instance();
    if (steps.empty() || !ui) return nullptr;
    screen_icons::Register();
    game_icons::Register();
    World::BuildScope scope(world);
    Object* root = ui::MakeCanvas(world, "TutorialSequence", kSortOrder, {1080, 1920}, ui->Root());
    auto* sequence = root->Add<TutorialSequence>();
    Object* states = &ui::MakeRect(root, "Steps", {0, 0}, {1, 1})->object();
    sequence->mStateMachine = states->Add<StateMachine>();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TutorialStep& step = steps[i];
        Object* state = &ui::MakeRect(states, "Step" + std::to_string(i), {0, 0}, {1, 1})->object();
        switch (step.kind) {
            case TutorialStep::Kind::Focus:
                BuildFocus(state, step);
                break;
            case TutorialStep::Kind::HammerStep3:
                state->Add<HammerStep3>();
                // The bars are away while the hammer waits: the line goes to the top.
                Caption(state, step.text, {0.5f, 1}, -200);
                break;
            case TutorialStep::Kind::HandStep3:
                state->Add<HandStep3>();
                Caption(state, step.text, {0.5f, 1}, -200);
                break;
            case TutorialStep::Kind::Place:
                state->Add<PlaceStep>();
                Caption(state, step.text, {0.5f, 1}, -430);
                break;
        }
        state->SetActive(false);
    }
    return sequence;
}
