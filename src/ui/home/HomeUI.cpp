/*
 * Fills the home screen for the player's current level and passes button presses on to the stage,
 * the UI controller or the data store. Setup writes the texts; OnStart then loads the popup config
 * through ShowButton, which keeps it in config_ for ShowPopupFeature, so those two must run in
 * that order. The developer field has no number of its own behind it: StepField and LevelSkip both
 * parse its text.
 */
#include "ui/home/HomeUI.h"

#include <charconv>

#include "ads/AdsController.h"
#include "engine/core/Object.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "progress/store/PrefInfo.h"
#include "puzzle/levels/ConfigLoader.h"
#include "shell/Constants.h"
#include "shell/GameSetup.h"
#include "shell/Helper.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"

void HomeUI::Setup() {
    if (Helper::IsPostGame()) {
        PostLevel();
        if (levelText) levelText->text = "Challenge Level";
    } else if (levelText) {
        levelText->text = "Level " + std::to_string(Helper::GetCurrentLevel());
    }
    if (field) field->text = std::to_string(Helper::GetCurrentLevel());
    if (devControls) devControls->SetActive(GameSetup::Options().dev);
}

void HomeUI::PostLevel() {
    if (PrefInfo::IsPostLevelPopupShowed()) return;
    // Recorded before the notice is raised, so running Setup again cannot show it a second time.
    PrefInfo::PostLevelPopupShow();
    if (UIController* ui = UIController::Instance())
        ui->ShowNoti(OutOfContentTitle, OutOfContentText, nullptr);
}

void HomeUI::OnStart() {
    ShowButton();
    if (AdsController* ads = AdsController::Instance()) ads->ShowBannerAds();
    ShowPopupFeature();
}

// Reloads the config and applies it as a lower bound: with f_daily at 5, the daily button is
// hidden at level 4 and shown from 5 on. A feature set to PopupConfig::Never stays hidden, as no
// real level reaches INT_MAX.
void HomeUI::ShowButton() {
    config_ = ConfigLoader::LoadPopupConfig();
    int level = Helper::GetCurrentLevel();
    if (dailyReward) dailyReward->object().SetActive(level >= config_.f_daily);
    if (weeklyTask) weeklyTask->object().SetActive(level >= config_.f_weektask);
}

void HomeUI::ShowPopupFeature() {
    int level = Helper::GetCurrentLevel();
    engine::Prefs::SetInt(std::string(FeatureKey) + std::to_string(level), 1);
    // Equality, not "at least": the popup belongs to the opening level alone. If both features
    // open at the same level, only the daily reward pops up.
    if (level == config_.f_daily)
        DailyRewardShow();
    else if (level == config_.f_weektask)
        ShowWeeklyTask();
}

void HomeUI::Play() {
    if (StageControl* stage = StageControl::Instance()) stage->StartGame();
}

void HomeUI::DailyRewardShow() {
    if (UIController* ui = UIController::Instance()) ui->ShowDailyRewardUI();
}

void HomeUI::ShowWeeklyTask() {
    if (UIController* ui = UIController::Instance()) ui->ShowWeeklyRewardUI();
}

void HomeUI::Setting() {
    if (UIController* ui = UIController::Instance()) ui->ShowSettingUI();
}

void HomeUI::LevelSkip() {
    if (!field) return;
    const std::string& s = field->text;
    int level = 0;
    // Parsing stops at the first character that is not part of the number, so for "12a" it
    // succeeds but end falls short of the text's end. Empty text and numbers too large for an int
    // are reported through ec.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), level);
    // Only a whole level number moves the player; anything else is a typo, not level 0.
    if (ec != std::errc() || end != s.data() + s.size() || level < 1) {
        Helper::LogWarning("LevelSkip: '" + s + "' is not a level number");
        return;
    }
    DataControl* store = DataControl::Instance();
    if (!store) return;
    // Players see levels from 1 while the store counts from 0, so "12" is saved as index 11.
    store->SetLevelIndex(level - 1);
    store->SaveData();
    // Read back through Helper after the store has changed, so the label follows the saved level,
    // including a jump into post-game.
    if (levelText)
        levelText->text =
            Helper::IsPostGame() ? "Challenge Level" : "Level " + std::to_string(Helper::GetCurrentLevel());
}

void HomeUI::Add1000Coin() {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    store->AddResource(Constants::Item::COIN, 1000, true);
    store->AddResource(Constants::Item::DECOR_MATERIAL, 1000, true);
}

// Text that cannot be parsed leaves level at 0, and the result never drops below 1: "9" stepped by
// 10 gives "19", "1" stepped by -1 stays "1".
void HomeUI::StepField(int delta) {
    if (!field) return;
    int level = 0;
    std::from_chars(field->text.data(), field->text.data() + field->text.size(), level);
    field->text = std::to_string(std::max(1, level + delta));
}

void HomeUI::FieldDown() {
    StepField(-1);
}
void HomeUI::FieldUp() {
    StepField(1);
}
void HomeUI::FieldUpTen() {
    StepField(10);
}
