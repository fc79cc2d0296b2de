// A text label in its rectangle. Sizes are canvas units; glyphs are rasterized at the pixel size
// the canvas scale gives them, so text stays sharp on every screen. Not a raycast target unless
// asked (labels on buttons should not swallow the press).
#pragma once

#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextEffect { None, Outline, Shadow };

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 32;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // Shrinks the size (never below minFontSize) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 10;
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{2, -2};  // canvas units, y up

    // Width of the widest line without wrapping, in canvas units.
    float PreferredWidth() const;
    // Height of the text when wrapped in the current width, in canvas units.
    float PreferredHeight() const;
    // The size drawn last (fontSize, or smaller after best fit).
    float UsedFontSize() const { return usedFontSize_ > 0 ? usedFontSize_ : fontSize; }

    void Populate(DrawList& list, const GraphicContext& ctx) override;
    // The layout drawn for a rectangle and a pixel scale (public for tools and tests).
    TextLayout LayoutFor(const Rect& rect, float pixelsPerUnit) const;

  private:
    float PixelsPerUnit() const;
    float usedFontSize_ = 0;
};

}  // namespace engine::ui
