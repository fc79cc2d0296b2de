/*
 * Turns a world-anchored text into a context label, scaling its pixel size to the screen's height.
 */
#include "engine/render/TextMesh3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"

namespace engine {

Vec3 TextMesh3D::Anchor() const {
    return object().position() + offset;
}

int TextMesh3D::PixelSizeFor(float screenHeight) const {
    if (screenHeight <= 0) return pixelSize;
    // Size 28 on a 480 pixel screen gives 28 * 480 / 960 = 14; tiny screens still get 1.
    return std::max(
        1, static_cast<int>(std::lround(static_cast<float>(pixelSize) * screenHeight / kReferenceHeight)));
}

void TextMesh3D::Draw3D(RenderContext3D& ctx) {
    if (!visible || text.empty()) return;
    ctx.Label(Anchor(), text, PixelSizeFor(ctx.ScreenHeight()), color, outlineColor, bold,
              onTop ? kOnTopBias : 0, alignment);
}

}  // namespace engine
