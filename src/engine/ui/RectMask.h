// Clips the drawing and the hit testing of everything below its object to the object's
// rectangle (its screen bounds, when rotated). Masks nest: the clip is the intersection.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class RectMask : public Component {
  public:
    static constexpr uint32_t kKinds = kKindRectMask;
};

}  // namespace engine::ui
