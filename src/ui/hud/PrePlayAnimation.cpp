/*
 * Fills and plays the level intro, then puts it away. Setup writes the title and one icon with its
 * goal per win condition, activates the object and plays the animator's state. The end of that
 * state reaches DoneAnimation through the listener that OnCreate adds, which leaves the object
 * hidden and rewound for the next Setup.
 */
#include "ui/hud/PrePlayAnimation.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/levels/LevelInformation.h"
#include "puzzle/look/ColourSymbols.h"
#include "shell/Helper.h"
#include "ui/kit/GameIcons.h"

void PrePlayAnimation::OnCreate() {
    if (!preAnimator) return;
    engine::Ref<PrePlayAnimation> self(this);
    // The listener holds a Ref instead of a bare this, so a state that ends after the intro is
    // gone finds null and does nothing.
    preAnimator->onStateEnd.Add([self](const std::string& state) {
        if (PrePlayAnimation* intro = self.get(); intro && state == IntroState) intro->DoneAnimation();
    });
}

void PrePlayAnimation::Setup(const LevelInformation* info) {
    if (levelText)
        levelText->text =
            Helper::IsPostGame() ? "CHALLENGE LEVEL" : "LEVEL " + std::to_string(Helper::GetCurrentLevel());
    // Every slot is cleared first; otherwise a level with fewer targets would still show the last
    // level's.
    for (engine::ui::Image* i : icon)
        if (i) i->object().SetActive(false);
    for (engine::ui::Text* t : targetText)
        if (t) t->text.clear();
    if (info) {
        for (std::size_t i = 0; i < info->condition.size() && i < icon.size(); ++i) {
            const WinCondition& c = info->condition[i];
            if (icon[i]) {
                icon[i]->object().SetActive(true);
                icon[i]->shape = engine::ui::ImageShape::Icon;
                icon[i]->icon = c.target == LevelTarget::CollectColor
                                    ? ColourSymbols::TargetIconFor(game_icons::TargetIcon(c.target),
                                                                   c.additionalRequirement)
                                    : game_icons::TargetIcon(c.target);
                GameController* game = GameController::Instance();
                icon[i]->color = c.target == LevelTarget::CollectColor && game
                                     ? game->MainColorOf(c.additionalRequirement)
                                     : engine::Color::White();
            }
            // With progress 0 the remaining amount is the whole goal.
            if (i < targetText.size() && targetText[i])
                targetText[i]->text = std::to_string(GetRemainGoal(c, 0));
        }
    }
    // DoneAnimation left the object inactive and its alpha at 0, so both are restored before
    // playing.
    object().SetActive(true);
    if (preboard) preboard->alpha = 1;
    if (preAnimator) preAnimator->Play(IntroState);
}

void PrePlayAnimation::DoneAnimation() {
    // Rewound: the next level's intro starts from its first frame.
    if (preAnimator) preAnimator->Stop();
    if (preboard) preboard->alpha = 0;
    object().SetActive(false);
}
