// Something a canvas draws and the UI raycaster can hit: the base of Image and Text.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine::ui {

class RectTransform;

// What a graphic needs to draw itself. The draw list's transform is already set so that `rect`
// ({0, 0, width, height} in canvas units, y down) lands on the graphic's rectangle on screen, and
// its alpha carries the canvas-group chain.
struct GraphicContext {
    Rect rect;
    float pixelsPerUnit = 1;
};

class Graphic : public Component {
  public:
    static constexpr uint32_t kKinds = kKindGraphic;
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplies color; buttons use it for their press and disabled looks.
    Color tint = Color::White();

    Color DrawColor() const { return color * tint; }
    RectTransform* rectTransform() const;

    virtual void Populate(DrawList& list, const GraphicContext& ctx) = 0;
    // Refines the rectangle test for shapes that are not rectangles; `local` is in the drawing space
    // of GraphicContext (y down, origin top-left).
    virtual bool HitLocal(Vec2 local, const Rect& rect) const {
        (void)local, (void)rect;
        return true;
    }
};

}  // namespace engine::ui
