#include "platform/common/DrawSubmitter.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/Textures.h"

namespace platform {

void DrawSubmitter::SyncTextures() {
    uint64_t gen = engine::Textures::Generation();
    if (gen == seenGeneration_) return;
    seenGeneration_ = gen;
    // Forget what the engine destroyed.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!engine::Textures::Exists(it->first))
            it = cache_.erase(it);
        else
            ++it;
    }
    for (engine::TextureId id : engine::Textures::Ids()) {
        engine::TextureInfo info = engine::Textures::Info(id);
        Cached& c = cache_[id];
        if (c.texture && c.version == info.version) continue;
        if (!c.texture || c.width != info.width || c.height != info.height) {
            c.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                              info.width, info.height));
            if (!c.texture) continue;
            SDL_SetTextureBlendMode(c.texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(c.texture.get(), SDL_ScaleModeLinear);
            c.width = info.width;
            c.height = info.height;
        }
        const std::vector<uint8_t>* px = engine::Textures::Pixels(id);
        if (px && SDL_UpdateTexture(c.texture.get(), nullptr, px->data(), info.width * 4) == 0) {
            c.version = info.version;
            ++uploads_;
        }
    }
}

SDL_Texture* DrawSubmitter::TextureFor(engine::TextureId id) {
    if (id == 0) return nullptr;
    auto it = cache_.find(id);
    return it == cache_.end() ? nullptr : it->second.texture.get();
}

bool DrawSubmitter::Submit(const engine::DrawList& list, engine::Color clear, std::string* error) {
    SyncTextures();
    engine::Rgba8 c = engine::Rgba8::From(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (offsetX_ != 0 || offsetY_ != 0) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Rect vp{offsetX_, offsetY_, w, h};
        SDL_RenderSetViewport(renderer_, &vp);
    } else {
        SDL_RenderSetViewport(renderer_, nullptr);
    }

    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    if (verts.empty()) return true;
    const auto* base = reinterpret_cast<const unsigned char*>(verts.data());
    const float* xy = reinterpret_cast<const float*>(base + offsetof(engine::DrawVertex, pos));
    const auto* col = reinterpret_cast<const SDL_Color*>(base + offsetof(engine::DrawVertex, color));
    const float* uv = reinterpret_cast<const float*>(base + offsetof(engine::DrawVertex, uv));
    constexpr int stride = static_cast<int>(sizeof(engine::DrawVertex));

    bool ok = true;
    bool clipOn = false;
    for (const engine::DrawCommand& cmd : list.commands()) {
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > idx.size()) continue;
        if (cmd.clipEnabled) {
            // Whole pixels that cover the clip, so nothing inside it is lost to rounding.
            int x0 = static_cast<int>(std::floor(cmd.clip.x)), y0 = static_cast<int>(std::floor(cmd.clip.y));
            int x1 = static_cast<int>(std::ceil(cmd.clip.x + cmd.clip.w));
            int y1 = static_cast<int>(std::ceil(cmd.clip.y + cmd.clip.h));
            if (x1 <= x0 || y1 <= y0) continue;
            SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(renderer_, &r);
            clipOn = true;
        } else if (clipOn) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipOn = false;
        }
        SDL_Texture* tex = TextureFor(cmd.texture);
        if (cmd.texture != 0 && !tex) continue;  // not uploaded (SDL refused it): skip, never draw it white
        if (SDL_RenderGeometryRaw(renderer_, tex, xy, stride, col, stride, uv, stride, static_cast<int>(verts.size()),
                                  idx.data() + cmd.firstIndex, static_cast<int>(cmd.indexCount), 4) != 0) {
            if (ok && error) *error = SDL_GetError();
            ok = false;
        }
    }
    if (clipOn) SDL_RenderSetClipRect(renderer_, nullptr);
    return ok;
}

}  // namespace platform
