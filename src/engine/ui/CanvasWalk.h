// One walk over a canvas tree shared by drawing and hit testing, so both agree on frames, group
// state and clipping.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Object;
}

namespace engine::ui {

class Canvas;

struct UINode {
    Object* object = nullptr;
    RectFrame frame;
    GroupState group;          // effective canvas-group state at this object
    std::optional<Rect> clip;  // screen pixels, from the RectMasks above this object
};

// Visits the active objects of the canvas's tree in draw order: an object before its children,
// siblings in order (later ones on top). Objects carrying their own Canvas below the root are
// skipped with their subtrees; they are walked as canvases of their own.
void WalkCanvas(const Canvas& canvas, const std::function<void(const UINode&)>& visit);

}  // namespace engine::ui
