// The economy's popups for the screen factory: the daily rewards, weekly quests, lose-life and
// out-of-energy popups, each in its own header.
#pragma once

#include "progress/daily/DailyRewardUI.h"
#include "progress/energy/NotificationLoseLife.h"
#include "progress/energy/OutOfEnergyPopup.h"
#include "progress/weekly/WeeklyQuestUI.h"
#include "shell/UICanvas.h"
