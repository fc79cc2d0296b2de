// Hands an engine draw list to an SDL renderer: uploads the engine's textures (only those whose
// version changed since the last frame; frees those that are gone) and submits each command with
// SDL_RenderGeometryRaw under its clip rectangle. The window and the off-screen renderer share it.
// On a software renderer whose surface the caller owns (the off-screen one), most of the list is
// drawn straight into that surface, to the pixels SDL would give (SoftwareRaster).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/common/SdlHandles.h"
#include "platform/common/SoftwareRaster.h"

namespace platform {

class DrawSubmitter {
  public:
    // `target`: the surface a software renderer draws into, when the caller owns it; most of the
    // drawing then goes straight into it (SoftwareRaster).
    explicit DrawSubmitter(SDL_Renderer* renderer, SDL_Surface* target = nullptr)
        : renderer_(renderer), raster_(renderer, target) {
        SDL_RendererInfo info;
        software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    // Clears to `clear`, then draws the list. Returns false (with SDL's error) when SDL refused a
    // command; the rest of the list is still drawn.
    bool Submit(const engine::DrawList& list, engine::Color clear, std::string* error = nullptr);
    // Brings the GPU copies of the engine's textures up to date.
    void SyncTextures();
    // Shifts everything drawn by whole pixels (the window's shake).
    void SetOffset(int dx, int dy) { offsetX_ = dx, offsetY_ = dy; }

    std::size_t UploadCount() const { return uploads_; }
    std::size_t CachedTextures() const { return cache_.size(); }

  private:
    class SoftwarePass;  // one command on the software path (DrawSubmitter.cpp)
    struct Cached {
        TexturePtr texture;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    SDL_Texture* TextureFor(engine::TextureId id);
    bool CoversTargetOpaquely(const engine::DrawList& list) const;
    bool SubmitSoftware(const engine::DrawList& list, const engine::DrawCommand& cmd, SDL_Texture* tex,
                        const std::vector<uint8_t>* texPixels);

    SDL_Renderer* renderer_;
    std::map<engine::TextureId, Cached> cache_;
    uint64_t seenGeneration_ = ~0ull;
    std::size_t uploads_ = 0;
    int offsetX_ = 0, offsetY_ = 0;
    bool software_ = false;  // SDL's software renderer: see SoftwarePass
    SoftwareRaster raster_;
    std::vector<uint32_t> ring_, zigzag_, pair_;  // scratch for re-slicing translucent polygons
};

}  // namespace platform
