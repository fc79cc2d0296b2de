// Hit testing of UI graphics. Canvases are tried from the top (descending sortOrder), and within
// a canvas the graphics from the last drawn to the first. A graphic is hit when it is active,
// a raycast target, its canvas-group chain blocks raycasts, and the point is inside its
// rectangle (and its shape) and inside every RectMask above it. The hit's object is the
// graphic's object; the input dispatcher walks up from there to the nearest pointer handler.
#pragma once

#include "engine/input/Pointer.h"

namespace engine {
class World;
}

namespace engine::ui {

class Graphic;

// hit.point is the screen point (pixels, z = 0); hit.ui is true.
bool RaycastUI(const World& world, Vec2 screen, RaycastHit& hit, Graphic** graphic = nullptr);

class UIRaycaster : public Raycaster {
  public:
    explicit UIRaycaster(const World& world) : world_(world) {}
    bool Raycast(Vec2 screenPosition, RaycastHit& hit) override {
        return RaycastUI(world_, screenPosition, hit);
    }

  private:
    const World& world_;
};

}  // namespace engine::ui
