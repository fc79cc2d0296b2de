// Text anchored at a world point (the object's position plus offset), drawn in the 3D pass as a
// screen-space label so it stays readable at any camera angle; it sorts with the 3D scene by the
// anchor's depth. Counts on cells and stacks use it.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Renderable3D.h"

namespace engine {

class TextMesh3D : public Renderable3D {
  public:
    std::string text;
    int pixelSize = 28;  // screen pixels
    Color color = Color::White();
    Color outlineColor = Color::Clear();  // alpha 0: no outline
    bool bold = true;
    bool visible = true;
    Vec3 offset;  // world units from the object's position
    TextAnchor alignment = TextAnchor::MiddleCenter;

    Vec3 Anchor() const;
    void Draw3D(RenderContext3D& ctx) override;
};

}  // namespace engine
