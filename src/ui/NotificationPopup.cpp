/*
 * Fills in a notice and runs its action at most once on closing.
 */
#include "ui/NotificationPopup.h"

#include "engine/Object.h"
#include "engine/ui/Text.h"

void NotificationPopup::Setup(const std::string& t, const std::string& d, std::function<void()> taskOnClose) {
    title = t;
    des = d;
    onClose = std::move(taskOnClose);
    if (engine::Object* label = object().Find("Content/Title"))
        if (auto* text = label->Get<engine::ui::Text>()) text->text = title;
}

void NotificationPopup::Close() {
    // Taken out and cleared before it runs, so the action can set up this popup again without its
    // new onClose being wiped.
    auto action = std::move(onClose);
    onClose = nullptr;
    Hide();
    if (action) action();
}
