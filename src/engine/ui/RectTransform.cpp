/*
 * Resolves anchored rectangles into frames that map local canvas units to pixels. A frame is found
 * by recursing up to the nearest canvas, or to the screen when there is none, and multiplying the
 * child-to-parent maps on the way back. Sizes, bounds and point tests all start from such a frame,
 * and it is recomputed on every call, so edits to anchors or positions count at once.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

Rect RectFrame::ScreenBounds() const {
    Vec2 m = Min();
    // All four corners are mapped because rotation or the y flip can make any of them the extreme
    // one.
    Vec2 c[4] = {toScreen.Apply(m), toScreen.Apply({m.x + size.x, m.y}),
                 toScreen.Apply({m.x + size.x, m.y + size.y}), toScreen.Apply({m.x, m.y + size.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = object().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3 cur = object().localPosition();
    object().SetLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // In a 200 by 100 parent, insets of 10 left, 30 right and 20 top give a size of 160 by 80 and
    // a position of (-10, -10), so x spans 10 to 170 from the parent's left edge.
    sizeDelta = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

Vec2 RectTransform::Size() const {
    return SizeIn(FrameOf(object().parent()).size);
}

void RectTransform::SetSize(Vec2 size) {
    Vec2 parent = FrameOf(object().parent()).size;
    // Solves SizeIn for sizeDelta: with anchors spanning a parent 200 wide, a wanted width of 150
    // stores -50. Later parent resizes therefore still change the size.
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parent.x,
                 size.y - (anchorMax.y - anchorMin.y) * parent.y};
}

Canvas* RectTransform::canvas() const {
    return object().GetInParent<Canvas>();
}

Affine2D RectTransform::ChildToParent(const Object& child, const RectTransform& rt, Vec2 parentSize,
                                      Vec2 parentPivot) {
    Vec2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    // A parent 400 wide with a centred pivot starts at x = -200; anchors 0.25 to 0.75 and a child
    // pivot of 0 put the reference at -100.
    Vec2 ref{parentMin.x + parentSize.x * Lerp(rt.anchorMin.x, rt.anchorMax.x, rt.pivot.x),
             parentMin.y + parentSize.y * Lerp(rt.anchorMin.y, rt.anchorMax.y, rt.pivot.y)};
    Vec3 lp = child.localPosition();
    Affine2D m = Affine2D::Translate({ref.x + lp.x, ref.y + lp.y});
    Quat q = child.localRotation();
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        Vec3 xAxis = q.Rotate({1, 0, 0});
        // Only the direction of the turned x axis within the plane is used. Scale is multiplied in
        // after rotation, so it acts first, and both act about the pivot because that is the local
        // origin.
        m = m * Affine2D::Rotate(std::atan2(xAxis.y, xAxis.x) * kRad2Deg);
    }
    Vec3 s = child.localScale();
    if (s.x != 1 || s.y != 1) m = m * Affine2D::Scale({s.x, s.y});
    return m;
}

RectFrame RectTransform::FrameOf(const Object* o) {
    if (!o) {
        // Outside any canvas: the screen itself, one unit per pixel.
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        return RectFrame{Affine2D{1, 0, 0, -1, 0, h}, {w, h}, {0, 0}};
    }
    // Checked before the object's own RectTransform, so a nested canvas ends the recursion and
    // ignores the frames above it.
    if (const Canvas* c = o->Get<Canvas>()) return c->RootFrame();
    RectFrame parent = FrameOf(o->parent());
    const RectTransform* rt = o->Get<RectTransform>();
    if (!rt) return parent;
    return RectFrame{parent.toScreen * ChildToParent(*o, *rt, parent.size, parent.pivot),
                     rt->SizeIn(parent.size), rt->pivot};
}

RectFrame RectTransform::Frame() const {
    return FrameOf(&object());
}

Rect RectTransform::GetScreenRect() const {
    return Frame().ScreenBounds();
}

std::optional<Vec2> RectTransform::ScreenPointToLocal(Vec2 screen) const {
    auto inv = Frame().toScreen.Inverse();
    // A frame flattened to zero scale has no inverse, so no local point can be given; Contains
    // reports a miss in that case.
    if (!inv) return std::nullopt;
    return inv->Apply(screen);
}

bool RectTransform::Contains(Vec2 screen) const {
    RectFrame f = Frame();
    auto inv = f.toScreen.Inverse();
    return inv && f.ContainsLocal(inv->Apply(screen));
}

}  // namespace engine::ui
