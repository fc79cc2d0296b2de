#include "ui/widgets/NotificationPopup.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

void NotificationPopup::Setup(const std::string& title, const std::string& des, std::function<void()> act) {
    if (titleText) titleText->text = title;
    if (descriptionText) descriptionText->text = des;
    action = std::move(act);
}

void NotificationPopup::Hide() {
    if (IsHiding()) return;
    auto run = std::move(action);
    action = nullptr;
    // The fade starts before the action runs, so an action that opens the next notice (this same
    // screen, shown again) is not faded out with the old one.
    Popup::Hide();
    if (run) run();
}
