#include "engine/render/TextMesh3D.h"

#include "engine/core/Object.h"

namespace engine {

Vec3 TextMesh3D::Anchor() const {
    return object().position() + offset;
}

void TextMesh3D::Draw3D(RenderContext3D& ctx) {
    if (!visible || text.empty()) return;
    ctx.Label(Anchor(), text, pixelSize, color, outlineColor, bold, 0, alignment);
}

}  // namespace engine
