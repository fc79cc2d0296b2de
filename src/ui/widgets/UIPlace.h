// Placing UI objects where other UI objects (or screen points) are, across different parents.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class Object;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace ui_place {

// The screen point (pixels, top-left origin) of an object's pivot.
engine::Vec2 ScreenPointOf(const engine::Object* o);
// The anchored position that puts `rt`'s pivot on a screen point, under its current parent.
engine::Vec2 AnchoredPositionAt(const engine::ui::RectTransform* rt, engine::Vec2 screen);
// The anchored position that puts `rt`'s pivot on `other`'s pivot.
engine::Vec2 AnchoredPositionOf(const engine::ui::RectTransform* rt, const engine::Object* other);

}  // namespace ui_place
