/*
 * Builds the pieces that the full-screen ad views put together: a canvas that blocks input, a
 * scaled picture and a countdown. The functions create objects and set their starting look; moving
 * the countdown on is left to the view that holds the returned pointers.
 */
#include "ads/inhouse/AdsViewKit.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "ui/kit/ScreenKit.h"

namespace inhouse_ads {

namespace ui = engine::ui;
using engine::Color;
using engine::Vec2;

engine::Object* MakeViewCanvas(engine::Object& parent, const std::string& name,
                               const AdsViewTemplate& layout) {
    engine::Object* root =
        ui::MakeCanvas(parent.world(), name, layout.sortOrder, layout.ReferenceResolution(), &parent);
    root->Add<ui::CanvasGroup>();
    ui::Image* backdrop = ui::MakePanel(root, "Backdrop", {0, 0}, {1, 1}, Color::FromRGBA8(0x05070DF2));
    backdrop->raycastTarget = true;
    return root;
}

ui::Image* FittedPicture(engine::Object* parent, const std::string& name, engine::TextureId texture,
                         Vec2 textureSize, Vec2 frame) {
    // The smaller ratio wins: a 1000 x 500 texture in a 900 x 900 frame gives min(0.9, 1.8) = 0.9,
    // so 900 x 450. A texture without a size keeps scale 1, which avoids dividing by zero.
    float scale = 1;
    if (textureSize.x > 0 && textureSize.y > 0)
        scale = std::min(frame.x / textureSize.x, frame.y / textureSize.y);
    ui::Image* image =
        ui::MakeImage(parent, name, {textureSize.x * scale, textureSize.y * scale}, {0, 0}, Color::White());
    image->shape = ui::ImageShape::Texture;
    image->texture = texture;
    image->raycastTarget = true;
    return image;
}

namespace {
// Shared by the countdown and the close button, so both land on the same spot.
constexpr Vec2 kCornerSpot{-85, -85};
}  // namespace

// Only the offset is set: the button must already be anchored to the top-right corner, as the
// countdown is. A null button is ignored.
void PlaceAtCountdown(ui::Button* close) {
    if (auto* rt = close ? close->Get<ui::RectTransform>() : nullptr) rt->SetAnchoredPosition(kCornerSpot);
}

Countdown MakeCountdown(engine::Object* parent) {
    Countdown c;
    ui::RectTransform* spot = ui::MakeRect(parent, "Countdown", {1, 1}, {1, 1}, {110, 110}, kCornerSpot);
    c.root = &spot->object();
    ui::Image* ring = ui::MakePanel(c.root, "Ring", {0, 0}, {1, 1}, Color::FromRGBA8(0x00000099));
    ring->shape = ui::ImageShape::Circle;
    // Neither the ring nor the fill takes presses, so they cannot cover what lies beneath them.
    ring->raycastTarget = false;
    c.circle = ui::MakePanel(c.root, "Fill", {0, 0}, {1, 1}, screen_kit::palette::Orange);
    c.circle->shape = ui::ImageShape::Circle;
    c.circle->outline = true;
    c.circle->outlineOnly = true;
    c.circle->outlineColor = screen_kit::palette::Orange;
    c.circle->outlineWidth = 10;
    c.circle->fillMethod = ui::FillMethod::Radial360;
    c.circle->fillOrigin = 2;
    c.circle->fillClockwise = false;
    c.circle->raycastTarget = false;
    // Starts empty; the view writes the seconds.
    c.text = ui::MakeText(c.root, "Seconds", "", 48, Color::White());
    c.text->bold = true;
    return c;
}

}  // namespace inhouse_ads
