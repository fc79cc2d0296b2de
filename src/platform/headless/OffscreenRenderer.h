// Draws engine draw lists with SDL's software renderer into an off-screen surface: no display is
// needed, so screenshots work on any machine. The same submitter as the window draws the list.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/DrawList.h"
#include "platform/common/DrawSubmitter.h"
#include "platform/common/SdlHandles.h"

namespace platform {

class OffscreenRenderer {
  public:
    // Null (with `error`) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<OffscreenRenderer> Create(int width, int height, std::string* error);

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Clears to `clear` and draws the list.
    bool Render(const engine::DrawList& list, engine::Color clear = engine::Color::Black(),
                std::string* error = nullptr);
    // The pixel at (x, y) as drawn last (alpha 0 outside).
    engine::Rgba8 Pixel(int x, int y) const;
    // Writes what was drawn last as a PNG.
    bool SavePng(const std::string& path, std::string* error) const;
    DrawSubmitter& submitter() { return *submitter_; }

    struct Passkey {};
    OffscreenRenderer(Passkey, SurfacePtr surface, RendererPtr renderer);

  private:
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<DrawSubmitter> submitter_;
};

}  // namespace platform
