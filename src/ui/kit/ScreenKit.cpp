/*
 * Builds styled UI pieces under a parent object and returns the component the caller goes on to
 * configure. The engine's Make functions create the object, then the code here adjusts its shape,
 * anchors and colours. Larger pieces are made of smaller ones: BottomButton starts from
 * TextButton, CloseButton from IconButton, and buttons and counters get their text from Label and
 * their pictures from Icon.
 */
#include "ui/kit/ScreenKit.h"

#include "ui/kit/GameIcons.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "ui/widgets/ResourceText.h"

using namespace engine;

namespace screen_kit {

ui::Text* Label(Object* parent, const std::string& name, const std::string& text, float size, Color color,
                Vec2 sizeDelta, Vec2 position, Vec2 anchorMin, Vec2 anchorMax) {
    ui::Text* t = ui::MakeText(parent, name, text, size, color);
    if (auto* rt = t->Get<ui::RectTransform>()) {
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = sizeDelta;
        rt->SetAnchoredPosition(position);
    }
    t->bold = true;
    // Best fit lets a long text shrink, but to no less than half the asked size: 46 may go down to
    // 23.
    t->bestFit = true;
    t->minFontSize = size * 0.5f;
    return t;
}

ui::Button* TextButton(Object* parent, const std::string& name, const std::string& label, Vec2 size,
                       Vec2 position, Color color) {
    ui::Button* b = ui::MakeButton(parent, name, size, position, color, "", size.y * 0.3f);
    if (auto* img = b->Get<ui::Image>()) {
        img->gradient = true;
        img->gradientBottom = color * Color(0.82f, 0.82f, 0.82f, 1);
    }
    ui::Text* t = Label(&b->object(), "Label", label, size.y * 0.42f, palette::Cream, {size.x - 24, size.y});
    t->effect = ui::TextEffect::Shadow;
    return b;
}

ui::Button* BottomButton(Object* parent, const std::string& name, const std::string& label, Vec2 size,
                         float y, Color color) {
    ui::Button* b = TextButton(parent, name, label, size, {0, 0}, color);
    auto* rt = b->Get<ui::RectTransform>();
    // The position is measured from the anchors, so they move to the parent's bottom centre before
    // y is applied.
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetAnchoredPosition({0, y});
    return b;
}

ui::Image* Icon(Object* parent, const std::string& name, const std::string& icon, float size, Vec2 position,
                Color tint) {
    ui::Image* img = ui::MakeImage(parent, name, {size, size}, position, tint);
    img->shape = ui::ImageShape::Icon;
    img->icon = icon;
    // An icon must not catch the pointer, or it would take the presses meant for the button
    // beneath it.
    img->raycastTarget = false;
    return img;
}

ui::Button* IconButton(Object* parent, const std::string& name, const std::string& icon, float size,
                       Vec2 position, Color color, const std::string& caption) {
    ui::Button* b = ui::MakeButton(parent, name, {size, size}, position, color, "", size * 0.5f);
    if (auto* img = b->Get<ui::Image>()) {
        img->shape = ui::ImageShape::Circle;
        img->outline = true;
        img->outlineColor = palette::Cream;
        img->outlineWidth = 6;
    }
    Icon(&b->object(), "Icon", icon, size * 0.62f, {}, palette::Cream);
    // For size 110 the caption is 190 wide and centred at -87; being 48 high it starts at -63, 8
    // units below the button's edge at -55.
    if (!caption.empty())
        Label(&b->object(), "Caption", caption, 34, palette::Cream, {size + 80, 48}, {0, -size * 0.5f - 32});
    return b;
}

ui::Button* CloseButton(Object* content) {
    game_icons::Register();  // the cross is one of the game's icons
    ui::Button* b = IconButton(content, "CloseButton", "close", 110, {0, 0}, palette::Red);
    auto* rt = b->Get<ui::RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetAnchoredPosition({-30, -30});
    return b;
}

ui::Text* RibbonTitle(Object* content) {
    // A null content, a missing child and a child without a Text all end in null, so callers have
    // to check the result.
    Object* o = content ? content->Find("Title") : nullptr;
    ui::Text* title = o ? o->Get<ui::Text>() : nullptr;
    if (!title) return nullptr;
    if (auto* rt = title->Get<ui::RectTransform>()) {
        // With both anchors on one point, sizeDelta is the full size rather than an addition to
        // the parent's.
        rt->anchorMin = {0.5f, 1};
        rt->anchorMax = {0.5f, 1};
        rt->sizeDelta = {560, 110};
    }
    title->bestFit = true;
    title->minFontSize = 28;
    return title;
}

ResourceText* Counter(Object* parent, const std::string& name, const std::string& key, Vec2 position,
                      float width, Vec2 anchor) {
    ui::Image* pill = ui::MakePanel(parent, name, anchor, anchor, palette::NightDeep.WithAlpha(0.85f),
                                    {width, 84}, position);
    pill->shape = ui::ImageShape::RoundedRect;
    pill->cornerRadius = 42;
    // At the default width of 260 the icon is centred at -84 and ends at -46, and the value spans
    // -44 to 116, so the two don't touch.
    Icon(&pill->object(), "Icon", key, 76, {-width * 0.5f + 46, 0});
    ui::Text* value = Label(&pill->object(), "Value", "0", 46, palette::Cream, {width - 100, 76}, {36, 0});
    auto* counter = value->object().Add<ResourceText>();
    counter->resourceKey = key;
    return counter;
}

}  // namespace screen_kit
