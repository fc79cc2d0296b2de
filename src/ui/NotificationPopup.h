// A titled notice with a close action.
#pragma once

#include <functional>
#include <string>

#include "shell/UICanvas.h"

class NotificationPopup : public Popup {
public:
    using Popup::Setup;
    void Setup(const std::string& title, const std::string& des, std::function<void()> taskOnClose);
    // Closes the notice and runs its close action.
    void Close();

    std::string title;
    std::string des;
    std::function<void()> onClose;
};
