/*
 * Builds the outline of the shape as a polygon, cuts it down to the filled part, and sends the
 * remaining pieces to the draw list, with the outline drawn last on top. Texture coordinates are
 * attached before the cut and interpolated along with the positions, so a partial fill reveals the
 * picture instead of squeezing it. Hit testing is separate and ignores the fill amount.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Icons.h"

namespace engine::ui {

namespace {

struct PV {
    Vec2 p;
    Vec2 uv;
};

// Sutherland-Hodgman against one half-plane: keeps the points where side(p) >= 0.
template <typename Side>
std::vector<PV> ClipHalf(const std::vector<PV>& in, Side side) {
    std::vector<PV> out;
    if (in.empty()) return out;
    for (std::size_t k = 0; k < in.size(); ++k) {
        const PV& a = in[k];
        const PV& b = in[(k + 1) % in.size()];
        float sa = side(a.p), sb = side(b.p);
        if (sa >= 0) out.push_back(a);
        // The edge crosses the boundary, so the crossing point is added. With sa = 3 and sb = -1,
        // t is 0.75, three quarters of the way from a to b. The signs differ here, so the divisor
        // can't be zero.
        if ((sa >= 0) != (sb >= 0)) {
            float t = sa / (sa - sb);
            out.push_back(PV{Lerp(a.p, b.p, t), Lerp(a.uv, b.uv, t)});
        }
    }
    return out;
}

float Cross(Vec2 u, Vec2 v) {
    return u.x * v.y - u.y * v.x;
}

// Angle convention of the drawing space (y down): 0 = +x, 90 = +y (down), so increasing angles
// turn clockwise on screen.
Vec2 Dir(float deg) {
    return {std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)};
}

}  // namespace

void Image::Populate(DrawList& list, const GraphicContext& ctx) {
    const Rect& r = ctx.rect;
    Color top = DrawColor();
    Color bottom = gradient ? gradientBottom * tint : top;
    if (shape == ImageShape::Icon) {
        Icons::Draw(icon, list, r, top);
        return;
    }
    // Both sizes are divisors below, and a positive size also keeps the upper bound of the radius
    // clamp above its lower bound.
    if (r.w <= 0 || r.h <= 0) return;

    std::vector<Vec2> outlinePts;
    int segs = 0;
    // At half the shorter side the corners meet: a radius of 30 in a 100 by 40 rectangle becomes
    // 20.
    float radius = std::clamp(cornerRadius, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (shape == ImageShape::RoundedRect && radius > 0) {
        segs = std::max(2, list.SegmentsFor(radius, 90));
        DrawList::RoundedRectPoints(r, radius, segs, outlinePts);
    } else if (shape == ImageShape::Circle) {
        DrawList::EllipsePoints(r.Center(), {r.w * 0.5f, r.h * 0.5f},
                                list.SegmentsFor(std::max(r.w, r.h) * 0.5f), outlinePts);
    } else {
        DrawList::RoundedRectPoints(r, 0, 0, outlinePts);
    }

    float fill = Clamp01(fillAmount);
    if (!outlineOnly && fill > 0) {
        std::vector<PV> poly;
        poly.reserve(outlinePts.size());
        for (Vec2 p : outlinePts)
            poly.push_back(
                PV{p, {uvRect.x + (p.x - r.x) / r.w * uvRect.w, uvRect.y + (p.y - r.y) / r.h * uvRect.h}});

        std::vector<std::vector<PV>> pieces;
        if (fill >= 1) {
            pieces.push_back(std::move(poly));
        } else if (fillMethod == FillMethod::Horizontal) {
            // For a bar from x = 0 to 200 with fill 0.25, origin left keeps x up to 50 and origin
            // right keeps x from 150.
            float edge = fillOrigin == 1 ? r.x + r.w * (1 - fill) : r.x + r.w * fill;
            pieces.push_back(
                ClipHalf(poly, [&](Vec2 p) { return fillOrigin == 1 ? p.x - edge : edge - p.x; }));
        } else if (fillMethod == FillMethod::Vertical) {
            // Origin bottom grows upwards, i.e. towards smaller y.
            float edge = fillOrigin == 1 ? r.y + r.h * fill : r.y + r.h * (1 - fill);
            // For y from 0 to 100 with fill 0.3, origin bottom keeps y from 70 down to the lower
            // edge and origin top keeps y up to 30.
            pieces.push_back(
                ClipHalf(poly, [&](Vec2 p) { return fillOrigin == 1 ? edge - p.y : p.y - edge; }));
        } else {
            static constexpr float kOrigin[4] = {90, 0, 270, 180};  // bottom, right, top, left
            float start = kOrigin[std::clamp(fillOrigin, 0, 3)];
            float sweep = 360.0f * fill * (fillClockwise ? 1.0f : -1.0f);
            Vec2 c = r.Center();
            // Two half-plane cuts can only leave a convex wedge, so the sweep is split into parts
            // of at most 90 degrees. A fill of 0.6 sweeps 216 degrees and gives three wedges of
            // 72.
            int n = static_cast<int>(std::ceil(std::fabs(sweep) / 90.0f));
            for (int k = 0; k < n; ++k) {
                float a0 = start + sweep * k / n, a1 = start + sweep * (k + 1) / n;
                // A counterclockwise sweep runs downwards in angle; the two cuts below need d0 to
                // be the smaller angle, or they would keep the wrong side.
                if (a1 < a0) std::swap(a0, a1);
                Vec2 d0 = Dir(a0), d1 = Dir(a1);
                auto piece = ClipHalf(poly, [&](Vec2 p) { return Cross(d0, p - c); });
                piece = ClipHalf(piece, [&](Vec2 p) { return Cross(p - c, d1); });
                pieces.push_back(std::move(piece));
            }
        }

        std::vector<Vec2> pts, uvs;
        std::vector<Color> cols;
        for (const auto& piece : pieces) {
            // A wedge or cut that misses the shape, or only touches it, can leave fewer than three
            // points and has no area.
            if (piece.size() < 3) continue;
            pts.clear();
            uvs.clear();
            cols.clear();
            for (const PV& v : piece) {
                pts.push_back(v.p);
                uvs.push_back(v.uv);
                // The blend follows the height in the whole rectangle, not in the cut piece, so
                // the gradient stays put while the fill changes.
                cols.push_back(top == bottom ? top : Lerp(top, bottom, Clamp01((v.p.y - r.y) / r.h)));
            }
            if (texture != 0)
                list.TexturedPolygon(texture, pts, uvs, top);
            else
                list.ConvexPolygon(pts, cols);
        }
    }

    if (outline || outlineOnly) {
        Color oc = outlineColor * tint;
        if (shape == ImageShape::Circle) {
            // Wider outlines would turn the inner ellipse inside out. In a 20 by 10 rectangle a
            // width of 8 becomes 5, and the inner ring flattens to a line.
            float w = std::min(outlineWidth, std::min(r.w, r.h) * 0.5f);
            std::vector<Vec2> inner;
            // Asks for as many segments as the outer ring has points, so the two rings match up
            // along the band.
            DrawList::EllipsePoints(r.Center(), {r.w * 0.5f - w, r.h * 0.5f - w},
                                    static_cast<int>(outlinePts.size()), inner);
            list.Band(outlinePts, inner, oc);
        } else {
            list.RoundedRectOutline(r, shape == ImageShape::RoundedRect ? radius : 0, outlineWidth, oc);
        }
    }
}

bool Image::HitLocal(Vec2 local, const Rect& rect) const {
    if (shape != ImageShape::Circle || rect.w <= 0 || rect.h <= 0) return true;
    Vec2 c = rect.Center();
    // Scaling by the half sizes turns the ellipse into a unit circle. In a 100 by 50 rectangle, a
    // point 40 right of and 10 below the centre gives 0.64 + 0.16 and hits; a corner gives 2 and
    // misses.
    float dx = (local.x - c.x) / (rect.w * 0.5f), dy = (local.y - c.y) / (rect.h * 0.5f);
    return dx * dx + dy * dy <= 1.0f;
}

}  // namespace engine::ui
