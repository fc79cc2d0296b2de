// Text anchored at a world point (the object's position plus offset), drawn in the 3D pass as a
// screen-space label so it stays readable at any camera angle; it sorts with the 3D scene by the
// anchor's depth, or, `onTop`, after every 3D item (a count that a taller stack in front must never
// hide). Counts on cells and stacks use it. pixelSize is for a screen kReferenceHeight pixels
// tall and scales with the screen's height, as the board itself does.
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
    bool onTop = false;

    static constexpr float kReferenceHeight = 960;
    static constexpr float kOnTopBias = 1e5f;  // beyond any depth in the scene
    // The pixel height drawn on a screen `screenHeight` pixels tall.
    int PixelSizeFor(float screenHeight) const;

    Vec3 Anchor() const;
    void Draw3D(RenderContext3D& ctx) override;
};

}  // namespace engine
