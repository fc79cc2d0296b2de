// The decoration explanation panel's screen: its text, OK and the close control.
#include "ui/widgets/InfoPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "shell/Constants.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

engine::Object* BuildInfoPanel(engine::Object* parent, int sortOrder) {
    using namespace engine;
    namespace pal = screen_kit::palette;
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "InfoPanel", sortOrder, "RENOVATE");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.08f, 0.32f}, {0.92f, 0.68f});
    // The icon high and the text above the OK button, so its three lines never meet the button.
    screen_kit::Icon(f.content, "Hammer", Constants::Item::DECOR_MATERIAL, 160, {0, 130});
    ui::Text* text = screen_kit::Label(
        f.content, "Description",
        "Every level you win pays hammers. Spend them here to repair the house, item by item.", 42, pal::Ink,
        {-100, 180}, {0, -60}, {0, 0.5f}, {1, 0.5f});
    text->bold = false;
    ui::Button* ok = screen_kit::BottomButton(f.content, "OkButton", "OK", {340, 130}, 100, pal::Green);
    auto* animator = f.content->Add<Animator>();
    animator->AddState("Show", 0.5f);
    auto* panel = f.root->Add<InfoPanel>();
    panel->animator = animator;
    panel->closeButton = ok;
    screen_kit::OnClick(ok, static_cast<Popup*>(panel), &Popup::Hide);
    return f.root;
}
