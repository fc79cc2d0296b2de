/*
 * Draws a draw list with SDL's software renderer into a surface in ordinary memory, from which
 * single pixels can be read or a PNG saved. Both read what the last `Render` left in the surface.
 */
#include "platform/headless/OffscreenRenderer.h"

#include <SDL_image.h>

namespace platform {

OffscreenRenderer::OffscreenRenderer(Passkey, SurfacePtr surface, RendererPtr renderer)
    : surface_(std::move(surface)),
      renderer_(std::move(renderer)),
      submitter_(std::make_unique<DrawSubmitter>(renderer_.get(), surface_.get())) {}

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::Create(int width, int height, std::string* error) {
    // This format fixes the byte order in memory as R, G, B, A on any machine, which `Pixel`
    // relies on.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        if (error)
            *error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                     " surface: " + SDL_GetError();
        return nullptr;
    }
    // The renderer draws straight into this surface and does not own it, so the surface must
    // outlive it.
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        if (error) *error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<OffscreenRenderer>(Passkey{}, std::move(surface), std::move(renderer));
}

bool OffscreenRenderer::Render(const engine::DrawList& list, engine::Color clear, std::string* error) {
    // The result is held back so that the present below runs even after a failed submit.
    bool ok = submitter_->Submit(list, clear, error);
    SDL_RenderPresent(renderer_.get());  // flushes the queued geometry into the surface
    return ok;
}

engine::Rgba8 OffscreenRenderer::Pixel(int x, int y) const {
    // Outside the surface the answer is transparent black, not an error.
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // Rows are `pitch` bytes apart, which may be more than `w * 4` because of padding. Within a
    // row a pixel takes four bytes, so x = 3 starts at byte 12.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string* error) const {
    if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) {
        if (error) *error = "cannot write '" + path + "': " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace platform
