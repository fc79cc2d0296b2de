// A screen-overlay canvas: the root of a UI tree, covering the whole screen. Its rectangle is the
// screen in canvas units (pixels divided by the scale factor, from a CanvasScaler on the same
// object when there is one). Canvases draw in ascending sortOrder (equal orders: older first) and
// are hit-tested in the opposite order. A canvas under another canvas is a root of its own:
// it still covers the whole screen and sorts by its own order.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class World;
}

namespace engine::ui {

class Canvas : public Component {
  public:
    static constexpr uint32_t kKinds = kKindCanvas;
    int sortOrder = 0;
    float scaleFactor = 1;      // pixels per canvas unit when there is no CanvasScaler
    bool raycastTarget = true;  // false: the pointer passes through the whole canvas

    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The screen in canvas units.
    Vec2 Size() const;
    // Canvas space (origin bottom-left, y up, canvas units) to screen pixels.
    Affine2D CanvasToScreen() const;
    RectFrame RootFrame() const;
    // A screen point in canvas space.
    Vec2 ScreenToCanvas(Vec2 screen) const;

    // Active canvases in draw order (ascending sortOrder, creation order within one order).
    static std::vector<Canvas*> InDrawOrder(const World& world);
};

// Scales a canvas so a layout made for referenceResolution fits other screens.
//
// With ScaleWithScreenSize the factor blends the width ratio and the height ratio in log space:
// scale = 2 ^ lerp(log2(w / refW), log2(h / refH), match). With matchByAspect the match comes from
// the screen's aspect (width / height): 9:20 portrait and narrower match width (0), 2:1 landscape
// and wider match height (1), and in between the match follows log(aspect) linearly, so a 9:16
// phone gets 0.15, a square 0.54, 16:9 landscape 0.92.
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode mode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    bool matchByAspect = false;
    float constantScaleFactor = 1;  // for ConstantPixelSize

    static float MatchForAspect(float aspect);
    float EffectiveMatch() const;
    float ScaleFactor() const;
};

}  // namespace engine::ui
