/*
 * Builds triangles for 2D shapes into shared vertex and index arrays, split into commands that
 * each cover a run of indices with one texture and clip. A shape appends its vertices, asks
 * CommandFor for a command, then appends indices and raises that command's indexCount. CommandFor
 * has to come before the indices, since a new command starts at the current end of the index
 * array. Transform and alpha are applied as vertices are added, so later changes to them leave
 * earlier shapes alone. Shapes without a texture use texture 0.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

Affine2D Affine2D::Rotate(float degrees) {
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // (a, b) is where the x axis goes and (c, d) where the y axis goes. 90 degrees sends +x to +y,
    // which is clockwise on a screen whose y points down.
    return {cs, sn, -sn, cs, 0, 0};
}

std::optional<Affine2D> Affine2D::Inverse() const {
    float det = a * d - b * c;
    // A determinant near zero means the transform flattens the plane to a line or point and cannot
    // be undone.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float id = 1.0f / det;
    Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The offset is passed through the inverted matrix and negated. Scale 2 with tx 10 gives scale
    // 0.5 with tx -5, which takes 10 back to 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float Affine2D::ScaleFactor() const {
    // The mean length of the two axes: scaling by 2 and 4 gives 3.
    return 0.5f * (std::sqrt(a * a + b * b) + std::sqrt(c * c + d * d));
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that miss or just touch give zero size, never a negative one; UpdateClipState
    // takes that as an empty clip.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Clear() {
    // Clearing a vector keeps its capacity, so a list reused each frame soon stops allocating.
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
    transform_ = Affine2D{};
    alpha_ = 1;
    clipEmpty_ = false;
}

// --- state ---

void DrawList::PushClip(const Rect& screenRect) {
    // Each entry is already cut by those below it, so the top alone is the clip in force. The
    // rectangle is taken in screen space; transform_ is not applied.
    clips_.push_back(clips_.empty() ? screenRect : Intersect(clips_.back(), screenRect));
    UpdateClipState();
}

void DrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    UpdateClipState();
}

std::optional<Rect> DrawList::CurrentClip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

void DrawList::UpdateClipState() {
    clipEmpty_ = !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
}

// --- low level ---

void DrawList::Reserve(std::size_t verts, std::size_t idx) {
    // Grow geometrically: reserving the exact size on every shape reallocated (and copied) the
    // whole list each time, which made building a big frame quadratic.
    auto grow = [](auto& v, std::size_t extra) {
        // With 98 elements, capacity 100 and 4 more to come, this reserves 200 rather than 102.
        if (v.size() + extra > v.capacity()) v.reserve(std::max(v.size() + extra, v.capacity() * 2));
    };
    grow(vertices_, verts);
    grow(indices_, idx);
}

uint32_t DrawList::Vertex(Vec2 p, Color c, Vec2 uv) {
    c.a *= alpha_;
    vertices_.push_back(DrawVertex{transform_.Apply(p), Quantize(c), uv});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

uint32_t DrawList::AddScreenVertex(Vec2 screenPos, Color color, Vec2 uv) {
    color.a *= alpha_;
    // The position is used as given, without transform_, but the list's alpha still applies.
    vertices_.push_back(DrawVertex{screenPos, Quantize(color), uv});
    return static_cast<uint32_t>(vertices_.size() - 1);
}

DrawCommand& DrawList::CommandFor(TextureId texture) {
    bool clip = !clips_.empty();
    Rect clipRect = clip ? clips_.back() : Rect{};
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        // Only the last command can grow, because a command's indices must be contiguous and
        // shapes must keep their drawing order. The clip rectangles matter only when clipping is
        // on.
        if (last.texture == texture && last.clipEnabled == clip && (!clip || last.clip == clipRect))
            return last;
    }
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.clipEnabled = clip;
    cmd.clip = clipRect;
    cmd.firstIndex = static_cast<uint32_t>(indices_.size());
    commands_.push_back(cmd);
    return commands_.back();
}

void DrawList::AddIndices(TextureId texture, std::initializer_list<uint32_t> idx) {
    if (Culled()) return;
    DrawCommand& cmd = CommandFor(texture);
    indices_.insert(indices_.end(), idx.begin(), idx.end());
    cmd.indexCount += static_cast<uint32_t>(idx.size());
}

void DrawList::AddTriangleIndices(TextureId texture, uint32_t a, uint32_t b, uint32_t c) {
    AddIndices(texture, {a, b, c});
}

int DrawList::SegmentsFor(float radius, float sweepDeg) const {
    float px = std::fabs(radius) * transform_.ScaleFactor();
    // Also keeps a zero radius out of the division below.
    if (px <= 0.5f) return 3;
    // Keep the chord within a third of a pixel of the true curve.
    float tol = std::min(0.33f, px * 0.5f);
    // A chord spanning this angle strays from the arc by tol at its middle. For 100 pixels the
    // step is about 0.1625 radians, giving 39 segments for a full circle and 10 for a sweep of 90
    // degrees.
    float step = 2.0f * std::acos(1.0f - tol / px);
    int full = static_cast<int>(std::ceil(2.0f * kPi / std::max(step, 1e-3f)));
    full = std::clamp(full, 12, 160);
    int n = static_cast<int>(std::ceil(full * std::fabs(sweepDeg) / 360.0f));
    return std::max(n, 2);
}

// --- shapes ---

void DrawList::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    Triangle(a, b, c, color, color, color);
}

void DrawList::Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
    if (Culled()) return;
    uint32_t i = Vertex(a, ca);
    Vertex(b, cb);
    Vertex(c, cc);
    AddIndices(0, {i, i + 1, i + 2});
}

void DrawList::Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
    Quad(a, b, c, d, color, color, color, color);
}

void DrawList::Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd) {
    if (Culled()) return;
    Reserve(4, 6);
    uint32_t i = Vertex(a, ca);
    Vertex(b, cb);
    Vertex(c, cc);
    Vertex(d, cd);
    // Two triangles sharing the diagonal from a to c, so the corners must be given in order around
    // the shape.
    AddIndices(0, {i, i + 1, i + 2, i, i + 2, i + 3});
}

void DrawList::FillRect(const Rect& r, Color color) {
    GradientRect(r, color, color);
}

void DrawList::GradientRect(const Rect& r, Color top, Color bottom) {
    Quad({r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, top, top, bottom, bottom);
}

void DrawList::ConvexPolygon(std::span<const Vec2> points, Color color) {
    ConvexPolygonGradient(points, color, color);
}

void DrawList::ConvexPolygon(std::span<const Vec2> points, std::span<const Color> colors) {
    // The size check must precede the Reserve, where size() - 2 would wrap around for fewer than
    // two points.
    if (Culled() || points.size() < 3) return;
    Reserve(points.size(), (points.size() - 2) * 3);
    uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        Vertex(points[k], k < colors.size() ? colors[k] : Color{});
    DrawCommand& cmd = CommandFor(0);
    // A fan from the first point, which is right only for convex outlines. Five points give (0, 1,
    // 2), (0, 2, 3) and (0, 3, 4).
    for (uint32_t k = 1; k + 1 < points.size(); ++k) {
        indices_.insert(indices_.end(), {first, first + k, first + k + 1});
        cmd.indexCount += 3;
    }
}

void DrawList::ConvexPolygonGradient(std::span<const Vec2> points, Color top, Color bottom) {
    if (Culled() || points.size() < 3) return;
    float y0 = points[0].y, y1 = points[0].y;
    for (Vec2 p : points) {
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Points of practically equal height would divide by zero in the blend, so they take the top
    // colour.
    bool flat = top == bottom || y1 - y0 < 1e-6f;
    Reserve(points.size(), (points.size() - 2) * 3);
    uint32_t first = static_cast<uint32_t>(vertices_.size());
    // The blend uses y before the transform, so the gradient turns with the shape.
    for (Vec2 p : points) Vertex(p, flat ? top : Lerp(top, bottom, (p.y - y0) / (y1 - y0)));
    DrawCommand& cmd = CommandFor(0);
    for (uint32_t k = 1; k + 1 < points.size(); ++k) {
        indices_.insert(indices_.end(), {first, first + k, first + k + 1});
        cmd.indexCount += 3;
    }
}

void DrawList::TexturedPolygon(TextureId texture, std::span<const Vec2> points, std::span<const Vec2> uvs,
                               Color color) {
    if (Culled() || points.size() < 3) return;
    uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        Vertex(points[k], color, k < uvs.size() ? uvs[k] : Vec2{});
    DrawCommand& cmd = CommandFor(texture);
    for (uint32_t k = 1; k + 1 < points.size(); ++k) {
        indices_.insert(indices_.end(), {first, first + k, first + k + 1});
        cmd.indexCount += 3;
    }
}

void DrawList::RoundedRectPoints(const Rect& r, float radius, int segmentsPerCorner, std::vector<Vec2>& out) {
    out.clear();
    // Past half the shorter side, opposite corners would overlap.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (segmentsPerCorner <= 0) {
        out.insert(out.end(), {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
        return;
    }
    // Clockwise on screen from the top-left corner; every corner gets the same number of points so
    // that an outline can pair outer and inner points.
    const Vec2 centers[4] = {{r.x + radius, r.y + radius},
                             {r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius}};
    const float starts[4] = {180, 270, 0, 90};
    for (int k = 0; k < 4; ++k) {
        for (int s = 0; s <= segmentsPerCorner; ++s) {
            // Each corner sweeps 90 degrees with both ends included. The top-left one with 2
            // segments gives 180, 225 and 270 degrees, from the left edge to the top edge, so the
            // whole outline has 12 points.
            float ang = (starts[k] + 90.0f * s / segmentsPerCorner) * kDeg2Rad;
            out.push_back({centers[k].x + std::cos(ang) * radius, centers[k].y + std::sin(ang) * radius});
        }
    }
}

void DrawList::EllipsePoints(Vec2 center, Vec2 radii, int segments, std::vector<Vec2>& out) {
    out.clear();
    segments = std::max(segments, 3);
    // Stops before segments, whose angle would repeat the first point.
    for (int s = 0; s < segments; ++s) {
        float ang = 2.0f * kPi * s / segments;
        out.push_back({center.x + std::cos(ang) * radii.x, center.y + std::sin(ang) * radii.y});
    }
}

void DrawList::RoundedRect(const Rect& r, float radius, Color color) {
    RoundedRect(r, radius, color, color);
}

void DrawList::RoundedRect(const Rect& r, float radius, Color top, Color bottom) {
    if (Culled()) return;
    float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    int segs = rad > 0 ? std::max(2, SegmentsFor(rad, 90)) : 0;
    RoundedRectPoints(r, rad, segs, scratch_);
    // The points move to a local while the polygon is built, then back, so the buffer's allocation
    // serves the next shape.
    std::vector<Vec2> pts = std::move(scratch_);
    ConvexPolygonGradient(pts, top, bottom);
    scratch_ = std::move(pts);
}

void DrawList::RoundedRectOutline(const Rect& r, float radius, float width, Color color) {
    if (Culled() || width <= 0) return;
    // Keeps the inner rectangle from turning inside out; at the limit the outline fills the shape.
    width = std::min(width, std::min(r.w, r.h) * 0.5f);
    float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    // Square corners still get one segment, hence two coinciding points each. Outer and inner then
    // both have 8 points even when one radius is 0, as Band needs equal counts.
    int segs = rad > 0 ? std::max(2, SegmentsFor(rad, 90)) : 1;
    std::vector<Vec2> outer, inner;
    RoundedRectPoints(r, rad, segs, outer);
    Rect in{r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width};
    RoundedRectPoints(in, std::max(0.0f, rad - width), segs, inner);
    Band(outer, inner, color);
}

void DrawList::Band(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color) {
    if (Culled() || outer.size() < 2 || outer.size() != inner.size()) return;
    std::size_t n = outer.size();
    Reserve(n * 2, n * 6);
    uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (std::size_t k = 0; k < n; ++k) {
        // Outer and inner points alternate: pair k sits at first + 2k and first + 2k + 1, which
        // the index arithmetic below relies on.
        Vertex(outer[k], color);
        Vertex(inner[k], color);
    }
    DrawCommand& cmd = CommandFor(0);
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t o0 = first + 2 * k, i0 = o0 + 1;
        // The modulo closes the ring: with 8 pairs, the last one joins pair 0.
        uint32_t o1 = first + 2 * static_cast<uint32_t>((k + 1) % n), i1 = o1 + 1;
        indices_.insert(indices_.end(), {o0, o1, i1, o0, i1, i0});
        cmd.indexCount += 6;
    }
}

void DrawList::Circle(Vec2 center, float radius, Color color) {
    Ellipse(center, {radius, radius}, color, color);
}

void DrawList::Ellipse(Vec2 center, Vec2 radii, Color color) {
    Ellipse(center, radii, color, color);
}

void DrawList::Ellipse(Vec2 center, Vec2 radii, Color top, Color bottom) {
    if (Culled()) return;
    // The larger radius sets the segment count, so the longer axis of a stretched ellipse stays
    // smooth.
    EllipsePoints(center, radii, SegmentsFor(std::max(radii.x, radii.y)), scratch_);
    std::vector<Vec2> pts = std::move(scratch_);
    ConvexPolygonGradient(pts, top, bottom);
    scratch_ = std::move(pts);
}

void DrawList::Arc(Vec2 center, float innerRadius, float outerRadius, float startDeg, float sweepDeg,
                   Color color) {
    if (Culled() || outerRadius <= 0 || sweepDeg == 0) return;
    sweepDeg = std::clamp(sweepDeg, -360.0f, 360.0f);
    int segs = SegmentsFor(outerRadius, sweepDeg);
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    auto at = [&](float radius, int s) {
        // Angle 0 points right and positive sweeps run towards +y: start 0 with sweep 90 goes from
        // right to bottom on screen.
        float ang = (startDeg + sweepDeg * s / segs) * kDeg2Rad;
        return Vec2{center.x + std::cos(ang) * radius, center.y + std::sin(ang) * radius};
    };
    if (innerRadius <= 0) {
        // A full pie slice: the centre plus segs + 1 rim points. Four segments take 6 vertices and
        // 12 indices.
        Reserve(segs + 2, segs * 3);
        uint32_t c = Vertex(center, color);
        for (int s = 0; s <= segs; ++s) Vertex(at(outerRadius, s), color);
        DrawCommand& cmd = CommandFor(0);
        for (uint32_t s = 0; s < static_cast<uint32_t>(segs); ++s) {
            indices_.insert(indices_.end(), {c, c + 1 + s, c + 2 + s});
            cmd.indexCount += 3;
        }
        return;
    }
    Reserve((segs + 1) * 2, segs * 6);
    uint32_t first = static_cast<uint32_t>(vertices_.size());
    for (int s = 0; s <= segs; ++s) {
        Vertex(at(outerRadius, s), color);
        Vertex(at(innerRadius, s), color);
    }
    DrawCommand& cmd = CommandFor(0);
    // There is no wrap as in Band, because the loop above added a closing pair; in a full turn it
    // lies on the first pair.
    for (uint32_t s = 0; s < static_cast<uint32_t>(segs); ++s) {
        uint32_t o0 = first + 2 * s, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
        indices_.insert(indices_.end(), {o0, o1, i1, o0, i1, i0});
        cmd.indexCount += 6;
    }
}

void DrawList::Line(Vec2 a, Vec2 b, float thickness, Color color) {
    Vec2 dir = (b - a).Normalized();
    // Coinciding ends have no direction to build a width from, so nothing is drawn.
    if (dir == Vec2{}) return;
    // The offset to either side is half the thickness: a line from (0, 0) to (10, 0) with
    // thickness 2 covers y from -1 to 1.
    Vec2 n = Vec2{-dir.y, dir.x} * (thickness * 0.5f);
    Quad(a + n, b + n, b - n, a - n, color);
}

void DrawList::Polyline(std::span<const Vec2> points, float thickness, Color color, bool closed) {
    if (points.size() < 2) return;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) Line(points[k], points[k + 1], thickness, color);
    // With two points the closing line would only draw the same segment again.
    if (closed && points.size() > 2) Line(points.back(), points.front(), thickness, color);
}

void DrawList::Image(const Rect& r, TextureId texture, Rect uv, Color color) {
    if (Culled()) return;
    Reserve(4, 6);
    // The corners of uv map to the corners of r, so a negative uv width mirrors the picture: x 1
    // with w -1 runs from 1 on the left to 0 on the right.
    uint32_t i = Vertex({r.x, r.y}, color, {uv.x, uv.y});
    Vertex({r.x + r.w, r.y}, color, {uv.x + uv.w, uv.y});
    Vertex({r.x + r.w, r.y + r.h}, color, {uv.x + uv.w, uv.y + uv.h});
    Vertex({r.x, r.y + r.h}, color, {uv.x, uv.y + uv.h});
    AddIndices(texture, {i, i + 1, i + 2, i, i + 2, i + 3});
}

}  // namespace engine
