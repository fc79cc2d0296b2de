// The draw list the renderer produces each frame and the platform submits as it is: one vertex
// array, one 32-bit index array and a list of commands (texture, optional clip, index range).
// A vertex is laid out like SDL's vertex (float position, four colour bytes, float uv), so the
// platform can hand the arrays over without converting them.
//
// Positions are screen pixels, origin top-left, y down. The helpers take positions in the current
// transform's space (identity by default; the UI sets one per graphic so rotation and scale apply
// to every shape) and multiply colours by the current alpha (canvas-group fades reach every vertex,
// including icons drawn by game code). Clip rectangles are always in screen pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Rgba8 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    static Rgba8 From(Color c) {
        // lround(v * 255) for v in [0, 1] without the library call (f - i is exact); NaN is 0 as
        // it was with lround.
        auto q = [](float v) {
            float f = Clamp01(v) * 255.0f;
            if (!(f >= 0.0f)) return uint8_t{0};
            int i = static_cast<int>(f);
            return static_cast<uint8_t>(i + (f - static_cast<float>(i) >= 0.5f ? 1 : 0));
        };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr bool operator==(const Rgba8&) const = default;
};

struct DrawVertex {
    Vec2 pos;
    Rgba8 color;
    Vec2 uv;
};
static_assert(sizeof(DrawVertex) == 20, "DrawVertex must match the platform's vertex layout");

// 0 means plain colour (no texture).
using TextureId = uint32_t;

struct DrawCommand {
    TextureId texture = 0;
    bool clipEnabled = false;
    Rect clip;  // screen pixels, when clipEnabled
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise in a y-up space (clockwise on a y-down screen).
    static Affine2D Rotate(float degrees);
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this ∘ o: applies o first.
    constexpr Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    std::optional<Affine2D> Inverse() const;
    // Average length of the mapped unit axes: how many output units one input unit becomes.
    float ScaleFactor() const;
    bool IsAxisAligned() const { return b == 0 && c == 0; }
};

// Intersection of two rectangles; a zero-sized rectangle when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

class DrawList {
  public:
    void Clear();

    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }

    // --- state ---
    void SetTransform(const Affine2D& t) { transform_ = t; }
    void ResetTransform() { transform_ = Affine2D{}; }
    const Affine2D& transform() const { return transform_; }
    void SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }
    float alpha() const { return alpha_; }
    // Nested clips intersect. Geometry added under an empty clip is dropped.
    void PushClip(const Rect& screenRect);
    void PopClip();
    std::optional<Rect> CurrentClip() const;
    int ClipDepth() const { return static_cast<int>(clips_.size()); }

    // --- shapes (positions in transform space) ---
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc);
    // Corners in order around the quad.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color);
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd);
    void FillRect(const Rect& r, Color color);
    // top is the smaller y (the upper edge on screen).
    void GradientRect(const Rect& r, Color top, Color bottom);
    void ConvexPolygon(std::span<const Vec2> points, Color color);
    void ConvexPolygon(std::span<const Vec2> points, std::span<const Color> colors);
    // Colours blend from `top` at the smallest y of the polygon to `bottom` at the largest.
    void ConvexPolygonGradient(std::span<const Vec2> points, Color top, Color bottom);
    // Textured convex polygon (uvs per point), colour modulates the texture.
    void TexturedPolygon(TextureId texture, std::span<const Vec2> points, std::span<const Vec2> uvs,
                         Color color);
    void RoundedRect(const Rect& r, float radius, Color color);
    void RoundedRect(const Rect& r, float radius, Color top, Color bottom);
    // A band of `width` inside the edge of the rounded rectangle.
    void RoundedRectOutline(const Rect& r, float radius, float width, Color color);
    // A closed band between two loops of equally many points (outlines of any convex shape).
    void Band(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color);
    void Circle(Vec2 center, float radius, Color color);
    void Ellipse(Vec2 center, Vec2 radii, Color color);
    void Ellipse(Vec2 center, Vec2 radii, Color top, Color bottom);
    // Angles in degrees, 0 = +x, increasing clockwise on screen (towards +y). innerRadius 0 gives a pie.
    void Arc(Vec2 center, float innerRadius, float outerRadius, float startDeg, float sweepDeg, Color color);
    void Ring(Vec2 center, float innerRadius, float outerRadius, Color color) {
        Arc(center, innerRadius, outerRadius, 0, 360, color);
    }
    void Line(Vec2 a, Vec2 b, float thickness, Color color);
    void Polyline(std::span<const Vec2> points, float thickness, Color color, bool closed = false);
    // uv: the part of the texture, in 0..1 texture coordinates (x, y = top-left).
    void Image(const Rect& r, TextureId texture, Rect uv, Color color);

    // --- raw access for custom geometry ---
    // Adds vertices in screen pixels (no transform, alpha applied) and returns the first index.
    uint32_t AddScreenVertex(Vec2 screenPos, Color color, Vec2 uv = {});
    void AddIndices(TextureId texture, std::initializer_list<uint32_t> idx);
    void AddTriangleIndices(TextureId texture, uint32_t a, uint32_t b, uint32_t c);

    // Segments for a curve of this radius (in transform units) so that edges stay smooth.
    int SegmentsFor(float radius, float sweepDeg = 360) const;

    // Outline points of shapes, in transform space (used by fills and by the UI).
    static void RoundedRectPoints(const Rect& r, float radius, int segmentsPerCorner, std::vector<Vec2>& out);
    static void EllipsePoints(Vec2 center, Vec2 radii, int segments, std::vector<Vec2>& out);

  private:
    bool Culled() const { return clipEmpty_; }
    uint32_t Vertex(Vec2 p, Color c, Vec2 uv = {});
    Rgba8 Quantize(Color c) {
        // Shapes give all their corners one colour, so the last conversion is usually the next one.
        if (!(c == lastColor_)) {
            lastColor_ = c;
            lastRgba_ = Rgba8::From(c);
        }
        return lastRgba_;
    }
    void Reserve(std::size_t verts, std::size_t idx);
    DrawCommand& CommandFor(TextureId texture);
    void UpdateClipState();

    std::vector<DrawVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<Rect> clips_;  // already intersected
    Affine2D transform_;
    float alpha_ = 1;
    bool clipEmpty_ = false;
    std::vector<Vec2> scratch_;
    Color lastColor_{0, 0, 0, 0};  // the last colour quantized, and what it became
    Rgba8 lastRgba_{0, 0, 0, 0};
};

}  // namespace engine
