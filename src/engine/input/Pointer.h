// Touches and the pointer events components receive. Screen coordinates are pixels with the origin
// at the top-left corner, y pointing down.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Object;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels
    Vec2 deltaPosition;  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;              // pixels, now
    Vec2 delta;                 // pixels moved since the previous frame
    Vec2 pressPosition;         // pixels, where the press began
    Object* pressed = nullptr;  // the object that received the press (may be null)
    Object* hovered = nullptr;  // the object under the pointer now (may be null)
    Vec3 worldPoint;            // hit point: world space for colliders, canvas pixels for UI
    bool overUI = false;        // the pointer is over a UI element that blocks input
};

// Components that want pointer events also derive from PointerHandler. The dispatcher finds the
// object under the pointer and walks up to the nearest object that has a handler; every handler
// component on that object receives the event.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}  // to the pressed object
    virtual void OnPointerUp(const PointerEvent&) {}    // to the pressed object
    virtual void OnPointerEnter(const PointerEvent&) {
    }  // to the object under the pointer, also while dragging
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnClick(const PointerEvent&) {}  // released over the object it was pressed on
};

struct RaycastHit {
    Object* object = nullptr;
    Vec3 point;
    float distance = 0;
    bool ui = false;
};

// Finds what is under a screen point. The UI raycaster goes first; a UI hit stops the search.
class Raycaster {
  public:
    virtual ~Raycaster() = default;
    virtual bool Raycast(Vec2 screenPosition, RaycastHit& hit) = 0;
};

}  // namespace engine
