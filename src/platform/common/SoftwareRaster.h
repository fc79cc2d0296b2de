// Drawing on SDL's software renderer without its cost, to the same pixels.
//
// SDL fills a triangle of SDL_RenderGeometry by truncating each corner to whole pixels and
// testing the centre of every pixel of the triangle's bounds against its three edges (a top-left
// rule settles centres on an edge); a blended triangle goes through a scratch surface the size of
// those bounds, which is then blitted. For the thin faces and wedges of the board, the bounds are
// several times the pixels filled. A texture copy with a colour modulation takes SDL's generic
// blitter, which re-checks its modes on every pixel.
//
// SoftwareRaster finds the same pixels a row at a time and writes them straight into the
// renderer's target surface: one-coloured and shaded (per-corner colour) triangles, opaque and
// blended, and unscaled texture copies. Colours are interpolated and blended with SDL's own
// integer formulas. Those formulas are checked against SDL's blitters when the raster is made;
// if they differ on this machine, blending is left to SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace platform {

// Pixels x0 .. x1 - 1 of row y.
struct PixelSpan {
    int y, x0, x1;
};

// Appends the runs SDL fills for the triangle with corners (x[k], y[k]) in render coordinates.
// `origin` is the viewport's top-left in surface pixels (SDL adds it after truncating), `bounds`
// the surface's clip rectangle (the clip and the viewport within the surface). Returns false,
// appending nothing, when a corner is too far out for SDL's integer arithmetic to be followed
// exactly (or not a number).
bool AppendTriangleSpans(const float x[3], const float y[3], SDL_Point origin, const SDL_Rect& bounds,
                         std::vector<PixelSpan>& out);

class SoftwareRaster {
  public:
    // `target`: the surface `renderer` draws into (null, or a format other than 32-bit RGB(A)
    // with 8 bits a channel: the raster is off and draws nothing).
    SoftwareRaster(SDL_Renderer* renderer, SDL_Surface* target);

    bool Enabled() const { return target_ != nullptr; }
    // Translucent triangles and texture copies are drawn too (SDL's blend formulas hold here).
    bool Blends() const { return blends_; }

    // Where the following drawing lands: the viewport's top-left and the surface's clip, in
    // surface pixels.
    void SetTarget(SDL_Point origin, const SDL_Rect& bounds);

    // A triangle of SDL_RenderGeometry without a texture, as SDL draws it with blending off when
    // every corner is opaque and with blending on otherwise. False when it is not drawn here (the
    // caller hands it to SDL).
    bool Triangle(const engine::DrawVertex& a, const engine::DrawVertex& b, const engine::DrawVertex& c);
    // SDL_RenderFillRectF with blending off, in an opaque colour. False when the raster is off.
    bool FillRect(const SDL_FRect& rect, engine::Rgba8 color);
    // SDL_RenderCopyF(src -> dst) with blending and the texture's colour and alpha modulation
    // `mod`, from the texture's pixels (RGBA bytes, texW x texH). False when SDL would scale.
    bool Copy(const uint8_t* rgba, int texW, int texH, const SDL_Rect& src, const SDL_FRect& dst,
              engine::Rgba8 mod);

  private:
    bool CheckBlendsAgainstSdl() const;

    SDL_Renderer* renderer_;
    SDL_Surface* target_ = nullptr;
    bool blends_ = false;
    int shift_[4] = {0, 0, 0, 0};  // r, g, b, a positions in a target pixel
    Uint32 amask_ = 0;
    SDL_Point origin_{0, 0};
    SDL_Rect bounds_{0, 0, 0, 0};
    // The modulated blend of a white source pixel, by its alpha, for the last modulation seen
    // (text is white in its atlas, and a label's outline passes share one modulation).
    struct WhiteBlend {
        engine::Rgba8 mod{0, 0, 0, 0};
        bool ready = false;
        uint8_t keep[256];  // 255 - the modulated alpha
        Uint32 part[256];   // what the source adds, as a pixel
    } white_;
};

}  // namespace platform
