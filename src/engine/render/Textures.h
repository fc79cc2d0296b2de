// Engine-owned RGBA textures by integer id. The engine makes and changes the pixels (font atlases,
// procedural art); the platform uploads them. Every change bumps the texture's version, so the
// platform re-uploads only what changed since it last looked. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

struct TextureInfo {
    int width = 0;
    int height = 0;
    uint64_t version = 0;  // starts at 1, grows with every change
};

class Textures {
  public:
    // Pixels are rows of RGBA bytes, top row first (width * height * 4 bytes); an empty vector makes
    // a transparent texture. Returns 0 when the size is not positive or the pixels do not fit.
    static TextureId Create(int width, int height, std::vector<uint8_t> rgba = {});
    // Replaces all pixels; false when the id is unknown or the size does not match.
    static bool Update(TextureId id, const std::vector<uint8_t>& rgba);
    // Replaces a sub-rectangle (rows of w * 4 bytes); false when it falls outside the texture.
    static bool UpdateRegion(TextureId id, int x, int y, int w, int h, const uint8_t* rgba);
    static void Destroy(TextureId id);

    static bool Exists(TextureId id);
    static TextureInfo Info(TextureId id);  // zeros when unknown
    static const std::vector<uint8_t>* Pixels(TextureId id);
    // Live ids in creation order, so the platform can free what disappeared.
    static std::vector<TextureId> Ids();
    // Grows whenever a texture is created, changed or destroyed.
    static uint64_t Generation();
    static std::size_t Count();
};

}  // namespace engine
