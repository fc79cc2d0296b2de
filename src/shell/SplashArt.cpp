/*
 * Draws the start-up look in code: two painter functions, a honeycomb pattern and a stack of
 * hexagons, are registered as named icons, and the panels built here refer to them by those names.
 * Background and Mark each register the icons first, so neither depends on the other having run.
 * In the painters y grows downwards.
 */
#include "shell/SplashArt.h"

#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

using namespace engine;

namespace splash_art {

namespace {

const Color kTop = Color::FromRGBA8(0x3A4C8AFF);
const Color kBottom = Color::FromRGBA8(0x1B2445FF);
// Shared by DotColor and MarkIcon, so a change of colour or order shows in both; the mark uses
// entries 3, 1 and 0.
const Color kPieces[4] = {Color::FromRGBA8(0xFF6B8BFF), Color::FromRGBA8(0xFFC94DFF),
                          Color::FromRGBA8(0x5BD68AFF), Color::FromRGBA8(0x5AB0FFFF)};

// `squash` scales the height only: 1 gives a regular hexagon, less gives one seen at an angle.
// Corner 0 points right, so the flat sides lie at the top and bottom.
void Hexagon(DrawList& list, Vec2 c, float r, float squash, Color top, Color bottom) {
    Vec2 pts[6];
    for (int k = 0; k < 6; ++k) {
        float a = 60.0f * k * kDeg2Rad;
        pts[k] = {c.x + r * std::cos(a), c.y + r * std::sin(a) * squash};
    }
    list.ConvexPolygonGradient(pts, top, bottom);
}

// Faint hexagon outlines over the whole rectangle, brighter towards the top.
void Honeycomb(DrawList& list, const Rect& r, Color tint) {
    // The longer side sets the cell size: 1400 by 700 gives a side of 100, columns 150 apart and
    // rows about 173 apart.
    float side = std::max(r.w, r.h) / 14.0f;
    float w = side * 1.5f, h = side * std::sqrt(3.0f);
    std::vector<Vec2> outer(6), inner(6);
    // Both loops start one cell before the rectangle and run past its far edge, so the cells cut
    // by the border are drawn too.
    for (int col = -1; col * w < r.w + w; ++col) {
        for (int row = -1; row * h < r.h + h; ++row) {
            // Odd columns drop by half a row so the cells interlock. The test is != 0 because -1 %
            // 2 is -1 in C++, and column -1 must shift too.
            Vec2 c{r.x + col * w, r.y + row * h + (col % 2 != 0 ? h * 0.5f : 0)};
            float fade = 1.0f - std::clamp((c.y - r.y) / r.h, 0.0f, 1.0f);
            Color line = tint.WithAlpha(tint.a * (0.025f + 0.05f * fade));
            for (int k = 0; k < 6; ++k) {
                float a = 60.0f * k * kDeg2Rad;
                outer[k] = {c.x + side * 0.96f * std::cos(a), c.y + side * 0.96f * std::sin(a)};
                inner[k] = {c.x + side * 0.86f * std::cos(a), c.y + side * 0.86f * std::sin(a)};
            }
            list.Band(outer, inner, line);
        }
    }
}

// Three hexagonal pieces stacked, seen from above at an angle, with a shadow under them.
void MarkIcon(DrawList& list, const Rect& r, Color tint) {
    float s = std::min(r.w, r.h);
    Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    float rad = s * 0.36f, squash = 0.55f, thick = s * 0.11f;
    list.Ellipse({c.x, c.y + s * 0.34f}, {rad * 1.05f, rad * 0.3f}, Color(0, 0, 0, 0.25f * tint.a));
    const Color colors[3] = {kPieces[3], kPieces[1], kPieces[0]};
    for (int k = 0; k < 3; ++k) {
        // Pieces are drawn from the bottom up so each covers the one below. With s = 100 the
        // thickness is 11 and the centres sit 20, 9 and -2 below the middle.
        Vec2 top{c.x, c.y + s * 0.2f - k * thick};
        Color col = colors[k] * tint;
        // Side band: the lower half of the hexagon pushed down by the thickness.
        Vec2 side[6];
        // The angles run 180, 120, 60, 0: left corner, the two lower corners, right corner. Only
        // the middle two are pushed down.
        for (int i = 0; i < 4; ++i) {
            float a = (180.0f - 60.0f * i) * kDeg2Rad;
            side[i] = {top.x + rad * std::cos(a),
                       top.y + rad * std::sin(a) * squash + (i == 0 || i == 3 ? 0 : thick)};
        }
        list.ConvexPolygon(std::span<const Vec2>(side, 4), col.Shade(0.7f));
        // The end corners above stay at the height of the top face, so this rectangle gives them
        // their vertical edges. The top face is drawn afterwards and covers its upper part.
        Vec2 band[4] = {{top.x - rad, top.y},
                        {top.x + rad, top.y},
                        {top.x + rad, top.y + thick},
                        {top.x - rad, top.y + thick}};
        list.ConvexPolygon(band, col.Shade(0.72f));
        Hexagon(list, top, rad, squash, col, col.Shade(0.9f));
        list.Ellipse({top.x - rad * 0.3f, top.y - rad * squash * 0.35f}, {rad * 0.25f, rad * 0.08f},
                     Color(1, 1, 1, 0.35f * tint.a));
    }
}

// The Has checks let this run again for every Background or Mark without registering a name twice.
void RegisterIcons() {
    if (!ui::Icons::Has("splash_honeycomb")) ui::Icons::Register("splash_honeycomb", Honeycomb);
    if (!ui::Icons::Has("splash_mark")) ui::Icons::Register("splash_mark", MarkIcon);
}

}  // namespace

// The double modulo keeps negative indices in range: -1 gives -1, then 3, then entry 3; 5 gives
// entry 1.
Color DotColor(int index) {
    return kPieces[((index % 4) + 4) % 4];
}

ui::Image* Background(Object* canvas) {
    RegisterIcons();
    ui::Image* bg = ui::MakePanel(canvas, "Background", {0, 0}, {1, 1}, kTop);
    bg->gradient = true;
    bg->gradientBottom = kBottom;
    ui::Image* pattern = ui::MakePanel(&bg->object(), "Pattern", {0, 0}, {1, 1}, Color::White());
    pattern->shape = ui::ImageShape::Icon;
    pattern->icon = "splash_honeycomb";
    pattern->raycastTarget = false;
    return bg;
}

void Mark(Object* canvas, float anchorY, float size) {
    RegisterIcons();
    ui::Image* mark = ui::MakePanel(canvas, "LogoMark", {0.5f, anchorY}, {0.5f, anchorY}, Color::White(),
                                    {size, size}, {0, size * 0.5f});
    mark->shape = ui::ImageShape::Icon;
    mark->icon = "splash_mark";
    mark->raycastTarget = false;
}

void StyleTitle(ui::Text* title) {
    title->bold = true;
    title->color = Color::FromRGBA8(0xFDF6E3FF);
    title->effect = ui::TextEffect::Shadow;
    title->effectColor = Color(0.05f, 0.07f, 0.16f, 0.55f);
    title->effectDistance = {0, -8};
}

}  // namespace splash_art
