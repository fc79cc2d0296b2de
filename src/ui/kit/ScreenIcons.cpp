/*
 * Draws small icons from plain shapes and puts them in the engine's icon table. Register wraps a
 * draw function for each name; at draw time the wrapper builds a Square from the target rectangle
 * and tint, and the draw function places its shapes through it in fractions of the side. Shapes
 * are laid down in call order, so later ones cover earlier ones.
 */
#include "ui/kit/ScreenIcons.h"

#include <cmath>
#include <vector>

#include "engine/ui/Icons.h"

using engine::Color;
using engine::DrawList;
using engine::Rect;
using engine::Vec2;

namespace screen_icons {

namespace {

// The icon's square: (0, 0) top-left, 1 = its side.
struct Square {
    DrawList& list;
    Vec2 o;
    float s;
    Color tint;
    Square(DrawList& l, const Rect& r, Color t) : list(l), tint(t) {
        // The shorter side sets the scale and the spare length is split evenly, so icons stay
        // undistorted: a 200x100 rectangle at (0, 0) gives s = 100 and o = (50, 0).
        s = std::min(r.w, r.h);
        o = {r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f};
    }
    Vec2 P(float x, float y) const { return {o.x + x * s, o.y + y * s}; }
    // Multiplying makes white parts take the tint as it is, while coloured parts are filtered by
    // it.
    Color C(Color c) const { return c * tint; }
    Rect R(float x, float y, float w, float h) const { return {o.x + x * s, o.y + y * s, w * s, h * s}; }
    void Box(float x, float y, float w, float h, float radius, Color c) {
        list.RoundedRect(R(x, y, w, h), radius * s, C(c));
    }
    void Dot(float x, float y, float r, Color c) { list.Circle(P(x, y), r * s, C(c)); }
    void Line(float x0, float y0, float x1, float y1, float w, Color c) {
        list.Line(P(x0, y0), P(x1, y1), w * s, C(c));
    }
    void Tri(Vec2 a, Vec2 b, Vec2 c, Color col) {
        list.Triangle(P(a.x, a.y), P(b.x, b.y), P(c.x, c.y), C(col));
    }
    // Corners lie at 30, 90, ... 330 degrees. With y growing downwards, 90 is the bottom corner,
    // so the hexagon stands on a point and is 2 * r * cos(30) wide, about 0.87 for r = 0.5.
    void Hex(float cx, float cy, float r, Color top, Color bottom) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 6; ++i) {
            float a = (60.0f * i + 30.0f) * engine::kDeg2Rad;
            pts.push_back(P(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        list.ConvexPolygonGradient(pts, C(top), C(bottom));
    }
};

const Color kWhite = Color::White();
const Color kShade{0.85f, 0.85f, 0.85f, 1};
const Color kDark = Color::FromRGBA8(0x3B2F2FFF);

void Hexagon(Square& q) {
    q.Hex(0.5f, 0.5f, 0.5f, kWhite, kShade);
}

void Calendar(Square& q) {
    q.Box(0.12f, 0.18f, 0.76f, 0.7f, 0.1f, kWhite);
    q.Box(0.12f, 0.18f, 0.76f, 0.2f, 0.08f, Color::FromRGBA8(0xE5484DFF));
    q.Box(0.26f, 0.1f, 0.08f, 0.18f, 0.03f, kDark);
    q.Box(0.66f, 0.1f, 0.08f, 0.18f, 0.03f, kDark);
    // Cells start at x 0.22, 0.42 and 0.62, so the last ends at 0.76, inside the page's right edge
    // at 0.88.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            q.Box(0.22f + c * 0.2f, 0.48f + r * 0.18f, 0.14f, 0.12f, 0.02f, kDark.WithAlpha(0.5f));
}

void Quests(Square& q) {
    q.Box(0.16f, 0.1f, 0.68f, 0.82f, 0.08f, kWhite);
    for (int i = 0; i < 3; ++i) {
        float y = 0.28f + i * 0.2f;
        q.Dot(0.3f, y, 0.05f, Color::FromRGBA8(0x3CB043FF));
        q.Box(0.4f, y - 0.035f, 0.34f, 0.07f, 0.03f, kDark.WithAlpha(0.6f));
    }
}

void Music(Square& q) {
    q.Dot(0.3f, 0.74f, 0.13f, kWhite);
    q.Dot(0.72f, 0.66f, 0.13f, kWhite);
    q.Box(0.38f, 0.2f, 0.07f, 0.56f, 0.02f, kWhite);
    q.Box(0.8f, 0.12f, 0.07f, 0.56f, 0.02f, kWhite);
    // The beam runs from the left stem's outer edge at 0.38 to the right stem's at 0.87 (0.8 +
    // 0.07); moving a stem means moving these corners too.
    q.list.Quad(q.P(0.38f, 0.2f), q.P(0.87f, 0.12f), q.P(0.87f, 0.26f), q.P(0.38f, 0.34f), q.C(kWhite));
}

void Sound(Square& q) {
    q.Box(0.12f, 0.38f, 0.18f, 0.24f, 0.03f, kWhite);
    q.list.Quad(q.P(0.28f, 0.38f), q.P(0.52f, 0.18f), q.P(0.52f, 0.82f), q.P(0.28f, 0.62f), q.C(kWhite));
    // Arc is called on the list directly, past Square's helpers, so the radii need q.s and the
    // colour needs q.C here.
    q.list.Arc(q.P(0.52f, 0.5f), 0.14f * q.s, 0.2f * q.s, -50, 100, q.C(kWhite));
    q.list.Arc(q.P(0.52f, 0.5f), 0.28f * q.s, 0.34f * q.s, -50, 100, q.C(kWhite));
}

void Vibration(Square& q) {
    q.Box(0.34f, 0.14f, 0.32f, 0.72f, 0.06f, kWhite);
    q.Box(0.39f, 0.22f, 0.22f, 0.5f, 0.03f, kDark.WithAlpha(0.35f));
    for (float side : {-1.0f, 1.0f}) {
        float x = 0.5f + side * 0.26f;
        q.Line(x, 0.32f, x, 0.68f, 0.05f, kWhite);
        q.Line(x + side * 0.1f, 0.4f, x + side * 0.1f, 0.6f, 0.05f, kWhite);
    }
}

void Mail(Square& q) {
    q.Box(0.1f, 0.24f, 0.8f, 0.54f, 0.06f, kWhite);
    q.Line(0.14f, 0.3f, 0.5f, 0.56f, 0.06f, kDark.WithAlpha(0.5f));
    q.Line(0.86f, 0.3f, 0.5f, 0.56f, 0.06f, kDark.WithAlpha(0.5f));
}

void Video(Square& q) {
    q.Box(0.08f, 0.24f, 0.62f, 0.52f, 0.08f, kWhite);
    q.Tri({0.66f, 0.5f}, {0.92f, 0.3f}, {0.92f, 0.7f}, kWhite);
    q.Tri({0.3f, 0.36f}, {0.3f, 0.64f}, {0.5f, 0.5f}, kDark.WithAlpha(0.6f));
}

void Restart(Square& q) {
    q.list.Arc(q.P(0.5f, 0.52f), 0.24f * q.s, 0.34f * q.s, -60, 290, q.C(kWhite));
    q.Tri({0.62f, 0.06f}, {0.86f, 0.26f}, {0.56f, 0.34f}, kWhite);
}

void Switch(Square& q, bool on) {
    Color track = on ? Color::FromRGBA8(0x3CB043FF) : Color::FromRGBA8(0xA8A29AFF);
    q.Box(0.04f, 0.28f, 0.92f, 0.44f, 0.22f, track);
    // 0.26 and 0.74 are the centres of the track's round ends (0.04 + 0.22 and 0.96 - 0.22), and
    // radius 0.18 leaves a rim of 0.04.
    q.Dot(on ? 0.74f : 0.26f, 0.5f, 0.18f, kWhite);
}

void Copy(Square& q) {
    q.Box(0.3f, 0.12f, 0.5f, 0.6f, 0.06f, kWhite.WithAlpha(0.7f));
    q.Box(0.18f, 0.28f, 0.5f, 0.6f, 0.06f, kWhite);
}

void Chest(Square& q, Color body) {
    Color band = body * kShade;
    q.Box(0.1f, 0.42f, 0.8f, 0.46f, 0.05f, body);
    q.Box(0.1f, 0.2f, 0.8f, 0.26f, 0.1f, band);
    // The lid reaches 0.04 into the body; this dark seam goes over the join, and the clasp has to
    // follow it to stay on top.
    q.Box(0.1f, 0.42f, 0.8f, 0.06f, 0.0f, kDark.WithAlpha(0.5f));
    q.Box(0.43f, 0.38f, 0.14f, 0.18f, 0.03f, Color::FromRGBA8(0xF2C94CFF));
    q.Box(0.18f, 0.2f, 0.08f, 0.68f, 0.0f, kDark.WithAlpha(0.25f));
    q.Box(0.74f, 0.2f, 0.08f, 0.68f, 0.0f, kDark.WithAlpha(0.25f));
}

}  // namespace

// Kept by hand beside Register: a name added to one has to be added to the other.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {
        "hexagon", "calendar",  "quests",     "music", "sound",   "vibration", "mail",   "video",
        "restart", "switch_on", "switch_off", "copy",  "chest_1", "chest_2",   "chest_3"};
    return names;
}

void Register() {
    using engine::ui::Icons;
    // draw is captured by value because the registered drawer outlives this call.
    auto add = [](const std::string& name, std::function<void(Square&)> draw) {
        Icons::Register(name, [draw](DrawList& list, const Rect& r, Color tint) {
            Square q(list, r, tint);
            draw(q);
        });
    };
    add("hexagon", Hexagon);
    add("calendar", Calendar);
    add("quests", Quests);
    add("music", Music);
    add("sound", Sound);
    add("vibration", Vibration);
    add("mail", Mail);
    add("video", Video);
    add("restart", Restart);
    add("switch_on", [](Square& q) { Switch(q, true); });
    add("switch_off", [](Square& q) { Switch(q, false); });
    add("copy", Copy);
    add("chest_1", [](Square& q) { Chest(q, Color::FromRGBA8(0x9AA4B1FF)); });
    add("chest_2", [](Square& q) { Chest(q, Color::FromRGBA8(0xD6DEE8FF)); });
    add("chest_3", [](Square& q) { Chest(q, Color::FromRGBA8(0xF5B83DFF)); });
}

}  // namespace screen_icons
