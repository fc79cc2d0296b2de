// The home screen: the next level's number, the play button, the daily-reward and weekly-quest
// buttons (from the levels in "Json/PopupConfig"), the settings, and with --dev two developer
// controls (jump to a level, add 1000 coins and hammers).
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"
#include "ui/home/PopupConfig.h"

class HomeUI : public UICanvas {
  public:
    static constexpr const char* OutOfContentTitle = "OUT OF CONTENT";
    static constexpr const char* OutOfContentText =
        "Congratulations! You have cleared all level. Please wait for out new content in the future or play "
        "there "
        "levels again.";
    static constexpr const char* FeatureKey = "Feature";  // + level number

    engine::ui::Text* levelText = nullptr;
    engine::ui::RectTransform* beginCover = nullptr;
    engine::ui::Text* field = nullptr;  // the developer level jump's number
    engine::ui::Button* dailyReward = nullptr;
    engine::ui::Button* weeklyTask = nullptr;
    engine::ui::Button* playButton = nullptr;
    engine::ui::Button* settingButton = nullptr;
    engine::Object* devControls = nullptr;  // shown only with --dev

    // When created: the level text, and in post-game the out-of-content notice (once ever).
    void Setup() override;
    // When it first runs: feature buttons, the banner, and the feature of this very level.
    void OnStart() override;

    void Play();
    void DailyRewardShow();
    void ShowWeeklyTask();
    void Setting();
    void LevelSkip();
    void Add1000Coin();
    // Developer field steps.
    void FieldDown();
    void FieldUp();
    void FieldUpTen();

    void ShowButton();
    void ShowPopupFeature();
    void PostLevel();

    const PopupConfig& popupConfig() const { return config_; }

  private:
    void StepField(int delta);
    PopupConfig config_;
};
