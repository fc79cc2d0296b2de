/*
 * Carries positions between parents by way of the screen: a pivot goes out through its own frame
 * and comes back through the inverse of the other parent's frame.
 */
#include "ui/widgets/UIPlace.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace ui_place {

engine::Vec2 ScreenPointOf(const engine::Object* o) {
    return engine::ui::RectTransform::FrameOf(o).toScreen.Apply({0, 0});
}

engine::Vec2 AnchoredPositionAt(const engine::ui::RectTransform* rt, engine::Vec2 screen) {
    using engine::Lerp;
    engine::ui::RectFrame parent = engine::ui::RectTransform::FrameOf(rt->object().parent());
    auto inverse = parent.toScreen.Inverse();
    // A parent scaled to zero has no inverse, so the element stays where it is.
    if (!inverse) return rt->anchoredPosition();
    engine::Vec2 local = inverse->Apply(screen);
    engine::Vec2 parentMin = parent.Min();
    // With parent minimum -50, width 100 and both anchors at 1, ref.x is 50, so local x 30 gives
    // -20.
    engine::Vec2 ref{parentMin.x + parent.size.x * Lerp(rt->anchorMin.x, rt->anchorMax.x, rt->pivot.x),
                     parentMin.y + parent.size.y * Lerp(rt->anchorMin.y, rt->anchorMax.y, rt->pivot.y)};
    return {local.x - ref.x, local.y - ref.y};
}

engine::Vec2 AnchoredPositionOf(const engine::ui::RectTransform* rt, const engine::Object* other) {
    return AnchoredPositionAt(rt, ScreenPointOf(other));
}

}  // namespace ui_place
