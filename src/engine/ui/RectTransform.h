// Anchored rectangles, as the UI tools the game was designed in lay them out.
//
// Canvas units, y up. anchorMin / anchorMax are fractions of the parent's rectangle ((0, 0) its
// bottom-left, (1, 1) its top-right); the rectangle's size is the anchors' span of the parent
// plus sizeDelta; its pivot (fractions of its own size) sits at the anchor reference point
// lerp(anchorMin, anchorMax, pivot) plus anchoredPosition. anchoredPosition is the object's
// localPosition x / y, so the ordinary position tweens move UI. Local scale and z rotation apply
// about the pivot.
//
// The parent rectangle is the nearest ancestor with a RectTransform; under a Canvas object it is the
// canvas (the whole screen in canvas units). An ancestor without a RectTransform passes its
// parent's rectangle through.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Canvas;
class RectTransform;

// A rectangle's own space: canvas units, y up, origin at its pivot; `toScreen` maps it to pixels.
struct RectFrame {
    Affine2D toScreen;
    Vec2 size;
    Vec2 pivot;
    Vec2 Min() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    bool ContainsLocal(Vec2 p) const {
        Vec2 m = Min();
        return p.x >= m.x && p.x <= m.x + size.x && p.y >= m.y && p.y <= m.y + size.y;
    }
    // The frame's drawing space: canvas units, y down, (0, 0) at the top-left corner, the
    // rectangle = {0, 0, size.x, size.y}. Graphics draw in it.
    Affine2D DrawToScreen() const {
        return toScreen * Affine2D{1, 0, 0, -1, -pivot.x * size.x, (1 - pivot.y) * size.y};
    }
    // Axis-aligned bounds in pixels.
    Rect ScreenBounds() const;
};

class RectTransform : public Component {
  public:
    static constexpr uint32_t kKinds = kKindRectTransform;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent, with optional insets (left, bottom, right, top) in canvas units.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Sets sizeDelta so that the rectangle gets this size under its current parent.
    void SetSize(Vec2 size);
    // Size in canvas units under the current parent.
    Vec2 Size() const;
    Vec2 SizeIn(Vec2 parentSize) const {
        return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
                (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
    }

    // The canvas this rectangle belongs to (null when none is above it).
    Canvas* canvas() const;
    RectFrame Frame() const;
    // Axis-aligned bounds in pixels (top-left origin, y down).
    Rect GetScreenRect() const;
    // A screen point in this rectangle's own space (canvas units, y up, pivot origin).
    std::optional<Vec2> ScreenPointToLocal(Vec2 screen) const;
    bool Contains(Vec2 screen) const;

    // The frame of any object in a UI tree (its parent's when it has no RectTransform).
    static RectFrame FrameOf(const Object* o);
    // Maps a child's own space into its parent's space.
    static Affine2D ChildToParent(const Object& child, const RectTransform& rt, Vec2 parentSize,
                                  Vec2 parentPivot);
};

}  // namespace engine::ui
