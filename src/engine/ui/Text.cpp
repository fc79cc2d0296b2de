/*
 * Lays text out at whole pixel sizes and draws it back in canvas units. The preferred sizes and
 * LayoutFor multiply by pixels per unit before asking Fonts for a layout, and results are divided
 * by it again. Populate takes its scale from the graphic context, lays the text out, records the
 * size used, then draws effect copies beneath the text.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Rounds to the nearest pixel and stays at 1 or more, so a tiny scale still asks for a real size:
// 32 units at 1.5 give 48.
int PixelSize(float units, float ppu) {
    return std::max(1, static_cast<int>(std::lround(units * ppu)));
}
}  // namespace

float Text::PixelsPerUnit() const {
    if (const RectTransform* rt = rectTransform()) return rt->Frame().DrawToScreen().ScaleFactor();
    if (const Canvas* c = object().GetInParent<Canvas>()) return c->ScaleFactor();
    return 1;
}

float Text::PreferredWidth() const {
    float ppu = PixelsPerUnit();
    TextLayout l = Fonts::Layout(text, PixelSize(fontSize, ppu), bold, 0);
    return l.width / ppu;
}

float Text::PreferredHeight() const {
    float ppu = PixelsPerUnit();
    float width = 0;
    if (const RectTransform* rt = rectTransform()) width = rt->Size().x;
    TextLayout l = Fonts::Layout(text, PixelSize(fontSize, ppu), bold, wrap ? width * ppu : 0);
    return l.height / ppu;
}

TextLayout Text::LayoutFor(const Rect& rect, float ppu) const {
    // A width limit of 0 stands for no wrapping.
    float maxW = wrap ? rect.w * ppu : 0;
    int px = PixelSize(fontSize, ppu);
    TextLayout l = Fonts::Layout(text, px, bold, maxW);
    if (!bestFit) return l;
    auto fits = [&](const TextLayout& t) {
        // Half a pixel of slack keeps rounding from rejecting a size that really fits.
        return t.width <= rect.w * ppu + 0.5f && t.height <= rect.h * ppu + 0.5f;
    };
    if (fits(l)) return l;
    // The largest pixel size that fits, by bisection (layout width grows with the size).
    int lo = PixelSize(minFontSize, ppu), hi = px - 1;
    TextLayout best = Fonts::Layout(text, lo, bold, maxW);
    while (lo < hi) {
        // The midpoint rounds up so the loop ends: with lo 10 and hi 11 it tries 11, while
        // rounding down would retry 10 forever.
        int mid = (lo + hi + 1) / 2;
        TextLayout t = Fonts::Layout(text, mid, bold, maxW);
        if (fits(t)) {
            lo = mid;
            best = std::move(t);
        } else {
            hi = mid - 1;
        }
    }
    if (best.pixelSize != lo) best = Fonts::Layout(text, lo, bold, maxW);
    return best;
}

void Text::Populate(DrawList& list, const GraphicContext& ctx) {
    if (text.empty()) return;
    float ppu = ctx.pixelsPerUnit > 0 ? ctx.pixelsPerUnit : 1;
    TextLayout layout = LayoutFor(ctx.rect, ppu);
    usedFontSize_ = static_cast<float>(layout.pixelSize) / ppu;
    float upp = 1.0f / ppu;
    auto at = [&](Vec2 offset, Color c) {
        Rect r = ctx.rect;
        r.x += offset.x;
        r.y += offset.y;
        Fonts::Draw(list, layout, r, alignment, c, upp);
    };
    // The effect's alpha is scaled by the tint's, so the shadow or outline fades together with the
    // text.
    Color shade = effectColor * Color{1, 1, 1, tint.a};
    // effectDistance is y up; the drawing space is y down.
    Vec2 d{effectDistance.x, -effectDistance.y};
    if (effect == TextEffect::Shadow) {
        at(d, shade);
    } else if (effect == TextEffect::Outline) {
        float ox = std::fabs(d.x), oy = std::fabs(d.y);
        // Four diagonal copies form the outline, so the signs of effectDistance do not matter
        // here.
        for (Vec2 o : {Vec2{ox, oy}, Vec2{-ox, oy}, Vec2{ox, -oy}, Vec2{-ox, -oy}}) at(o, shade);
    }
    at({}, DrawColor());
}

}  // namespace engine::ui
