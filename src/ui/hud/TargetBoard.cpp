/*
 * Shows what the level still asks for. SetupBoardTarget copies the conditions, fills the icon
 * slots and hides everything; ShowInfo then reveals the parts one after another in a routine, and
 * SetProgress keeps the bar and the counts up to date. Set-up must come before the reveal, which
 * works from the copied conditions. All three passes over the conditions skip the score and number
 * the rest in order, which is what ties a count to its icon.
 */
#include "ui/hud/TargetBoard.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/time/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/levels/LevelInformation.h"
#include "puzzle/look/ColourSymbols.h"
#include "ui/kit/GameIcons.h"
#include "ui/widgets/ProgressSlider.h"

namespace {

engine::Color IconColor(const WinCondition& c) {
    if (c.target == LevelTarget::CollectColor)
        if (GameController* game = GameController::Instance())
            return game->MainColorOf(c.additionalRequirement);
    return engine::Color::White();
}

}  // namespace

void TargetBoard::SetupBoardTarget(const LevelInformation* info) {
    // A running CoShowInfo is in the middle of a loop over conditions_, so it must stop before the
    // vector is replaced; it would also switch icons back on after they are hidden below.
    StopAllRoutines();
    conditions_ = info ? info->condition : std::vector<WinCondition>{};
    hasScore_ = false;
    revealed_ = 0;
    std::size_t slot = 0;
    int firstGoal = 0;
    bool first = true;
    for (const WinCondition& c : conditions_) {
        if (first) firstGoal = GetRemainGoal(c, 0);
        first = false;
        // The score uses up no slot: with a score first and a colour second, the colour target
        // lands in slot 0.
        if (c.target == LevelTarget::Score) {
            hasScore_ = true;
            continue;
        }
        if (slot < targetIcon.size() && targetIcon[slot]) {
            targetIcon[slot]->shape = engine::ui::ImageShape::Icon;
            targetIcon[slot]->icon =
                c.target == LevelTarget::CollectColor
                    ? ColourSymbols::TargetIconFor(game_icons::TargetIcon(c.target), c.additionalRequirement)
                    : game_icons::TargetIcon(c.target);
            targetIcon[slot]->color = IconColor(c);
        }
        if (slot < targetText.size() && targetText[slot])
            targetText[slot]->text = std::to_string(GetRemainGoal(c, 0));
        ++slot;
    }
    if (progress) progress->SetProgress(0, firstGoal);
    for (engine::ui::Image* icon : targetIcon)
        if (icon) icon->object().SetActive(false);
    if (progressIcon) progressIcon->SetActive(false);
    if (progressBar) progressBar->object().SetActive(false);
    if (progressBarText) progressBarText->object().SetActive(false);
}

void TargetBoard::ShowInfo() {
    StopAllRoutines();
    StartRoutine(CoShowInfo());
}

engine::Routine TargetBoard::CoShowInfo() {
    // The second tween starts 0.1 s later, when the board may be gone; the Ref then gives null and
    // the shrink is skipped.
    engine::tween::Scale(&object(), 1.1f, 0.1f).OnComplete([self = engine::Ref<engine::Object>(&object())] {
        if (engine::Object* o = self.get()) engine::tween::Scale(o, 1.0f, 0.1f);
    });
    std::size_t slot = 0;
    for (const WinCondition& c : conditions_) {
        if (c.target == LevelTarget::Score) continue;
        if (slot >= targetIcon.size() || !targetIcon[slot]) break;
        engine::Object* icon = &targetIcon[slot++]->object();
        icon->SetActive(true);
        icon->SetLocalScale(0.0f);
        engine::tween::Scale(icon, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
        ++revealed_;
        // Icons appear one by one, each after the last has finished growing: three take 0.6 s
        // before the score row starts.
        co_await engine::Wait(0.2f);
    }
    if (!hasScore_) co_return;
    if (conditions_.size() == 1 && progressRow)
        if (auto* rt = progressRow->Get<engine::ui::RectTransform>())
            rt->SetAnchoredPosition({rt->anchoredPosition().x, 0});
    if (progressIcon) {
        progressIcon->SetActive(true);
        progressIcon->SetLocalScale(0.0f);
        engine::tween::Scale(progressIcon, 1.0f, 0.1f).SetEase(engine::Ease::OutBack);
    }
    if (progressBar) {
        progressBar->object().SetActive(true);
        progressBar->sizeDelta = {0, BarHeight};
        engine::ui::TweenSizeDelta(progressBar, {BarWidth, BarHeight}, 0.25f).SetEase(engine::Ease::OutBack);
        // As long as the width tween, so the number appears only on a bar of full size.
        co_await engine::Wait(0.25f);
    }
    if (progressBarText) progressBarText->object().SetActive(true);
}

void TargetBoard::SetProgress(int point, int goal) {
    if (progress) progress->SetProgress(std::max(point, 0), std::max(goal, 0));
    // The point and goal feed the bar alone; the counts come from the controller's live
    // conditions, so without a controller they stay as they are.
    if (GameController* game = GameController::Instance()) RefreshTargets(game->levelWinCondition);
}

void TargetBoard::RefreshTargets(const std::vector<std::pair<WinCondition, int>>& live) {
    std::size_t slot = 0;
    for (const auto& [c, value] : live) {
        if (c.target == LevelTarget::Score) continue;
        // Progress can pass the goal, and the count then stays at 0 instead of going negative.
        if (slot < targetText.size() && targetText[slot])
            targetText[slot]->text = std::to_string(std::max(0, GetRemainGoal(c, value)));
        ++slot;
    }
}
