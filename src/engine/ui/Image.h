// A filled shape: rectangle, rounded rectangle, circle (an ellipse in a non-square rectangle), a
// registered procedural icon, or a texture. Options: vertical gradient (color at the top,
// gradientBottom at the bottom), outline, and fillAmount for bars and radial timers.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageShape { Rect, RoundedRect, Circle, Icon, Texture };

// Fill origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top; Radial360 0 = bottom,
// 1 = right, 2 = top, 3 = left (as the UI tools number them).
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 0;  // canvas units, RoundedRect
    std::string icon;        // Icon: name in the Icons registry
    // Texture, or any of Rect / RoundedRect / Circle with a texture laid over the rectangle.
    TextureId texture = 0;
    Rect uvRect{0, 0, 1, 1};

    bool gradient = false;
    Color gradientBottom = Color::White();

    bool outline = false;
    bool outlineOnly = false;  // the outline without the fill
    Color outlineColor = Color::Black();
    float outlineWidth = 2;  // canvas units, inside the edge

    float fillAmount = 1;  // 0..1; below 1 the fill is cut by fillMethod
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;

    void Populate(DrawList& list, const GraphicContext& ctx) override;
    bool HitLocal(Vec2 local, const Rect& rect) const override;
};

}  // namespace engine::ui
