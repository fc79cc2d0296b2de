/*
 * Turns chapter data into draw calls. Shapes come in fractions of a box; a Place built once per
 * shape list maps their points and colours into canvas units, and DrawOne issues the draw call for
 * each kind. Items, rooms and whole chapters are layered from such lists, later ones covering
 * earlier ones, while portraits are composed from fixed proportions. The Populate methods pass a
 * graphic's rectangle and fields to these functions, which keep nothing between calls but a
 * scratch point buffer.
 */
#include "story/art/StoryArt.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::DrawList;
using engine::Rect;
using engine::Vec2;

namespace story_art {

namespace {

// Appends an opaque alpha byte: 0xF1C7A5 becomes 0xF1C7A5FF.
Color Hex(uint32_t rgb) {
    return Color::FromRGBA8((rgb << 8) | 0xFF);
}

// The mapping shared by all shapes of one DrawShapes call. The defaults cs 1 and sn 0 mean no
// turn, and P takes sn 0 as its shortcut.
struct Place {
    Rect box;
    float cs = 1, sn = 0;
    Vec2 center;
    float weather = 0, alpha = 1;

    // Scales the fraction to canvas units first and turns it about the centre second, so a box
    // that is not square leans without being skewed. With y down, a positive angle turns
    // clockwise.
    Vec2 P(float x, float y) const {
        Vec2 p{box.x + x * box.w, box.y + y * box.h};
        if (sn == 0) return p;
        Vec2 d{p.x - center.x, p.y - center.y};
        return {center.x + d.x * cs - d.y * sn, center.y + d.x * sn + d.y * cs};
    }
    Color C(Color c) const {
        Color out = weather > 0 ? engine::Lerp(c, Weathered(c), weather) : c;
        out.a *= alpha;
        return out;
    }
};

// Reads s.v by fixed index, relying on the number counts ParseShape enforces for each kind; a
// shape built by hand must supply as many. The old contents of pts are dropped before use.
void DrawOne(DrawList& list, const Place& at, const ArtShape& s, std::vector<Vec2>& pts) {
    const std::vector<float>& v = s.v;
    // Radii and line widths are measured by the smaller side, so a circle stays round in a wide
    // box: in 200 by 100, a radius of 0.25 gives 25 units.
    float side = std::min(at.box.w, at.box.h);
    Color top = at.C(s.top), bottom = at.C(s.bottom);
    // Less than about one 8-bit step of alpha (1/255 is 0.0039) would not show.
    if (top.a <= 0.004f && bottom.a <= 0.004f) return;
    switch (s.kind) {
        case ArtShape::Kind::Rect:
        case ArtShape::Kind::Round: {
            float radius = s.kind == ArtShape::Kind::Round ? v[4] * side : 0;
            pts.clear();
            Rect r{at.box.x + v[0] * at.box.w, at.box.y + v[1] * at.box.h, v[2] * at.box.w, v[3] * at.box.h};
            // The radius is capped at half the shorter edge so that neighbouring corners cannot
            // overlap.
            if (radius > 0)
                DrawList::RoundedRectPoints(r, std::min(radius, std::min(r.w, r.h) * 0.5f), 4, pts);
            else
                pts = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
            // The corners come from the upright rectangle, so they get here the same turn that P
            // gives other shapes.
            if (at.sn != 0)
                for (Vec2& p : pts) {
                    Vec2 d{p.x - at.center.x, p.y - at.center.y};
                    p = {at.center.x + d.x * at.cs - d.y * at.sn, at.center.y + d.x * at.sn + d.y * at.cs};
                }
            list.ConvexPolygonGradient(pts, top, bottom);
            break;
        }
        case ArtShape::Kind::Circle:
            list.Ellipse(at.P(v[0], v[1]), {v[2] * side, v[2] * side}, top, bottom);
            break;
        case ArtShape::Kind::Ellipse:
            list.Ellipse(at.P(v[0], v[1]), {v[2] * at.box.w, v[3] * at.box.h}, top, bottom);
            break;
        case ArtShape::Kind::Poly:
            pts.clear();
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) pts.push_back(at.P(v[i], v[i + 1]));
            list.ConvexPolygonGradient(pts, top, bottom);
            break;
        case ArtShape::Kind::Line:
            // Keeps thin lines at least one canvas unit wide when the box is small.
            list.Line(at.P(v[0], v[1]), at.P(v[2], v[3]), std::max(1.0f, v[4] * side), top);
            break;
    }
}

}  // namespace

// Mixes four fifths of the way to a brownish grey of the same brightness weighting, then shades
// it. White has grey 1 and dull (0.84, 0.76, 0.62), which gives about (0.87, 0.81, 0.70) before
// Shade.
Color Weathered(Color c) {
    float grey = c.r * 0.3f + c.g * 0.59f + c.b * 0.11f;
    Color dull{grey * 0.78f + 0.06f, grey * 0.72f + 0.04f, grey * 0.62f, c.a};
    return engine::Lerp(c, dull, 0.8f).Shade(0.82f);
}

void DrawShapes(DrawList& list, const Rect& box, const std::vector<ArtShape>& shapes, float tilt,
                float weather, float alpha) {
    if (alpha <= 0.004f) return;
    Place at;
    at.box = box;
    at.center = {box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    if (tilt != 0) {
        float a = tilt * engine::kDeg2Rad;
        at.cs = std::cos(a);
        at.sn = std::sin(a);
    }
    at.weather = weather;
    at.alpha = alpha;
    // Kept between calls so that its capacity is reused instead of allocated for each shape.
    thread_local std::vector<Vec2> pts;
    for (const ArtShape& s : shapes) DrawOne(list, at, s, pts);
}

// Shared shapes straighten and regain colour while old ones fade out and new ones fade in over
// them. At repaired 0.25 the tilt is 0.75 of oldTilt, weather is 0.75, old shapes have 0.75 of
// alpha and new ones 0.25.
void DrawItem(DrawList& list, const Rect& box, const ItemArt& art, float repaired, float alpha) {
    float t = std::clamp(repaired, 0.0f, 1.0f);
    float tilt = art.oldTilt * (1 - t);
    DrawShapes(list, box, art.shapes, tilt, 1 - t, alpha);
    if (t < 1) DrawShapes(list, box, art.oldShapes, tilt, 0, alpha * (1 - t));
    if (t > 0) DrawShapes(list, box, art.newShapes, 0, 0, alpha * t);
}

void DrawRoom(DrawList& list, const Rect& box, const RoomLook& room) {
    float h = box.h * std::clamp(room.horizon, 0.0f, 1.0f);
    list.GradientRect({box.x, box.y, box.w, h}, room.wallTop, room.wallBottom);
    list.GradientRect({box.x, box.y + h, box.w, box.h - h}, room.floorTop, room.floorBottom);
    // A darker strip on the last 1.2% of height above the horizon marks the edge between wall and
    // floor.
    list.FillRect({box.x, box.y + h - box.h * 0.012f, box.w, box.h * 0.012f}, room.floorBottom.Shade(0.8f));
    DrawShapes(list, box, room.backdrop, 0, 0, 1);
}

void DrawChapter(DrawList& list, const Rect& box, const ChapterAsset& chapter, bool repaired) {
    DrawRoom(list, box, chapter.room);
    for (const ChapterItem& item : chapter.items) {
        Rect r{box.x + item.rect.x * box.w, box.y + item.rect.y * box.h, item.rect.w * box.w,
               item.rect.h * box.h};
        DrawItem(list, r, item.art, repaired ? 1.0f : 0.0f);
    }
}

void DrawPortrait(DrawList& list, const Rect& box, const PeopleLook& look) {
    // Works in the largest centred square, so the face keeps its proportions: a 200 by 100 box
    // gives s 100 and starts 50 units in.
    float s = std::min(box.w, box.h);
    Vec2 o{box.x + (box.w - s) * 0.5f, box.y + (box.h - s) * 0.5f};
    auto P = [&](float x, float y) { return Vec2{o.x + x * s, o.y + y * s}; };
    Color skin = ParseHexColor(look.skin).value_or(Hex(0xF1C7A5));
    Color hair = ParseHexColor(look.hair).value_or(Hex(0x5B3A29));
    Color shirt = ParseHexColor(look.shirt).value_or(Hex(0x4FA8FF));
    Color ink = Hex(0x3B2F2F);
    // Shoulders, neck, head.
    list.RoundedRect({P(0.14f, 0.7f).x, P(0.14f, 0.7f).y, 0.72f * s, 0.4f * s}, 0.18f * s, shirt,
                     shirt.Shade(0.78f));
    list.FillRect({P(0.44f, 0.6f).x, P(0.44f, 0.6f).y, 0.12f * s, 0.14f * s}, skin.Shade(0.9f));
    // Long hair goes down before the head so that the face covers its middle; the other hair
    // shapes come after the head and lie on it.
    if (look.style == "long")
        list.RoundedRect({P(0.25f, 0.2f).x, P(0.25f, 0.2f).y, 0.5f * s, 0.55f * s}, 0.2f * s, hair,
                         hair.Shade(0.85f));
    list.Ellipse(P(0.5f, 0.42f), {0.2f * s, 0.23f * s}, skin, skin.Shade(0.93f));
    // Hair by style.
    if (look.style == "bun") {
        list.Circle(P(0.5f, 0.13f), 0.1f * s, hair);
        list.Arc(P(0.5f, 0.42f), 0, 0.215f * s, 180, 180, hair);
    } else if (look.style == "cap") {
        list.Arc(P(0.5f, 0.36f), 0, 0.22f * s, 180, 180, hair);
        list.RoundedRect({P(0.5f, 0.3f).x, P(0.5f, 0.3f).y, 0.3f * s, 0.07f * s}, 0.03f * s,
                         hair.Shade(0.85f));
    } else {
        list.Arc(P(0.5f, 0.4f), 0, 0.215f * s, 185, 170, hair);
    }
    // Face: eyes, cheeks, a smile.
    list.Circle(P(0.42f, 0.43f), 0.022f * s, ink);
    list.Circle(P(0.58f, 0.43f), 0.022f * s, ink);
    list.Circle(P(0.37f, 0.51f), 0.035f * s, Hex(0xF29B9B).WithAlpha(0.6f));
    list.Circle(P(0.63f, 0.51f), 0.035f * s, Hex(0xF29B9B).WithAlpha(0.6f));
    list.Arc(P(0.5f, 0.5f), 0.07f * s, 0.09f * s, 20, 140, ink);
    if (look.glasses) {
        list.Ring(P(0.42f, 0.43f), 0.045f * s, 0.058f * s, ink);
        list.Ring(P(0.58f, 0.43f), 0.045f * s, 0.058f * s, ink);
        list.Line(P(0.465f, 0.43f), P(0.535f, 0.43f), 0.012f * s, ink);
    }
}

}  // namespace story_art

void StoryItemArt::Populate(DrawList& list, const engine::ui::GraphicContext& ctx) {
    if (!art) return;
    // The item's own fade multiplies the graphic's alpha, so either one can hide it.
    story_art::DrawItem(list, ctx.rect, *art, repaired, alpha * DrawColor().a);
}

void StoryRoomArt::Populate(DrawList& list, const engine::ui::GraphicContext& ctx) {
    if (!chapter) return;
    if (withItems)
        story_art::DrawChapter(list, ctx.rect, *chapter, repaired);
    else
        story_art::DrawRoom(list, ctx.rect, chapter->room);
    // The veil reaches an alpha of at most 0.75, so a fully grey picture still shows through.
    if (grey > 0) list.FillRect(ctx.rect, Color(0.45f, 0.45f, 0.5f, std::clamp(grey, 0.0f, 1.0f) * 0.75f));
}

void PortraitArt::Populate(DrawList& list, const engine::ui::GraphicContext& ctx) {
    story_art::DrawPortrait(list, ctx.rect, look);
}
