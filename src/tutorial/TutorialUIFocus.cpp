#include "tutorial/TutorialUIFocus.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "puzzle/board/GameController.h"
#include "puzzle/boosters/Booster.h"
#include "puzzle/boosters/BoosterControl.h"
#include "shell/UIController.h"
#include "tutorial/TutorialSequence.h"
#include "tutorial/TutorialStep.h"
#include "ui/hud/BoosterButton.h"
#include "ui/hud/GameplayUI.h"

namespace {

Booster* HudBooster(int i) {
    UIController* ui = UIController::Instance();
    GameplayUI* hud = ui ? ui->gameplayUI.get() : nullptr;
    if (!hud || !hud->boosterControl) return nullptr;
    const auto& buttons = hud->boosterControl->boosterButtons;
    if (i < 0 || i >= static_cast<int>(buttons.size()) || !buttons[static_cast<std::size_t>(i)])
        return nullptr;
    return buttons[static_cast<std::size_t>(i)]->booster;
}

}  // namespace

void TutorialUIFocus::OnEnable() {
    Setup(focus);
    Show();
}

void TutorialUIFocus::Setup(int value) {
    focus = value;
    engine::ui::Button* buttons[3] = {hammerBtn, swapBtn, rerollBtn};
    for (int i = 0; i < 3; ++i) {
        boosters[i] = HudBooster(i);
        if (buttons[i]) buttons[i]->object().SetActive(i == focus);
    }
    engine::ui::Button* shown = focus >= 0 && focus < 3 ? buttons[focus] : nullptr;
    if (!hand || !shown) return;
    hand->SetParent(&shown->object());
    hand->SetActive(true);
    auto* rect = hand->Get<engine::ui::RectTransform>();
    if (!rect) return;
    // Over the button, pointing down at it, bobbing.
    rect->SetAnchoredPosition({0, HandRest});
    world().tweens().Kill(bobTween_);
    bobTween_ = engine::ui::TweenAnchoredPosition(rect, {0, HandRest - HandBob}, 0.45f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .id();
}

void TutorialUIFocus::Show() {
    // The step's own order is the state machine's; only what it holds moves: the hand over all.
    object().SetActive(true);
    if (hand) hand->SetAsLastSibling();
}

void TutorialUIFocus::Hide() {
    world().tweens().Kill(bobTween_);
    TutorialSequence* sequence = object().GetInParent<TutorialSequence>();
    // The focus is a step of its lesson: putting it away shows the next step.
    if (!sequence || !sequence->Next()) object().SetActive(false);
}

void TutorialUIFocus::HammerBooster() {
    Use(TutorialStep::Hammer);
}

void TutorialUIFocus::HandBooster() {
    Use(TutorialStep::Swap);
}

void TutorialUIFocus::SwapBooster() {
    Use(TutorialStep::Reroll);
}

void TutorialUIFocus::Use(int i) {
    if (i != focus) return;
    GameController* game = GameController::Instance();
    // Play stopped under a popup: the press waits for play, as the HUD's own button would.
    if (game && !game->isGamePlaying) return;
    Booster* booster = boosters[i] ? boosters[i] : HudBooster(i);
    if (!game || !booster || !booster->CanAfford()) {
        // Neither one held nor the coins for one (the unlock gift was spent elsewhere): the lesson
        // cannot be played, and it ends rather than hold the player under its overlay.
        engine::Log::Warning(std::string("booster lesson: no ") + TutorialStep::BoosterName(i) +
                             " to use; the lesson ends");
        if (TutorialSequence* sequence = object().GetInParent<TutorialSequence>()) sequence->DestroyThis();
        return;
    }
    booster->Trigger();
    Hide();
}
