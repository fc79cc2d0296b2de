// The notice-with-OK screen: title, text, OK and the close control.
#include "ui/widgets/NotificationPopup.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

// The title and description are handed to the popup as pointers, and NotificationPopup::Setup
// writes each notice's texts into them later, so one built screen can serve many notices.
engine::Object* BuildNotificationPopup(engine::Object* parent, int sortOrder) {
    using namespace engine;
    namespace pal = screen_kit::palette;
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "NotificationPopup", sortOrder, "NOTICE");
    auto* panel = f.content->Get<ui::RectTransform>();
    // The anchors are shares of the parent: the panel takes 84 percent of its width and the middle
    // 32 percent of its height.
    panel->SetAnchors({0.08f, 0.34f}, {0.92f, 0.66f});
    ui::Text* title = screen_kit::RibbonTitle(f.content);
    ui::Text* text = screen_kit::Label(f.content, "Description", "", 42, pal::Ink, {-100, 260}, {0, 20},
                                       {0, 0.5f}, {1, 0.5f});
    text->bold = false;
    text->bestFit = false;
    ui::Button* ok = screen_kit::BottomButton(f.content, "OkButton", "OK", {340, 130}, 110, pal::Green);

    auto* popup = f.root->Add<NotificationPopup>();
    popup->titleText = title;
    popup->descriptionText = text;
    popup->closeButton = ok;
    // Hide is virtual, so OK runs NotificationPopup::Hide and with it the notice's action.
    screen_kit::OnClick(ok, static_cast<Popup*>(popup), &Popup::Hide);
    return f.root;
}
