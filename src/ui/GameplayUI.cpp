#include "ui/GameplayUI.h"

#include <cmath>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "puzzle/GameController.h"
#include "puzzle/LevelControl.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"

void GameplayUI::Setup() {
    if (engine::Object* backdrop = object().ChildCount() > 0 ? object().Child(0) : nullptr)
        if (auto* image = backdrop->Get<engine::ui::Image>()) image->raycastTarget = false;
    if (engine::Object* content = object().ChildCount() > 1 ? object().Child(1) : nullptr) content->SetActive(false);
}

void GameplayUI::Setup(int id, const LevelInformation* info) {
    levelIndex = id;
    levelInfo = info;
    StartGameAnim();
}

void GameplayUI::StartGameAnim() {
    if (GameController* game = GameController::Instance()) game->isGamePlaying = false;
    engine::tween::Kill(startTween_);
    engine::Ref<GameplayUI> self(this);
    // A tween on the HUD's own scale is the timer.
    startTween_ = engine::tween::Scale(&object(), 1.0f, 2.5f)
                      .SetTarget(&object())
                      .OnComplete([self] {
                          if (GameplayUI* hud = self.get()) hud->EndStartSequence();
                      })
                      .id();
}

void GameplayUI::EndStartSequence() {
    if (GameController* game = GameController::Instance()) game->isGamePlaying = true;
    Publish(GameEventType::OnGameStart, {MessageValue(Helper::GetCurrentLevel()), MessageValue::Reference(levelInfo)});
    if (LevelControl* level = LevelControl::Instance()) level->SetInteractOfTile(true);
}

void GameplayUI::BreakPiece(engine::Camera*, int, engine::Vec3 screenPos, int) {
    StartRoutine(CoFlyingPiece(screenPos));
}

// Stand-in for the flying piece until the HUD has its art: the same frames and the same flight
// time (a path at 175 canvas units a second, 100 pixels to the unit) towards the progress counter at
// the top of the screen, then the win check.
engine::Routine GameplayUI::CoFlyingPiece(engine::Vec3 screenPos) {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    const float width = static_cast<float>(engine::Screen::width());
    const float side = screenPos.x < width / 2 ? 100.0f : -100.0f;
    engine::Vec2 bend{screenPos.x + side, screenPos.y - 100.0f};
    engine::Vec2 counter{width / 2, 100.0f};
    float pixels = 200.0f + (counter - bend).Length();
    co_await engine::Wait(pixels / 100.0f / 175.0f);
    if (GameController* game = GameController::Instance()) game->RefreshUIAfterWinConditionUpdate();
}

void GameplayUI::ShowSettingInGame() {
    if (UIController* ui = UIController::Instance()) ui->ShowSettingUI();
}
