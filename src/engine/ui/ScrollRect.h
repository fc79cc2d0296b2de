// A vertical scroll view: a viewport (this object's rectangle, usually with a RectMask) and a
// content rectangle inside it, anchored at the viewport's top, that is dragged up and down. A drag
// that starts on anything inside the viewport scrolls once it has moved a few pixels (presses on
// buttons inside still click when the finger stays put); released, the content glides on and slows
// down; it never leaves its range. The mouse wheel scrolls the view under the pointer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component {
  public:
    static constexpr float DragThresholdPixels = 12;

    RectTransform* content = nullptr;
    bool enabledScroll = true;        // false: drags and the wheel are ignored
    float decelerationRate = 0.135f;  // the share of speed left after one second
    float wheelUnits = 120;           // canvas units per wheel notch

    // The content's offset from the top, 0 to MaxOffset(), in canvas units.
    float offset() const;
    float MaxOffset() const;
    void SetOffset(float offset);
    // Brings a child of the content to the middle of the viewport (clamped), over `seconds` or at once.
    void ScrollTo(const RectTransform* child, float seconds = 0);
    void ScrollToOffset(float offset, float seconds = 0);
    float OffsetFor(const RectTransform* child) const;
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // The last press moved the content (buttons inside ignore the click that ends such a drag).
    bool WasDragged() const { return dragged_; }

    void OnFrame() override;

  private:
    float UnitsPerPixel() const;
    bool Inside(Vec2 screen) const;

    bool tracking_ = false;
    bool dragging_ = false;
    bool dragged_ = false;
    int finger_ = -1;
    Vec2 pressAt_;
    float velocity_ = 0;  // canvas units per second, positive scrolls down the list
    int tween_ = 0;
};

}  // namespace engine::ui
