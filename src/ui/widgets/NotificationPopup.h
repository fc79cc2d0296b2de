// A titled notice with an OK button. Closing it runs its action (if any) and fades it out.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "shell/UICanvas.h"

class NotificationPopup : public Popup {
  public:
    using Popup::Setup;
    engine::ui::Text* titleText = nullptr;
    engine::ui::Text* descriptionText = nullptr;
    std::function<void()> action;

    void Setup(const std::string& title, const std::string& des, std::function<void()> action);
    // Hides with the popup's fade and runs the action once.
    void Hide() override;
};

namespace engine {
class Object;
}
// The notice's template: the common frame with a title, a text and an OK button.
engine::Object* BuildNotificationPopup(engine::Object* parent, int sortOrder);
