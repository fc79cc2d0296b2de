/*
 * Draws the game's icons from vector shapes and registers them by name with the UI. Register wraps
 * each draw function in a callback that makes a Pen for the given rectangle and tint; the draw
 * functions work in unit-square coordinates, which Pen turns into DrawList calls, so one drawing
 * serves any size. Later shapes cover earlier ones, so the order of calls is part of each picture.
 * Names lists the same icons by hand, so a new icon needs an entry in both places.
 */
#include "ui/kit/GameIcons.h"

#include <cmath>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Icons.h"
#include "puzzle/look/SpriteManager.h"
#include "shell/Constants.h"

using engine::Color;
using engine::DrawList;
using engine::Rect;
using engine::Vec2;

namespace game_icons {

namespace {

// Moves 0xRRGGBB up one byte to make room for the alpha: 0xFFD54A becomes 0xFFD54AFF, whose alpha
// is then replaced by a.
Color Hex(uint32_t rgb, float a = 1) {
    return Color::FromRGBA8((rgb << 8) | 0xFF).WithAlpha(a);
}

// Drawing helpers in the icon's square: (0, 0) top-left, 1 = the square's side.
struct Pen {
    DrawList& list;
    Vec2 origin;
    float size;
    Color tint;

    Pen(DrawList& l, const Rect& r, Color t) : list(l), tint(t) {
        // The icon keeps its proportions in an oblong rectangle by using the largest centred
        // square: in 120 x 80 the side is 80 and the origin moves 20 to the right.
        size = std::min(r.w, r.h);
        origin = {r.x + (r.w - size) * 0.5f, r.y + (r.h - size) * 0.5f};
    }
    Vec2 P(float x, float y) const { return {origin.x + x * size, origin.y + y * size}; }
    float S(float v) const { return v * size; }
    // The tint multiplies the icon's own colours, so a white shape takes the tint as it is and a
    // black one stays black.
    Color C(Color c) const { return c * tint; }

    void Circle(float x, float y, float r, Color top, Color bottom) {
        list.Ellipse(P(x, y), {S(r), S(r)}, C(top), C(bottom));
    }
    void Circle(float x, float y, float r, Color c) { Circle(x, y, r, c, c); }
    void Ring(float x, float y, float r0, float r1, Color c) { list.Ring(P(x, y), S(r0), S(r1), C(c)); }
    // Angles are in degrees, with 0 to the right and growing clockwise on screen, so start 180
    // with sweep 180 is the upper half.
    void Arc(float x, float y, float r0, float r1, float start, float sweep, Color c) {
        list.Arc(P(x, y), S(r0), S(r1), start, sweep, C(c));
    }
    // Here (x, y) is the top left corner, while Circle and Turned take a centre.
    void Rounded(float x, float y, float w, float h, float rad, Color top, Color bottom) {
        list.RoundedRect(Rect{P(x, y).x, P(x, y).y, S(w), S(h)}, S(rad), C(top), C(bottom));
    }
    void Rounded(float x, float y, float w, float h, float rad, Color c) { Rounded(x, y, w, h, rad, c, c); }
    void Line(float x0, float y0, float x1, float y1, float width, Color c) {
        list.Line(P(x0, y0), P(x1, y1), S(width), C(c));
    }
    // A rectangle of size (w, h) centred at (x, y), turned by `deg` (clockwise on screen).
    void Turned(float x, float y, float w, float h, float deg, Color top, Color bottom) {
        float a = deg * engine::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Rotates an offset from the centre. With y pointing down a positive angle turns
        // clockwise: at 90 degrees the offset (w/2, 0) becomes (0, w/2), so the right end moves to
        // the bottom.
        auto at = [&](float u, float v) { return P(x + u * cs - v * sn, y + u * sn + v * cs); };
        Vec2 pts[4] = {at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2), at(-w / 2, h / 2)};
        list.ConvexPolygonGradient(pts, C(top), C(bottom));
    }
    // The points must go round a convex outline in order, as the polygon is drawn as convex.
    void Polygon(std::initializer_list<Vec2> unitPoints, Color top, Color bottom) {
        std::vector<Vec2> pts;
        for (Vec2 p : unitPoints) pts.push_back(P(p.x, p.y));
        list.ConvexPolygonGradient(pts, C(top), C(bottom));
    }
    void Star(float x, float y, float rOuter, float rInner, Color top, Color bottom) {
        Vec2 c = P(x, y);
        std::vector<Vec2> ring;
        for (int k = 0; k < 10; ++k) {
            // Starts straight up and steps by 36 degrees, with even points on the outer radius and
            // odd ones on the inner, which gives five tips.
            float a = (-90.0f + 36.0f * k) * engine::kDeg2Rad;
            float r = S(k % 2 == 0 ? rOuter : rInner);
            ring.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
        }
        // The gradient runs over the outer circle's height and is worked out per corner, so
        // neighbouring triangles agree along their shared edges. The centre gets the even mix of
        // both colours.
        float y0 = c.y - S(rOuter), y1 = c.y + S(rOuter);
        auto shade = [&](Vec2 p) { return C(engine::Lerp(top, bottom, (p.y - y0) / (y1 - y0))); };
        // A star is star-shaped around its centre: a fan of triangles covers it exactly.
        for (int k = 0; k < 10; ++k) {
            Vec2 a = ring[k], b = ring[(k + 1) % 10];
            list.Triangle(c, a, b, shade(c), shade(a), shade(b));
        }
    }
    // Two circles make the lobes and a downward triangle the point, 0.46 w below the centre. The
    // triangle's top edge lies inside the circles, and its gradient starts at 30% where theirs end
    // at 45%, which softens the join.
    void Heart(float x, float y, float w, Color top, Color bottom) {
        float r = w * 0.27f;
        Circle(x - w * 0.22f, y - w * 0.12f, r, top, engine::Lerp(top, bottom, 0.45f));
        Circle(x + w * 0.22f, y - w * 0.12f, r, top, engine::Lerp(top, bottom, 0.45f));
        Polygon({{x - w * 0.485f, y - w * 0.06f}, {x + w * 0.485f, y - w * 0.06f}, {x, y + w * 0.46f}},
                engine::Lerp(top, bottom, 0.3f), bottom);
    }
    void Hexagon(float x, float y, float r, float squash, Color top, Color bottom) {
        std::vector<Vec2> pts;
        for (int k = 0; k < 6; ++k) {
            // The first corner points right, so the top and bottom edges are flat; squash flattens
            // the height alone, as if seen at an angle.
            float a = (60.0f * k) * engine::kDeg2Rad;
            pts.push_back(P(x + r * std::cos(a), y + r * std::sin(a) * squash));
        }
        list.ConvexPolygonGradient(pts, C(top), C(bottom));
    }
    void Label(const std::string& text, float x, float y, float height, Color c) {
        // The text is laid out at its real pixel size and scaled back when drawn, so it stays
        // sharp under any canvas scale. A height of 20 units at scale 1.5 gives 30 px, and upp = 1
        // / 1.5 brings it back to 20 units. The lower limits keep out a zero font size and a
        // division by zero.
        int px = std::max(1, static_cast<int>(std::lround(S(height) * list.transform().ScaleFactor())));
        engine::TextLayout layout = engine::Fonts::Layout(text, px, true);
        float upp = 1.0f / std::max(1e-3f, list.transform().ScaleFactor());
        engine::Fonts::Draw(list, layout, Rect{P(x, y).x, P(x, y).y, 0, 0}, engine::TextAnchor::MiddleCenter,
                            C(c), upp);
    }
};

// The plain and Deep shades are meant as the top and bottom of a vertical gradient.
const Color kGold = Hex(0xFFD54A), kGoldDeep = Hex(0xF29D0B), kGoldEdge = Hex(0xC97A06);
const Color kRed = Hex(0xFF5A6E), kRedDeep = Hex(0xD81F45);
const Color kWood = Hex(0xC98A4B), kWoodDeep = Hex(0x8E5427);
const Color kSteel = Hex(0xE3E9F2), kSteelDeep = Hex(0x8C99AD);
const Color kWhite = Hex(0xFFFFFF), kShine = Hex(0xFFFFFF, 0.55f);
const Color kBlue = Hex(0x4FA8FF), kBlueDeep = Hex(0x2166D9);
const Color kGreen = Hex(0x5BD66B), kGreenDeep = Hex(0x239B4A);
const Color kPurple = Hex(0xB07CFF), kPurpleDeep = Hex(0x6B3FD1);
const Color kInk = Hex(0x3B2F4F);

void Coin(Pen& p) {
    // The same disc 0.03 lower, mostly covered by the next one, leaves a dark rim along the
    // bottom.
    p.Circle(0.5f, 0.53f, 0.44f, kGoldEdge, kGoldEdge);
    p.Circle(0.5f, 0.5f, 0.44f, kGold, kGoldDeep);
    p.Ring(0.5f, 0.5f, 0.31f, 0.35f, kGoldEdge.WithAlpha(0.55f));
    p.Star(0.5f, 0.51f, 0.2f, 0.09f, Hex(0xFFF3B0), kGoldEdge);
    p.list.Ellipse(p.P(0.36f, 0.28f), {p.S(0.1f), p.S(0.05f)}, p.C(kShine));
}

void Life(Pen& p) {
    p.Heart(0.5f, 0.5f, 0.92f, kRed, kRedDeep);
    p.list.Ellipse(p.P(0.3f, 0.33f), {p.S(0.09f), p.S(0.06f)}, p.C(kShine));
}

void ClockBadge(Pen& p, float x, float y, float r) {
    p.Circle(x, y, r, kBlue, kBlueDeep);
    p.Circle(x, y, r * 0.76f, kWhite);
    p.Line(x, y, x, y - r * 0.55f, r * 0.16f, kInk);
    p.Line(x, y, x + r * 0.4f, y + r * 0.1f, r * 0.16f, kInk);
    p.Circle(x, y, r * 0.12f, kInk);
}

void UnlimitedLives(Pen& p) {
    p.Heart(0.44f, 0.46f, 0.82f, kRed, kRedDeep);
    p.list.Ellipse(p.P(0.26f, 0.3f), {p.S(0.08f), p.S(0.05f)}, p.C(kShine));
    ClockBadge(p, 0.72f, 0.72f, 0.22f);
}

void NoAds(Pen& p) {
    p.Rounded(0.12f, 0.26f, 0.76f, 0.5f, 0.1f, kWhite, Hex(0xDCE3EE));
    p.Label("AD", 0.5f, 0.52f, 0.3f, kInk);
    p.Ring(0.5f, 0.5f, 0.38f, 0.46f, kRedDeep);
    // The slash is about 0.42 long to each side of the centre, so its ends fall within the ring's
    // band of 0.38 to 0.46.
    p.Line(0.2f, 0.2f, 0.8f, 0.8f, 0.08f, kRedDeep);
}

void Hammer(Pen& p, float angle) {
    float a = angle * engine::kDeg2Rad;
    // A point on the handle's axis, t away from the centre towards the head; at angle 0 that is
    // straight up. The handle reaches from -0.38 to 0.28 and the head from 0.14 to 0.38, so the
    // hammer is balanced about the centre and stays in the square at any lean.
    auto along = [&](float t) { return Vec2{0.5f + std::sin(a) * t, 0.5f - std::cos(a) * t}; };
    Vec2 handle = along(-0.05f);
    p.Turned(handle.x, handle.y, 0.13f, 0.66f, angle, kWood, kWoodDeep);
    Vec2 head = along(0.26f);
    p.Turned(head.x, head.y, 0.62f, 0.24f, angle, kSteel, kSteelDeep);
    Vec2 band = along(0.26f);
    p.Turned(band.x, band.y, 0.16f, 0.26f, angle, kSteelDeep, Hex(0x5E6A7D));
}

// The renovation currency: a heap of golden builder's hammers, no badge around it, so it never
// reads as the Hammer booster's round power-up.
void GoldenHammer(Pen& p, float x, float y, float scale, float angle) {
    float a = angle * engine::kDeg2Rad;
    // As in Hammer, but about a free centre; offsets and sizes both take the scale, so the parts
    // stay joined.
    auto along = [&](float t) { return Vec2{x + std::sin(a) * t * scale, y - std::cos(a) * t * scale}; };
    Vec2 handle = along(-0.08f);
    p.Turned(handle.x, handle.y, 0.11f * scale, 0.62f * scale, angle, kWood, kWoodDeep);
    Vec2 head = along(0.24f);
    p.Turned(head.x, head.y, 0.56f * scale, 0.22f * scale, angle, kGold, kGoldDeep);
    p.Turned(head.x, head.y, 0.14f * scale, 0.24f * scale, angle, kGoldEdge, kGoldDeep);
}

void HammerHeap(Pen& p) {
    p.list.Ellipse(p.P(0.5f, 0.86f), {p.S(0.4f), p.S(0.08f)}, p.C(Hex(0x000000, 0.18f)));
    GoldenHammer(p, 0.4f, 0.58f, 0.7f, -45);
    GoldenHammer(p, 0.6f, 0.58f, 0.7f, 45);
    GoldenHammer(p, 0.5f, 0.52f, 0.82f, 0);
    p.Star(0.82f, 0.2f, 0.1f, 0.04f, kWhite, Hex(0xFFF3B0));
}

void HammerBooster(Pen& p) {
    p.Circle(0.5f, 0.5f, 0.48f, kWhite, Hex(0xDCE3EE));
    p.Circle(0.5f, 0.5f, 0.42f, Hex(0xFFB25B), Hex(0xF26B1D));
    // A nested Pen maps the hammer's unit square onto a smaller one inside the badge, so Hammer
    // can be reused without a scale of its own.
    Pen inner(p.list, Rect{p.P(0.12f, 0.1f).x, p.P(0.12f, 0.1f).y, p.S(0.76f), p.S(0.76f)}, p.tint);
    Hammer(inner, -35);
    p.Star(0.8f, 0.2f, 0.09f, 0.04f, kWhite, Hex(0xFFF3B0));
}

void Swap(Pen& p) {
    p.Circle(0.5f, 0.5f, 0.46f, Hex(0x6FD3FF), kBlueDeep);
    // Two half-circle arrows chasing each other.
    p.Arc(0.5f, 0.5f, 0.2f, 0.29f, 200, 130, kWhite);
    p.Arc(0.5f, 0.5f, 0.2f, 0.29f, 20, 130, kWhite);
    // An arrowhead at the given angle on radius 0.245, the middle of the arcs' band. Its base is
    // 0.26 wide across the band and its tip 0.14 ahead along the turn; dir = 1 points it
    // clockwise. The angles used below are the arcs' ends: 200 + 130 = 330 and 20 + 130 = 150.
    auto head = [&](float deg, float dir) {
        float a = deg * engine::kDeg2Rad;
        Vec2 c{0.5f + std::cos(a) * 0.245f, 0.5f + std::sin(a) * 0.245f};
        Vec2 t{-std::sin(a) * dir, std::cos(a) * dir};  // along the turn
        Vec2 n{std::cos(a), std::sin(a)};
        p.Polygon({{c.x + n.x * 0.13f, c.y + n.y * 0.13f},
                   {c.x + t.x * 0.14f, c.y + t.y * 0.14f},
                   {c.x - n.x * 0.13f, c.y - n.y * 0.13f}},
                  kWhite, kWhite);
    };
    head(330, 1);
    head(150, 1);
}

void Reroll(Pen& p) {
    p.Circle(0.5f, 0.5f, 0.46f, kPurple, kPurpleDeep);
    p.Turned(0.5f, 0.5f, 0.46f, 0.46f, 12, kWhite, Hex(0xDCD3F5));
    // The pips are turned by the same 12 degrees as the die's face, so both angles must change
    // together.
    float a = 12 * engine::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
    auto pip = [&](float u, float v) {
        p.Circle(0.5f + u * cs - v * sn, 0.5f + u * sn + v * cs, 0.045f, kPurpleDeep);
    };
    pip(-0.12f, -0.12f);
    pip(0.12f, -0.12f);
    pip(0, 0);
    pip(-0.12f, 0.12f);
    pip(0.12f, 0.12f);
}

void Padlock(Pen& p, float x, float y, float w, bool open, Color body, Color bodyDeep) {
    // An open lock has its shackle raised by 0.1 w and moved right by 0.16 w.
    float shackleY = y - w * 0.18f + (open ? -w * 0.1f : 0);
    float sx = x + (open ? w * 0.16f : 0);
    p.Arc(sx, shackleY, w * 0.2f, w * 0.31f, 180, 180, kSteelDeep);
    // The left leg shows whether the lock is open. The body's top is at y - 0.05 w: closed, the
    // leg ends at y + 0.14 w, hidden in the body; open, it ends at y - 0.08 w and hangs free. The
    // right leg reaches into the body either way.
    p.Rounded(sx - w * 0.31f, shackleY, w * 0.11f, w * 0.2f + (open ? 0.0f : w * 0.12f), 0, kSteelDeep,
              kSteelDeep);
    p.Rounded(sx + w * 0.2f, shackleY, w * 0.11f, w * 0.26f, 0, kSteelDeep, kSteelDeep);
    // Drawn after the legs to cover their lower ends.
    p.Rounded(x - w * 0.45f, y - w * 0.05f, w * 0.9f, w * 0.62f, w * 0.12f, body, bodyDeep);
    p.Circle(x, y + w * 0.2f, w * 0.08f, kInk);
    p.Rounded(x - w * 0.035f, y + w * 0.22f, w * 0.07f, w * 0.15f, w * 0.02f, kInk);
}

void Gear(Pen& p) {
    // Eight teeth, 45 degrees apart. The extra 90 degrees lays each tooth's 0.2 side along the
    // radius, from 0.23 to 0.43, so it stands 0.07 out of the ring and its root is hidden in it.
    for (int k = 0; k < 8; ++k)
        p.Turned(0.5f + 0.33f * std::cos(k * 45 * engine::kDeg2Rad),
                 0.5f + 0.33f * std::sin(k * 45 * engine::kDeg2Rad), 0.17f, 0.2f, k * 45.0f + 90, kWhite,
                 kWhite);
    p.Ring(0.5f, 0.5f, 0.13f, 0.36f, kWhite);
}

}  // namespace

std::string TargetIcon(LevelTarget target) {
    return SpriteManager::GetIcon(WinCondition{target, 0, -1}).value_or("");
}

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {Constants::Item::COIN,
                                                   Constants::Item::INFINITE_LIFE,
                                                   Constants::Item::HEART,
                                                   Constants::Item::REMOVE_ADS,
                                                   Constants::Item::DECOR_MATERIAL,
                                                   Constants::Item::BOOSTER_HAMMER,
                                                   Constants::Item::BOOSTER_SWAP,
                                                   Constants::Item::BOOSTER_REROLL,
                                                   TargetIcon(LevelTarget::Score),
                                                   TargetIcon(LevelTarget::CollectColor),
                                                   TargetIcon(LevelTarget::OpenLocker),
                                                   TargetIcon(LevelTarget::OpenAllLocker),
                                                   "gear",
                                                   "play",
                                                   "close",
                                                   "star",
                                                   "home",
                                                   "lock",
                                                   "Sprite/target_score_small",
                                                   "Sprite/icon-daily"};
    return names;
}

void Register() {
    using engine::ui::Icons;
    // Takes a plain function pointer, so the lambdas passed below cannot capture anything. The Pen
    // is made anew for each draw, since the rectangle and tint can differ every time.
    auto add = [](const std::string& name, void (*draw)(Pen&)) {
        Icons::Register(name, [draw](DrawList& list, const Rect& r, Color tint) {
            Pen p(list, r, tint);
            draw(p);
        });
    };
    add(Constants::Item::COIN, Coin);
    add(Constants::Item::INFINITE_LIFE, UnlimitedLives);
    add(Constants::Item::HEART, Life);
    add(Constants::Item::REMOVE_ADS, NoAds);
    add(Constants::Item::DECOR_MATERIAL, HammerHeap);
    add(Constants::Item::BOOSTER_HAMMER, HammerBooster);
    add(Constants::Item::BOOSTER_SWAP, Swap);
    add(Constants::Item::BOOSTER_REROLL, Reroll);
    add(TargetIcon(LevelTarget::Score), [](Pen& p) {
        p.Star(0.5f, 0.53f, 0.47f, 0.21f, kGoldEdge, kGoldEdge);
        p.Star(0.5f, 0.5f, 0.46f, 0.2f, Hex(0xFFE27A), kGoldDeep);
    });
    // Takes the collected colour as its tint: a hexagonal piece seen from above at an angle.
    add(TargetIcon(LevelTarget::CollectColor), [](Pen& p) {
        // The shapes are white and grey so that the tint supplies the colour; the shaded side
        // comes out as a darker version of it.
        Color side = Color::White().Shade(0.62f);
        p.Hexagon(0.5f, 0.6f, 0.42f, 0.62f, side, side.Shade(0.8f));
        // Joins the two hexagons into a solid: it spans their outermost corners, 0.5 - 0.42 to 0.5
        // + 0.42, and runs from the upper centre at 0.42 to the lower at 0.6.
        p.Rounded(0.08f, 0.42f, 0.84f, 0.18f, 0, side, side);
        p.Hexagon(0.5f, 0.42f, 0.42f, 0.62f, Color::White(), Color::White().Shade(0.88f));
        p.list.Ellipse(p.P(0.38f, 0.34f), {p.S(0.1f), p.S(0.04f)}, p.C(kShine));
    });
    add(TargetIcon(LevelTarget::OpenLocker),
        [](Pen& p) { Padlock(p, 0.5f, 0.5f, 0.8f, true, kGold, kGoldDeep); });
    add(TargetIcon(LevelTarget::OpenAllLocker), [](Pen& p) {
        Padlock(p, 0.36f, 0.46f, 0.58f, false, Hex(0xFFE9A8), kGoldEdge);
        Padlock(p, 0.62f, 0.58f, 0.64f, true, kGold, kGoldDeep);
    });
    add("gear", Gear);
    add("play", [](Pen& p) { p.Polygon({{0.3f, 0.18f}, {0.84f, 0.5f}, {0.3f, 0.82f}}, kWhite, kWhite); });
    add("close", [](Pen& p) {
        p.Line(0.24f, 0.24f, 0.76f, 0.76f, 0.14f, kWhite);
        p.Line(0.76f, 0.24f, 0.24f, 0.76f, 0.14f, kWhite);
    });
    add("star", [](Pen& p) { p.Star(0.5f, 0.52f, 0.47f, 0.2f, kWhite, kWhite); });
    add("home", [](Pen& p) {
        p.Polygon({{0.5f, 0.12f}, {0.9f, 0.5f}, {0.1f, 0.5f}}, kWhite, kWhite);
        // Starts at 0.46, above the roof's lower edge at 0.5, so no gap shows between them.
        p.Rounded(0.22f, 0.46f, 0.56f, 0.4f, 0.04f, kWhite);
        p.Rounded(0.43f, 0.62f, 0.14f, 0.24f, 0.02f, Hex(0x000000, 0.25f));
    });
    add("lock", [](Pen& p) { Padlock(p, 0.5f, 0.52f, 0.8f, false, kGold, kGoldDeep); });
    // The weekly tasks' own: a first-try win (a star in a ring) and the daily track (a calendar page).
    add("Sprite/target_score_small", [](Pen& p) {
        p.Ring(0.5f, 0.5f, 0.36f, 0.46f, kGoldEdge);
        p.Star(0.5f, 0.52f, 0.32f, 0.14f, Hex(0xFFE27A), kGoldDeep);
    });
    add("Sprite/icon-daily", [](Pen& p) {
        p.Rounded(0.12f, 0.18f, 0.76f, 0.7f, 0.1f, kWhite, Hex(0xE8E2D6));
        p.Rounded(0.12f, 0.18f, 0.76f, 0.2f, 0.08f, Hex(0xE5484D), Hex(0xC73A3F));
        p.Rounded(0.28f, 0.1f, 0.08f, 0.16f, 0.03f, kInk);
        p.Rounded(0.64f, 0.1f, 0.08f, 0.16f, 0.03f, kInk);
        // Two rows of three day marks below the red strip: columns start at 0.22, 0.42 and 0.62,
        // rows at 0.47 and 0.65.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.Rounded(0.22f + 0.2f * static_cast<float>(c), 0.47f + 0.18f * static_cast<float>(r), 0.14f,
                          0.12f, 0.02f, Hex(0x8A7F72));
    });
}

}  // namespace game_icons
