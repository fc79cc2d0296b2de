/*
 * Collects projected polygons and deferred screen drawings for one camera, then emits them
 * farthest first. Polygon corners go into shared point and colour arrays, and each item holds a
 * sort key plus its range there; screen items hold an index to a stored callback instead. The
 * constructor borrows this thread's scratch arrays and the destructor gives them back. Nothing
 * reaches the draw list until Flush, which also empties the context for further use.
 */
#include "engine/render/Renderable3D.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <string>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// The contexts' arrays, kept between frames so that building a frame allocates nothing once the
// arrays have grown to the scene.
struct Scratch {
    std::vector<RenderContext3D::Item> items;
    std::vector<Vec2> points;
    std::vector<Color> colors;
    std::vector<uint64_t> order;
};
thread_local Scratch tScratch;

}  // namespace

// Cleared before the swap, so the next context starts with empty arrays that still have their
// capacity.
RenderContext3D::~RenderContext3D() {
    items_.clear();
    points_.clear();
    colors_.clear();
    order_.clear();
    tScratch.items.swap(items_);
    tScratch.points.swap(points_);
    tScratch.colors.swap(colors_);
    tScratch.order.swap(order_);
}

// The camera is kept by reference and must outlive the context. Its position, axes and size are
// copied here, so moving it afterwards does not change the projection.
RenderContext3D::RenderContext3D(const Camera& camera) : camera_(camera) {
    items_.swap(tScratch.items);
    points_.swap(tScratch.points);
    colors_.swap(tScratch.colors);
    order_.swap(tScratch.order);
    Quat r = camera.object().rotation();
    camPos_ = camera.object().position();
    right_ = r.Rotate({1, 0, 0});
    up_ = r.Rotate({0, 1, 0});
    forward_ = r.Rotate({0, 0, 1});
    screenW_ = static_cast<float>(Screen::width());
    screenH_ = static_cast<float>(Screen::height());
    halfH_ = camera.orthographicSize;
    halfW_ = camera.orthographicSize * screenW_ / screenH_;
}

Vec3 RenderContext3D::Project(Vec3 world) const {
    // Same mapping as Camera::WorldToScreenPoint, with the camera's axes computed once.
    Vec3 v = world - camPos_;
    // Orthographic: depth does not affect x or y. With half extents 10 by 5 on a 1600 x 800
    // screen, cx = 5 and cy = 5 give x = (5 / 20 + 0.5) * 1600 = 1200 and y = 0, the top edge, as
    // screen y grows downwards.
    float cx = Dot(v, right_), cy = Dot(v, up_), cz = Dot(v, forward_);
    return {(cx / (2 * halfW_) + 0.5f) * screenW_, (0.5f - cy / (2 * halfH_)) * screenH_, cz};
}

bool RenderContext3D::FacesCamera(Vec3 a, Vec3 b, Vec3 c) const {
    // All view rays are parallel, so the forward axis alone decides and the camera's position is
    // not needed. An edge-on triangle gives 0 and counts as facing away.
    return Dot(Cross(b - a, c - a), forward_) < 0;
}

bool RenderContext3D::InRange(float depth) const {
    return depth >= camera_.nearClip && depth <= camera_.farClip;
}

void RenderContext3D::Triangle(Vec3 a, Vec3 b, Vec3 c, Color color, float bias) {
    Triangle(a, b, c, color, color, color, bias);
}

void RenderContext3D::Triangle(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc, float bias) {
    const Vec3 pts[3] = {a, b, c};
    const Color cols[3] = {ca, cb, cc};
    Polygon(pts, cols, bias);
}

void RenderContext3D::Polygon(std::span<const Vec3> points, Color color, float bias) {
    if (points.size() < 3) return;
    std::vector<Color> cols(points.size(), color);
    Polygon(points, cols, bias);
}

void RenderContext3D::Polygon(std::span<const Vec3> points, std::span<const Color> colors, float bias) {
    if (points.size() < 3) return;
    float depth = 0;
    // Corners are appended while the depth is still being summed; `first` marks where to cut the
    // arrays back if the polygon is rejected.
    uint32_t first = static_cast<uint32_t>(points_.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        Vec3 s = Project(points[k]);
        depth += s.z;
        points_.push_back({s.x, s.y});
        colors_.push_back(k < colors.size() ? colors[k] : Color{});
    }
    depth /= static_cast<float>(points.size());
    // The mean depth decides for the whole polygon, without its bias: one that straddles a clip
    // plane is kept or dropped entire, never cut.
    if (!InRange(depth)) {
        points_.resize(first);
        colors_.resize(first);
        return;
    }
    // A smaller key is drawn later. At depth 10 a bias of 0.5 gives 9.5, which lands on top of an
    // unbiased surface at 10.
    items_.push_back(Item{depth - bias - baseBias_, first, static_cast<uint32_t>(points.size())});
}

void RenderContext3D::ScreenItem(Vec3 worldAnchor, float bias, std::function<void(DrawList&, Vec3)> draw) {
    Vec3 s = Project(worldAnchor);
    if (!InRange(s.z) || !draw) return;
    // Count 0 marks a screen item, which no polygon can have since it needs three corners. The
    // index is taken before the callback is appended, so these two lines must keep their order.
    items_.push_back(Item{s.z - bias - baseBias_, static_cast<uint32_t>(screenItems_.size()), 0});
    screenItems_.emplace_back(s, std::move(draw));
}

void RenderContext3D::Label(Vec3 worldAnchor, std::string_view text, int pixelSize, Color color,
                            Color outline, bool bold, float bias, TextAnchor align) {
    if (text.empty() || pixelSize <= 0) return;
    // The callback runs at Flush, when the caller's text may be gone, so it owns a copy.
    ScreenItem(worldAnchor, bias,
               [t = std::string(text), pixelSize, color, outline, bold, align](DrawList& list, Vec3 at) {
                   TextLayout layout = Fonts::Layout(t, pixelSize, bold);
                   // A zero-sized box at the anchor: the alignment places the text around it.
                   Rect box{at.x, at.y, 0, 0};
                   if (outline.a > 0) {
                       // Four diagonal copies form the outline, drawn first so the text covers
                       // their middle. The offset is 2 pixels at size 32 and never below 1.
                       float o = std::max(1.0f, static_cast<float>(pixelSize) / 16.0f);
                       for (Vec2 d : {Vec2{o, o}, Vec2{-o, o}, Vec2{o, -o}, Vec2{-o, -o}})
                           Fonts::Draw(list, layout, Rect{box.x + d.x, box.y + d.y, 0, 0}, align, outline);
                   }
                   Fonts::Draw(list, layout, box, align, color);
               });
}

void RenderContext3D::Flush(DrawList& list) {
    // Farthest first; equal keys keep the order they were emitted in. Each item becomes one 64-bit
    // number, the key's bits turned so that integers order as the floats do (descending) above the
    // item's index, so a plain sort of numbers does what a stable sort by key would.
    std::vector<uint64_t>& order = order_;
    order.resize(items_.size());
    for (std::size_t k = 0; k < items_.size(); ++k) {
        uint32_t bits = std::bit_cast<uint32_t>(items_[k].key + 0.0f);  // -0 sorts as +0
        uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
        // Key 2.0 has bits 0x40000000 and becomes 0x3FFFFFFF in the upper half, key 1.0 becomes
        // 0x407FFFFF, so the farther 2.0 sorts first.
        order[k] = static_cast<uint64_t>(~ascending) << 32 | static_cast<uint32_t>(k);
    }
    std::sort(order.begin(), order.end());
    Affine2D saved = list.transform();
    list.ResetTransform();
    for (uint64_t key : order) {
        const Item& it = items_[static_cast<uint32_t>(key)];
        if (it.count == 0) {
            auto& [anchor, draw] = screenItems_[it.first];
            draw(list, anchor);
            // A callback may leave its own transform behind, and the polygons after it are already
            // in screen pixels.
            list.ResetTransform();
        } else {
            list.ConvexPolygon(std::span<const Vec2>(points_.data() + it.first, it.count),
                               std::span<const Color>(colors_.data() + it.first, it.count));
        }
    }
    list.SetTransform(saved);
    items_.clear();
    points_.clear();
    colors_.clear();
    screenItems_.clear();
}

}  // namespace engine
