/*
 * Shows the coming level and starts it through StageControl on a press.
 */
#include "ui/HomeUI.h"

#include "shell/Helper.h"
#include "shell/StageControl.h"

void HomeUI::OnStart() {
    Refresh();
    // Hooked here and not in Refresh, so refreshing again adds no second handler.
    if (playButton) playButton->onClick.Add([this] { OnPlay(); });
}

void HomeUI::Refresh() {
    if (!levelText) return;
    levelText->text = Helper::IsPostGame() ? "Challenge Level" : "Level " + std::to_string(Helper::GetCurrentLevel());
}

void HomeUI::OnPlay() {
    if (StageControl* stage = StageControl::Instance()) stage->StartGame();
}
