// The lose-life confirmation: giving up a lost level ("RETRY") or restarting from the settings
// ("RESTART") costs one life unless an unlimited-energy period runs. Without a life to pay it opens
// the out-of-energy popup instead and stays. A new copy each time; it destroys itself when hidden.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"

class NotificationLoseLife : public Popup {
  public:
    std::function<void()> action;               // the caller's restart, run after the life is paid
    std::vector<engine::ui::Text*> txtContent;  // labels that show the caller's word
    bool isResetData = false;                   // leaving home forgets the unfinished level
    engine::Object* homeBtn = nullptr;
    engine::ui::Text* costText = nullptr;  // what confirming costs; optional

    static constexpr const char* CostText = "Giving up costs 1 life.";
    static constexpr const char* FreeText = "Unlimited lives: giving up is free.";

    using Popup::Setup;
    // Every label in txtContent shows `content`; the home button shows only with `resetData`.
    void Setup(std::function<void()> action, const std::string& content, bool resetData);
    void OnConfirm();
    // An interstitial ("BackToHome"), then home; a life is taken there when one is left.
    void HomeBtn();
    // Changed their mind: back to where the popup was opened from.
    void Close();

    void OnEnable() override;
};

// The popup's template: the common screen frame with its message and buttons.
engine::Object* BuildNotificationLoseLife(engine::Object* parent, int sortOrder);
