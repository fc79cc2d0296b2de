// Screens of the economy whose full layouts arrive with their own work: daily rewards, weekly
// quests, the lose-life confirmation and the out-of-energy popup.
#pragma once

#include <functional>
#include <string>

#include "shell/UICanvas.h"

class DailyRewardUI : public UICanvas {};
class WeeklyQuestUI : public UICanvas {};

class NotificationLoseLife : public Popup {
public:
    using Popup::Setup;
    void Setup(std::function<void()> action, const std::string& text, bool reset) {
        onConfirm = std::move(action);
        buttonText = text;
        showHome = reset;
    }
    std::function<void()> onConfirm;
    std::string buttonText;
    bool showHome = false;
};

class OutOfEnergyPopup : public Popup {};
