// The lost-a-life notice's screen: its message, Retry, Home and the close control.
#include "progress/energy/NotificationLoseLife.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenKit.h"

namespace {

// Colours are packed as red, green, blue, alpha, two hex digits each: 0x3B2F2FFF has red 3B, green
// 2F, blue 2F and a fully opaque alpha of FF.
const engine::Color kInk = engine::Color::FromRGBA8(0x3B2F2FFF);
const engine::Color kCream = engine::Color::FromRGBA8(0xFDF6E3FF);
const engine::Color kGreen = engine::Color::FromRGBA8(0x3CB043FF);
const engine::Color kBlue = engine::Color::FromRGBA8(0x3E7CB1FF);

// Looks the text up by the child name "Label" and returns it so the caller can keep it. The result
// is null when that child or its text is absent; Setup skips null labels.
engine::ui::Text* ButtonLabel(engine::ui::Button* button, float size) {
    engine::Object* label = button->object().Find("Label");
    auto* text = label ? label->Get<engine::ui::Text>() : nullptr;
    if (text) {
        text->fontSize = size;
        text->bold = true;
        text->color = kCream;
    }
    return text;
}

}  // namespace

engine::Object* BuildNotificationLoseLife(engine::Object* parent, int sortOrder) {
    using namespace engine;
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "NotificationLoseLife", sortOrder, "Lose a life?");
    auto* popup = f.root->Add<NotificationLoseLife>();

    ui::RectTransform* line = ui::MakeRect(f.content, "Message", {0, 0.5f}, {1, 0.5f}, {-80, 120}, {0, 120});
    popup->costText = ui::MakeText(&line->object(), "Text", NotificationLoseLife::CostText, 48, kInk);

    ui::Button* confirm = ui::MakeButton(f.content, "ConfirmButton", {520, 150}, {0, -50}, kGreen, "RETRY");
    // "RETRY" is just the starting word. Being in txtContent, this label takes the caller's word
    // in Setup, while the Home label stays as built.
    popup->txtContent.push_back(ButtonLabel(confirm, 64));
    confirm->onClick.Add([popup] { popup->OnConfirm(); });

    ui::Button* home = ui::MakeButton(f.content, "HomeButton", {360, 120}, {0, -230}, kBlue, "Home");
    ButtonLabel(home, 52);
    home->onClick.Add([popup] { popup->HomeBtn(); });
    // Keeps the whole button object, so Setup can hide the button together with its label.
    popup->homeBtn = &home->object();

    ui::Button* close = screen_kit::CloseButton(f.content);
    close->onClick.Add([popup] { popup->Close(); });
    popup->closeButton = close;
    return f.root;
}
