// The 3D pass. A Renderable3D emits world-space triangles and polygons (and screen-space items
// anchored at world points, such as labels) into a RenderContext3D; the context projects them
// through the camera, and once every renderable has spoken sorts everything back to front by view
// depth (painter's algorithm; ties keep submission order) and appends it to the draw list.
//
// The sort key of an item is its mean view depth minus its depth bias, so a small positive bias
// lets a highlight or a label win a tie against the surface under it. Renderable3D::depthBias is
// added to the bias of everything the component emits.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"

namespace engine {

class Camera;
class RenderContext3D;

class Renderable3D : public Component {
  public:
    float depthBias = 0;
    virtual void Draw3D(RenderContext3D& ctx) = 0;
};

class RenderContext3D {
  public:
    explicit RenderContext3D(const Camera& camera);
    ~RenderContext3D();
    RenderContext3D(const RenderContext3D&) = delete;
    RenderContext3D& operator=(const RenderContext3D&) = delete;

    const Camera& camera() const { return camera_; }
    float ScreenHeight() const { return screenH_; }
    // Screen pixels and view depth of a world point.
    Vec3 Project(Vec3 world) const;
    // True when the triangle's front (counter-clockwise by the right-hand rule, normal
    // cross(b - a, c - a)) faces the camera.
    bool FacesCamera(Vec3 a, Vec3 b, Vec3 c) const;

    void Triangle(Vec3 a, Vec3 b, Vec3 c, Color color, float bias = 0);
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc, float bias = 0);
    // A convex, planar polygon sorted as one item.
    void Polygon(std::span<const Vec3> points, Color color, float bias = 0);
    void Polygon(std::span<const Vec3> points, std::span<const Color> colors, float bias = 0);
    // Screen-space drawing at a world anchor, sorted by the anchor's depth. `draw` receives the
    // anchor's screen point (pixels, z = depth) when the context is flushed.
    void ScreenItem(Vec3 worldAnchor, float bias, std::function<void(DrawList&, Vec3)> draw);
    // A text label centred (by default) on the projected anchor, `pixelSize` pixels tall, with an
    // optional outline (alpha 0 for none).
    void Label(Vec3 worldAnchor, std::string_view text, int pixelSize, Color color,
               Color outline = Color::Clear(), bool bold = false, float bias = 0,
               TextAnchor align = TextAnchor::MiddleCenter);

    // Added to every item's bias (the renderer sets the component's depthBias here).
    void SetBaseBias(float bias) { baseBias_ = bias; }
    std::size_t ItemCount() const { return items_.size(); }
    // Sorts back to front and appends to the list; the context is empty afterwards.
    void Flush(DrawList& list);

    struct Item {
        float key;
        uint32_t first;  // into points_ / colors_, or into screenItems_ when count == 0
        uint32_t count;
    };

  private:
    bool InRange(float depth) const;

    const Camera& camera_;
    Vec3 camPos_, right_, up_, forward_;
    float halfW_, halfH_, screenW_, screenH_;
    float baseBias_ = 0;
    std::vector<Item> items_;
    std::vector<Vec2> points_;
    std::vector<Color> colors_;
    std::vector<uint64_t> order_;
    std::vector<std::pair<Vec3, std::function<void(DrawList&, Vec3)>>> screenItems_;
};

}  // namespace engine
