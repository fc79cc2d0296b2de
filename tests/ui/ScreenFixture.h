// WidgetTest plus a stage and a UI controller whose screen templates are the real ones.
#pragma once

#include "progress/rewards/ProgressScreens.h"
#include "progress/rewards/RewardPopupUI.h"
#include "shell/ScreenTemplate.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "ui/WidgetFixture.h"
#include "ui/settings/SettingPopup.h"
#include "ui/widgets/NotificationPopup.h"

namespace ui_test {

// Extends the widget test world with a "Controllers" object that carries a UIController and a
// StageControl, and hands the controller a builder for each popup. Tests then open the real
// layouts through ui. A fixture that overrides SetUp has to call this one first, because ui and
// stage are null until it has run.
class ScreenTest : public WidgetTest {
  protected:
    void SetUp() override {
        // Has to come first: the next line already uses world.
        WidgetTest::SetUp();
        engine::Object* controllers = world->Create("Controllers");
        ui = controllers->Add<UIController>();
        // These are functions, so no popup is built here, just when the controller calls one with
        // its parent.
        ui->settingUIObject = [](engine::Object* p) { return BuildSettingPopup(p, 40); };
        ui->notiPopupObject = [](engine::Object* p) { return BuildNotificationPopup(p, 40); };
        ui->rewardPopupObject = [](engine::Object* p) { return BuildRewardPopupUI(p, 40); };
        ui->rewardUIObject = [](engine::Object* p) { return BuildRewardUI(p, 30); };
        ui->dailyRewardUIObject = [](engine::Object* p) { return BuildDailyRewardUI(p, 29); };
        ui->weeklyQuestUIObject = [](engine::Object* p) { return BuildWeeklyQuestUI(p, 29); };
        stage = controllers->Add<StageControl>();
    }

    UIController* ui = nullptr;
    StageControl* stage = nullptr;
};

}  // namespace ui_test
