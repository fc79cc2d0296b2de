/*
 * Builds the common popup frame: a canvas of its own with a full-screen backdrop, a card in the
 * middle and an optional title ribbon. BuildFrame returns the root, backdrop and card, and the
 * caller puts its widgets on the card. AddCloseButton comes afterwards, since it needs both that
 * frame and the screen component it is to hide.
 */
#include "shell/ScreenTemplate.h"

#include "ui/kit/ScreenKit.h"

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

namespace screens {

// Needs a current world, which is dereferenced without a check.
Frame BuildFrame(engine::Object* parent, const std::string& name, int sortOrder, const std::string& title,
                 bool dimBackdrop) {
    using namespace engine;
    Frame f;
    f.root = ui::MakeCanvas(*World::Current(), name, sortOrder, {1080, 1920}, parent);
    f.root->Add<ui::CanvasGroup>();
    // Made even when dimming is off, then with alpha 0, so f.backdrop is set in both cases.
    ui::Image* backdrop = ui::MakePanel(f.root, "Backdrop", {0, 0}, {1, 1},
                                        Color(0.04f, 0.05f, 0.12f, dimBackdrop ? 0.62f : 0.0f));
    f.backdrop = &backdrop->object();
    // A cream card with a soft edge, lighter at the top as if lit from above.
    ui::Image* panel =
        ui::MakePanel(f.root, "Content", {0.08f, 0.3f}, {0.92f, 0.7f}, Color::FromRGBA8(0xFFFBF0FF));
    panel->shape = ui::ImageShape::RoundedRect;
    panel->cornerRadius = 44;
    panel->gradient = true;
    panel->gradientBottom = Color::FromRGBA8(0xF3E6CCFF);
    panel->outline = true;
    panel->outlineColor = Color::FromRGBA8(0xD9C39AFF);
    panel->outlineWidth = 6;
    // On the 1080 x 1920 canvas the card takes 84% of the width, about 907 units, and 40% of the
    // height, 768.
    f.content = &panel->object();
    if (!title.empty()) {
        // A ribbon across the top edge carries the title.
        ui::Image* bar = ui::MakePanel(f.content, "TitleBar", {0.5f, 1}, {0.5f, 1},
                                       Color::FromRGBA8(0xFF8A5BFF), {620, 120}, {0, -10});
        bar->shape = ui::ImageShape::RoundedRect;
        bar->cornerRadius = 60;
        bar->gradient = true;
        bar->gradientBottom = Color::FromRGBA8(0xE8573AFF);
        bar->raycastTarget = false;
    }
    // Made for an empty title too; only the ribbon is left out then.
    ui::Text* label = ui::MakeText(f.content, "Title", title, 64, Color::FromRGBA8(0xFFFBF0FF));
    label->effect = ui::TextEffect::Shadow;
    label->effectColor = Color(0.45f, 0.14f, 0.05f, 0.55f);
    label->effectDistance = {0, -4};
    if (auto* rt = label->Get<ui::RectTransform>()) {
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {-40, 120};
        // With its pivot at the top and a height of 120, the label runs from 50 down to -70. Its
        // middle is at -10, the ribbon's own offset, so change the two together.
        label->object().SetLocalPosition({0, 50, 0});
    }
    label->bold = true;
    return f;
}

void AddCloseButton(const Frame& frame, UICanvas* screen) {
    using namespace engine;
    ui::Button* close = screen_kit::CloseButton(frame.content);
    screen->closeButton = close;
    // The button's callback may run after the screen is gone, so it holds a Ref and checks it
    // instead of keeping the raw pointer.
    Ref<UICanvas> ref(screen);
    close->onClick.Add([ref] {
        if (UICanvas* s = ref.get()) s->Hide();
    });
}

}  // namespace screens
