/*
 * Moves a content rectangle vertically inside its viewport from touch drags, the mouse wheel,
 * leftover speed after release, or a tween. Each of these paths ends in SetOffset, which clamps to
 * 0..MaxOffset(). Per frame, OnFrame handles touches first, then the glide, then the wheel. A new
 * press or a new ScrollToOffset clears the speed and kills the running tween, so the earlier
 * motion does not carry on.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Input arrives in screen pixels and offsets are canvas units, so this is the inverse of the
// canvas scale: at scale 2, a 12 pixel drag moves 6 units. Without a canvas or with a scale of 0
// or less it gives 1.
float ScrollRect::UnitsPerPixel() const {
    auto* rt = Get<RectTransform>();
    Canvas* c = rt ? rt->canvas() : nullptr;
    float scale = c ? c->ScaleFactor() : 1;
    return scale > 0 ? 1 / scale : 1;
}

float ScrollRect::MaxOffset() const {
    auto* rt = Get<RectTransform>();
    if (!rt || !content) return 0;
    // Content shorter than the viewport gives 0, which pins it to the top.
    return std::max(0.0f, content->Size().y - rt->Size().y);
}

float ScrollRect::offset() const {
    return content ? content->anchoredPosition().y : 0;
}

void ScrollRect::SetOffset(float value) {
    if (!content) return;
    Vec2 p = content->anchoredPosition();
    content->SetAnchoredPosition({p.x, std::clamp(value, 0.0f, MaxOffset())});
}

float ScrollRect::OffsetFor(const RectTransform* child) const {
    auto* rt = Get<RectTransform>();
    if (!rt || !content || !child) return offset();
    // The child's centre below the content's top edge, in canvas units.
    Rect c = content->GetScreenRect(), k = child->GetScreenRect();
    // With a viewport 800 units high and a child centre 1000 units below the content's top, the
    // offset is 1000 - 400 = 600. Children near either end stop at the clamp and sit off centre.
    float below = (k.y + k.h * 0.5f - c.y) * UnitsPerPixel();
    return std::clamp(below - rt->Size().y * 0.5f, 0.0f, MaxOffset());
}

void ScrollRect::ScrollTo(const RectTransform* child, float seconds) {
    ScrollToOffset(OffsetFor(child), seconds);
}

void ScrollRect::ScrollToOffset(float to, float seconds) {
    to = std::clamp(to, 0.0f, MaxOffset());
    velocity_ = 0;
    if (tween_) tween::Kill(tween_);
    tween_ = 0;
    if (seconds <= 0) {
        SetOffset(to);
        return;
    }
    tween_ = tween::Value(
                 offset(), to, seconds, [this](float v) { SetOffset(v); }, &object())
                 .SetEase(Ease::InOutSine)
                 .SetUnscaled()
                 .id();
}

bool ScrollRect::Inside(Vec2 screen) const {
    auto* rt = Get<RectTransform>();
    if (!rt || !rt->Contains(screen)) return false;
    RaycastHit hit;
    if (!world().input().Raycast(screen, hit) || !hit.object) return false;
    return hit.object == &object() || hit.object->IsChildOf(&object());
}

void ScrollRect::OnFrame() {
    float dt = Time::unscaledDeltaTime();
    if (!content) return;
    bool moved = false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        // While one finger is tracked, further fingers are ignored until it lifts.
        if (t.phase == TouchPhase::Began && !tracking_ && enabledScroll && Inside(t.position)) {
            tracking_ = true;
            dragging_ = false;
            dragged_ = false;
            finger_ = t.fingerId;
            pressAt_ = t.position;
            velocity_ = 0;
            if (tween_) tween::Kill(tween_);
            tween_ = 0;
            continue;
        }
        if (!tracking_ || t.fingerId != finger_) continue;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            if (!dragging_ && std::abs(t.position.y - pressAt_.y) >= DragThresholdPixels) {
                dragging_ = true;
                dragged_ = true;
            }
            if (dragging_ && enabledScroll) {
                // Finger down (y grows) pulls the list down: the offset shrinks.
                float units = -t.deltaPosition.y * UnitsPerPixel();
                SetOffset(offset() + units);
                // Each frame averages the old speed with the new one, which smooths jitter. A
                // finger held still adds zero movement and halves the speed each frame, so a pause
                // before release leaves little glide.
                if (dt > 0) velocity_ = Lerp(velocity_, units / dt, 0.5f);
                moved = true;
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // dragged_ stays set here so WasDragged() can still answer after the release; the next
            // press clears it.
            tracking_ = false;
            dragging_ = false;
            finger_ = -1;
        }
    }
    if (!tracking_ && !moved && velocity_ != 0 && dt > 0) {
        SetOffset(offset() + velocity_ * dt);
        // Raising the rate to dt makes the slowdown independent of frame rate: two half-second
        // steps leave the same 0.135 share as one full second.
        velocity_ *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_) < 5 || offset() <= 0 || offset() >= MaxOffset()) velocity_ = 0;
    }
    float wheel = Input::mouseScrollDelta();
    if (wheel != 0 && enabledScroll && Inside(Input::mouseScrollPosition())) {
        velocity_ = 0;
        SetOffset(offset() - wheel * wheelUnits);
    }
}

}  // namespace engine::ui
