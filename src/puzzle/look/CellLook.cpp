/*
 * Draws what blocks a board cell: a score lock's rim, the video screen, a colour lock, wood planks
 * or ice. Draw3D is the entry point. It asks ShownObstacle which obstacle to show and which state
 * object belongs to it, then hands both to the matching drawer. The drawers lay out flat polygons
 * in the cell's own space, turn them into world points with ToWorld and pass them to the render
 * context. The colour lock also queues a screen item that paints its icon through DrawShape.
 * Nothing is kept between calls, so the picture follows the current cell, state and animation.
 */
#include "puzzle/look/CellLook.h"

#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/present/Animator.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextMesh3D.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/look/BoardLook.h"
#include "puzzle/obstacles/PlatformIceState.h"
#include "puzzle/obstacles/PlatformLockState.h"
#include "puzzle/obstacles/PlatformWoodState.h"
#include "puzzle/obstacles/WoodLanceBrokeEffect.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Layers of one obstacle use multiples of this height so they don't share a plane: planks sit at
// 3, their nails at 4 and the flying halves at 6. The last argument given to Polygon rises along
// with the multiple, so a new layer needs both chosen to fit its neighbours.
constexpr float kLift = 0.012f;  // above the tile, so the decal sorts in front of it

// Takes degrees. In DrawShape y grows downwards, so -90 points up: Polar(c, r, -90) is the top of
// a shape.
Vec2 Polar(Vec2 c, float r, float deg) {
    float a = deg * engine::kDeg2Rad;
    return {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
}

// The tile's hexagon (pointy-topped: corners on ±z), `radius` from the centre.
std::vector<Vec3> Hexagon(float radius, float y) {
    std::vector<Vec3> pts;
    // Corners fall at 30, 90, 150 degrees and so on, so k = 1 lies on +z and k = 4 on -z. HexRing
    // pairs corners by index, which works because they always come in this order.
    for (int k = 0; k < 6; ++k) {
        float a = (30.0f + 60.0f * k) * engine::kDeg2Rad;
        pts.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    }
    return pts;
}

}  // namespace

void CellLook::DrawShape(engine::DrawList& list, const std::string& name, Vec2 c, float size, Color color) {
    // `size` is the full extent, so the shapes are built from half of it.
    float r = size * 0.5f;
    std::vector<Vec2> pts;
    if (name == "square") {
        list.RoundedRect(engine::Rect{c.x - r * 0.8f, c.y - r * 0.8f, r * 1.6f, r * 1.6f}, r * 0.2f, color);
    } else if (name == "diamond") {
        pts = {{c.x, c.y - r}, {c.x + r * 0.75f, c.y}, {c.x, c.y + r}, {c.x - r * 0.75f, c.y}};
        list.ConvexPolygon(pts, color);
    } else if (name == "triangle") {
        pts = {Polar(c, r, -90), Polar(c, r, 30), Polar(c, r, 150)};
        list.ConvexPolygon(pts, color);
    } else if (name == "star") {
        // Ten points, 36 degrees apart, alternate between the tips at r and the notches at 0.45r.
        // The outline is concave, so it is filled as a fan of triangles around the centre rather
        // than as a convex polygon; the % 10 closes the fan.
        for (int k = 0; k < 10; ++k) pts.push_back(Polar(c, k % 2 == 0 ? r : r * 0.45f, -90.0f + 36.0f * k));
        for (int k = 0; k < 10; ++k) list.Triangle(c, pts[k], pts[(k + 1) % 10], color);
    } else if (name == "heart") {
        list.Circle({c.x - r * 0.45f, c.y - r * 0.25f}, r * 0.52f, color);
        list.Circle({c.x + r * 0.45f, c.y - r * 0.25f}, r * 0.52f, color);
        pts = {{c.x - r * 0.95f, c.y - r * 0.1f}, {c.x + r * 0.95f, c.y - r * 0.1f}, {c.x, c.y + r}};
        list.ConvexPolygon(pts, color);
    } else if (name == "leaf") {
        // A lens between two arcs, tilted.
        for (int k = 0; k <= 8; ++k)
            pts.push_back(Polar({c.x - r * 0.55f, c.y - r * 0.55f}, r * 1.25f, 10.0f + 8.75f * k));
        // The second arc starts at 190 degrees, on the side where the first one ended at 80, so
        // the points run once around the outline in order. Swapping the direction of one arc would
        // make the polygon cross itself.
        for (int k = 0; k <= 8; ++k)
            pts.push_back(Polar({c.x + r * 0.55f, c.y + r * 0.55f}, r * 1.25f, 190.0f + 8.75f * k));
        list.ConvexPolygon(pts, color);
    } else if (name == "moon") {
        // A crescent: slices between the outer circle and an inner one pushed to the right.
        Vec2 inner{c.x + r * 0.45f, c.y - r * 0.1f};
        const int n = 14;
        for (int k = 0; k < n; ++k) {
            // The slices cover 70 to 290 degrees, the left side, in 14 steps of about 15.7
            // degrees. At 180 degrees the band runs from -r to 0.45r - 0.8r = -0.35r, so it is
            // 0.65r thick there.
            float a0 = 70.0f + 220.0f * k / n, a1 = 70.0f + 220.0f * (k + 1) / n;
            list.Quad(Polar(c, r, a0), Polar(c, r, a1), Polar(inner, r * 0.8f, a1),
                      Polar(inner, r * 0.8f, a0), color);
        }
    } else {
        // Any name not matched above, an empty one included, ends up as a plain disc.
        list.Circle(c, r * 0.85f, color);
    }
}

namespace {

// What a cell shows: its obstacle while closed; once opened, an obstacle whose state is still on its
// way out (a score lock's rim for a quarter second, wood's flying halves). Open or None: nothing.
PlatType ShownObstacle(const PlatformPiece& cell, PlatformState*& state) {
    PlatType look = cell.platType;
    state = cell.GetState(look);
    // An opened cell no longer names its old obstacle in platType, so the first state whose object
    // is still active supplies both the look and the state. If none is active the look stays Open
    // and Draw3D draws nothing.
    if (look == PlatType::Open)
        for (PlatformState* s : cell.states)
            if (s && s->object().activeSelf()) {
                look = s->platType;
                state = s;
                break;
            }
    return look;
}

// Points in the cell's own space, turned into world points.
std::vector<Vec3> ToWorld(const engine::Mat4& toWorld, std::vector<Vec3> pts) {
    for (Vec3& p : pts) p = toWorld.TransformPoint(p);
    return pts;
}

// A ring of six quads between two hexagons.
void HexRing(engine::RenderContext3D& ctx, const std::vector<Vec3>& outer, const std::vector<Vec3>& inner,
             Color color) {
    for (int k = 0; k < 6; ++k) {
        // Both hexagons must hold six corners in the same order; the % 6 joins the last side back
        // to the first corner.
        Vec3 q[4] = {outer[k], outer[(k + 1) % 6], inner[(k + 1) % 6], inner[k]};
        ctx.Polygon(q, color, 0.02f);
    }
}

// A gold rim: "opens at a score". Opening, it swells and fades.
void DrawScoreLock(engine::RenderContext3D& ctx, const PlatformPiece& cell, PlatformState* state,
                   const engine::Mat4& toWorld) {
    const float r = BoardLook::kTileRadius;
    // t stays 0 while the lock is closed, which gives the full-size opaque rim. While "Unlock"
    // plays, t follows the animation; on an open cell with no such animation the function returns
    // before drawing.
    float t = 0;
    if (auto* lock = dynamic_cast<PlatformLockState*>(state);
        lock && lock->animator && lock->animator->IsPlaying("Unlock"))
        t = engine::Clamp01(lock->animator->NormalizedTime());
    else if (cell.platType == PlatType::Open)
        return;
    // Halfway through, t = 0.5 gives a rim 1.15 times as large at half opacity; at t = 1 it is
    // fully transparent.
    float grow = 1.0f + 0.3f * t;
    Color gold = Color::FromRGBA8(0xE9B949FF).WithAlpha(1.0f - t);
    HexRing(ctx, ToWorld(toWorld, Hexagon(r * 0.96f * grow, kLift)), ToWorld(toWorld, Hexagon(r * 0.8f * grow, kLift)),
            gold);
}

// A little screen with a play mark: "watch a video to open".
void DrawAdsCell(engine::RenderContext3D& ctx, const engine::Mat4& toWorld) {
    auto rect = ToWorld(toWorld, {{-0.34f, kLift, -0.26f},
                                  {0.34f, kLift, -0.26f},
                                  {0.34f, kLift, 0.26f},
                                  {-0.34f, kLift, 0.26f}});
    ctx.Polygon(rect, Color::FromRGBA8(0xE5484DFF), 0.02f);
    // Twice the lift keeps the play mark above the red screen.
    auto play = ToWorld(toWorld, {{-0.1f, kLift * 2, -0.15f}, {-0.1f, kLift * 2, 0.15f}, {0.17f, kLift * 2, 0}});
    ctx.Polygon(play, Color::White(), 0.03f);
}

// The asked-for colour's ring, and its shape under the count.
void DrawColorLock(engine::RenderContext3D& ctx, const PlatformPiece& cell, const engine::Mat4& toWorld) {
    const float r = BoardLook::kTileRadius;
    GameController* game = GameController::Instance();
    // White stands in when there is no controller or the cell has no required colour (a negative
    // index).
    Color want = game && cell.requiredColor >= 0 ? game->MainColorOf(cell.requiredColor) : Color::White();
    HexRing(ctx, ToWorld(toWorld, Hexagon(r * 0.98f, kLift)), ToWorld(toWorld, Hexagon(r * 0.84f, kLift)), want);
    if (cell.iconColorLock && cell.iconColorLock->visible) {
        std::string shape = cell.iconColorLock->text;
        // The icon's text is used as the shape name for DrawShape. The callback captures the name
        // and colour by value, so it doesn't depend on this function's locals.
        ctx.ScreenItem(cell.iconColorLock->Anchor(), 0.6f, [shape, want](engine::DrawList& list, Vec3 at) {
            // A little below the anchor, clear of the count above it.
            Vec2 c{at.x, at.y + 10};
            // Painted back to front: a shadow one unit lower, a white shape, then the colour.
            // Sizes 26 and 20 leave a white border of up to 3 units around the colour.
            CellLook::DrawShape(list, shape, {c.x, c.y + 1}, 30, Color(0, 0, 0, 0.55f));
            CellLook::DrawShape(list, shape, c, 26, Color::White());
            CellLook::DrawShape(list, shape, c, 20, want);
        });
    }
}

// One plank per clear still needed, across the tile, following its edges, with nail heads; the
// planks still standing are drawn. A broken one's halves fly off.
void DrawWoodLock(engine::RenderContext3D& ctx, const engine::Object& self, PlatformState* state,
                  const engine::Mat4& toWorld) {
    const float r = BoardLook::kTileRadius;
    auto* wood = dynamic_cast<PlatformWoodState*>(state);
    // Without a wood state, or with no pieces in it, three planks are drawn.
    const int planks = wood && !wood->woodPieces.empty() ? static_cast<int>(wood->woodPieces.size()) : 3;
    const Color light = Color::FromRGBA8(0xC98A4BFF), dark = Color::FromRGBA8(0xA86A33FF);
    const float edge = r * 0.86602540f;  // the flat sides sit at x = ±edge
    // Half the plank length that fits at a given x. The slanted sides drop by tan 30 = 0.57735 per
    // unit of x, so it falls from 0.93r at the middle to about 0.47r at the flat sides.
    auto extent = [&](float x) { return (r - std::fabs(x) * 0.57735f) * 0.93f; };
    const float pitch = edge * 1.86f / static_cast<float>(planks), width = pitch * 0.9f;
    for (int k = 0; k < planks; ++k) {
        // A plank whose piece is null or inactive is skipped, but k still advances, so the others
        // keep their places and shades.
        if (wood && k < static_cast<int>(wood->woodPieces.size()) &&
            !(wood->woodPieces[static_cast<std::size_t>(k)] &&
              wood->woodPieces[static_cast<std::size_t>(k)]->activeSelf()))
            continue;
        float x0 = -edge * 0.93f + k * pitch, x1 = x0 + width;
        auto plank = ToWorld(toWorld, {{x0, kLift * 3, -extent(x0)},
                                       {x1, kLift * 3, -extent(x1)},
                                       {x1, kLift * 3, extent(x1)},
                                       {x0, kLift * 3, extent(x0)}});
        ctx.Polygon(plank, k % 2 == 0 ? light : dark, 0.02f);
        float xm = (x0 + x1) * 0.5f;
        for (float z : {-extent(xm) * 0.7f, extent(xm) * 0.7f}) {
            auto nail = ToWorld(toWorld, {{xm - 0.03f, kLift * 4, z - 0.03f},
                                          {xm + 0.03f, kLift * 4, z - 0.03f},
                                          {xm + 0.03f, kLift * 4, z + 0.03f},
                                          {xm - 0.03f, kLift * 4, z + 0.03f}});
            ctx.Polygon(nail, Color::FromRGBA8(0x5E3A1CFF), 0.03f);
        }
    }
    if (wood && wood->woodAnim && wood->woodAnim->activeSelf() && wood->effect) {
        const float half = width * 0.5f, length = r * 0.8f;
        for (engine::Object* lance : wood->effect->woodLance) {
            if (!lance || !lance->activeSelf()) continue;
            // The halves move in world space, so their position is brought into the cell's space
            // first; the piece is then built along the cell's axes and turned back by ToWorld.
            // Only the position of the lance is used, not its rotation.
            Vec3 c = self.InverseTransformPoint(lance->position());
            auto piece = ToWorld(toWorld, {{c.x - half, c.y + kLift * 6, c.z - length * 0.5f},
                                           {c.x + half, c.y + kLift * 6, c.z - length * 0.5f},
                                           {c.x + half, c.y + kLift * 6, c.z + length * 0.5f},
                                           {c.x - half, c.y + kLift * 6, c.z + length * 0.5f}});
            ctx.Polygon(piece, light, 0.05f);
        }
    }
}

// A sheet of ice, thinner with each layer cracked away, with a crack per cracked layer.
void DrawIceLock(engine::RenderContext3D& ctx, PlatformState* state, const engine::Mat4& toWorld) {
    const float r = BoardLook::kTileRadius;
    auto* ice = dynamic_cast<PlatformIceState*>(state);
    // Ice without a state or pieces counts as one whole layer, so it shows at full strength with
    // no cracks.
    const int layers = ice && !ice->icePieces.empty() ? static_cast<int>(ice->icePieces.size()) : 1;
    const int shown = ice && !ice->icePieces.empty() ? ice->ShownPieces() : 1;
    // With 2 of 3 layers left this is 0.67: the sheet's opacity is 0.45 + 0.22 = 0.67, the inner
    // sheet's 0.33, and one crack is drawn. The outer sheet never drops below 0.45 here, while the
    // inner one fades to nothing.
    const float left = static_cast<float>(shown) / static_cast<float>(layers);
    ctx.Polygon(ToWorld(toWorld, Hexagon(r * 0.98f, kLift * 3)), Color(0.78f, 0.93f, 1.0f, 0.45f + 0.33f * left),
                0.02f);
    ctx.Polygon(ToWorld(toWorld, Hexagon(r * 0.7f, kLift * 4)), Color(0.9f, 0.98f, 1.0f, 0.5f * left), 0.025f);
    for (float s : {-0.18f, 0.1f}) {
        auto glint = ToWorld(toWorld, {{s - 0.05f, kLift * 5, 0.22f},
                                       {s + 0.02f, kLift * 5, 0.22f},
                                       {s + 0.16f, kLift * 5, -0.16f},
                                       {s + 0.09f, kLift * 5, -0.16f}});
        ctx.Polygon(glint, Color(1, 1, 1, 0.85f), 0.03f);
    }
    for (int k = 0; k < layers - shown; ++k) {
        // Cracks start at 25 degrees and are 110 apart, so existing ones stay put when another
        // layer goes.
        float a = (25.0f + 110.0f * k) * engine::kDeg2Rad;
        Vec3 dir{std::cos(a), 0, std::sin(a)};
        // Perpendicular to the crack's direction: it is 0.03 wide at the centre and narrows to a
        // point at 0.85r.
        Vec3 side{-dir.z * 0.015f, 0, dir.x * 0.015f};
        Vec3 tip = dir * (r * 0.85f);
        auto crack = ToWorld(toWorld,
                             {{side.x, kLift * 6, side.z}, {tip.x, kLift * 6, tip.z}, {-side.x, kLift * 6, -side.z}});
        ctx.Polygon(crack, Color(0.2f, 0.35f, 0.5f, 0.8f), 0.035f);
    }
}

}  // namespace

void CellLook::Draw3D(engine::RenderContext3D& ctx) {
    if (!cell) return;
    PlatformState* state = nullptr;
    // `state` may still be null after this; the drawers that take it test the result of their
    // dynamic_cast, which is null for a null pointer or another state type.
    const PlatType look = ShownObstacle(*cell, state);
    if (look == PlatType::Open || look == PlatType::None) return;
    const engine::Mat4 toWorld = object().LocalToWorld();
    switch (look) {
        case PlatType::Lock:
            DrawScoreLock(ctx, *cell, state, toWorld);
            break;
        case PlatType::Ads:
            DrawAdsCell(ctx, toWorld);
            break;
        case PlatType::ColorLock:
            DrawColorLock(ctx, *cell, toWorld);
            break;
        case PlatType::WoodLock:
            DrawWoodLock(ctx, object(), state, toWorld);
            break;
        case PlatType::IceLock:
            DrawIceLock(ctx, state, toWorld);
            break;
        default:
            break;
    }
}
