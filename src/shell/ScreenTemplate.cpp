#include "shell/ScreenTemplate.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

namespace screens {

Frame BuildFrame(engine::Object* parent, const std::string& name, int sortOrder, const std::string& title,
                 bool dimBackdrop) {
    using namespace engine;
    Frame f;
    f.root = ui::MakeCanvas(*World::Current(), name, sortOrder, {1080, 1920}, parent);
    f.root->Add<ui::CanvasGroup>();
    ui::Image* backdrop = ui::MakePanel(f.root, "Backdrop", {0, 0}, {1, 1}, Color(0.05f, 0.07f, 0.12f, dimBackdrop ? 0.6f : 0.0f));
    f.backdrop = &backdrop->object();
    ui::Image* panel = ui::MakePanel(f.root, "Content", {0.08f, 0.3f}, {0.92f, 0.7f}, Color::FromRGBA8(0xFDF6E3FF));
    panel->shape = ui::ImageShape::RoundedRect;
    panel->cornerRadius = 36;
    f.content = &panel->object();
    ui::Text* label = ui::MakeText(f.content, "Title", title, 64, Color::FromRGBA8(0x3B2F2FFF));
    if (auto* rt = label->Get<ui::RectTransform>()) {
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {-40, 120};
        label->object().SetLocalPosition({0, -30, 0});
    }
    label->bold = true;
    return f;
}

}  // namespace screens
