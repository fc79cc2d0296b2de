// Screens of the economy whose full layouts arrive with their own work: daily rewards. The weekly
// quests, lose-life and out-of-energy popups have their own headers, included here for the
// screen factory.
#pragma once

#include "progress/energy/NotificationLoseLife.h"
#include "progress/energy/OutOfEnergyPopup.h"
#include "progress/weekly/WeeklyQuestUI.h"
#include "shell/UICanvas.h"

class DailyRewardUI : public UICanvas {};
