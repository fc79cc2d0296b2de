#include "platform/common/DrawSubmitter.h"

#include <algorithm>
#include <array>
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

namespace {

// The corners of an axis-aligned rectangle in DrawList's quad order (top-left, top-right,
// bottom-right, bottom-left), one colour, and texture coordinates that map it without a flip.
bool IsPlainRect(const engine::DrawVertex* v, const uint32_t* q, bool textured) {
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const engine::DrawVertex &a = v[q[0]], &b = v[q[1]], &c = v[q[2]], &d = v[q[5]];
    if (!(a.color == b.color && a.color == c.color && a.color == d.color)) return false;
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    if (!(a.pos.x < b.pos.x && a.pos.y < d.pos.y)) return false;
    if (!textured) return true;
    return a.uv.y == b.uv.y && b.uv.x == c.uv.x && c.uv.y == d.uv.y && d.uv.x == a.uv.x && a.uv.x < b.uv.x &&
           a.uv.y < d.uv.y;
}

// An opaque axis-aligned rectangle whose colour changes only from its top edge to its bottom edge.
bool IsOpaqueVerticalGradient(const engine::DrawVertex* v, const uint32_t* q) {
    if (q[3] != q[0] || q[4] != q[2]) return false;
    const engine::DrawVertex &a = v[q[0]], &b = v[q[1]], &c = v[q[2]], &d = v[q[5]];
    if (!(a.color == b.color && c.color == d.color) || a.color.a != 255 || c.color.a != 255) return false;
    if (a.pos.y != b.pos.y || b.pos.x != c.pos.x || c.pos.y != d.pos.y || d.pos.x != a.pos.x) return false;
    return a.pos.x < b.pos.x && a.pos.y < d.pos.y;
}

// Whether SDL's software path may draw two consecutive triangles of one call as one rectangle
// fill. It does when they share two corners, have one colour, make an axis-aligned rectangle, and
// the first triangle's corner that is not shared is the rectangle's top-right or bottom-left one.
// Such pairs are left to SDL, so they are drawn exactly as before.
bool SdlMayFillAsRect(const engine::DrawVertex* v, const uint32_t* a, const uint32_t* b) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) shared += a[j] == b[0] || a[j] == b[1] || a[j] == b[2];
    if (shared != 2) return false;
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    for (const uint32_t* t : {a, b})
        for (int j = 0; j < 3; ++j) {
            const engine::DrawVertex& p = v[t[j]];
            if (!(p.color == v[a[0]].color)) return false;
            if (std::find(xs, xs + nx, p.pos.x) == xs + nx) {
                if (nx == 2) return false;
                xs[nx++] = p.pos.x;
            }
            if (std::find(ys, ys + ny, p.pos.y) == ys + ny) {
                if (ny == 2) return false;
                ys[ny++] = p.pos.y;
            }
        }
    if (nx != 2 || ny != 2) return false;
    const float maxX = std::max(xs[0], xs[1]), maxY = std::max(ys[0], ys[1]);
    auto corner = [&](engine::Vec2 p) { return (p.x == maxX ? 2 : 0) + (p.y == maxY ? 1 : 0); };
    // Four distinct corners; with a corner repeated, leave the pair to SDL whatever it does.
    std::array<bool, 4> seen{};
    for (const uint32_t* t : {a, b})
        for (int j = 0; j < 3; ++j) seen[static_cast<std::size_t>(corner(v[t[j]].pos))] = true;
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) return true;
    for (int j = 0; j < 3; ++j)
        if (a[j] != b[0] && a[j] != b[1] && a[j] != b[2]) {
            int own = corner(v[a[j]].pos);
            return own == 1 || own == 2;  // bottom-left or top-right
        }
    return true;
}

}  // namespace

// SDL's software renderer tests every pixel of a triangle's bounds, draws a blended one through a
// temporary surface the size of those bounds, and blits a modulated texture with a generic
// per-pixel loop: thin or large shapes and outlined text cost many times the pixels they fill. So,
// when the raster can draw into the target: triangles without a texture and unscaled texture
// copies are drawn by it (the same pixels, see SoftwareRaster.h). Otherwise opaque triangles are
// drawn without blending (straight into the target), plain rectangles become fills and copies,
// and translucent fans are re-sliced. The picture is the same either way.
//
// One command's walk over its triangles: each shape that has a faster way to the same pixels takes
// it (TakeShape), and the triangles in between collect into runs handed to SDL as they are (Flush).
class DrawSubmitter::SoftwarePass {
  public:
    SoftwarePass(DrawSubmitter& submitter, const engine::DrawList& list, const engine::DrawCommand& cmd,
                 SDL_Texture* tex, const std::vector<uint8_t>* texPixels)
        : s_(submitter),
          v_(list.vertices().data()),
          idx_(list.indices().data() + cmd.firstIndex),
          nv_(static_cast<int>(list.vertices().size())),
          count_(cmd.indexCount),
          tex_(tex),
          texPixels_(texPixels) {
        const auto* base = reinterpret_cast<const unsigned char*>(v_);
        xy_ = reinterpret_cast<const float*>(base + offsetof(engine::DrawVertex, pos));
        col_ = reinterpret_cast<const SDL_Color*>(base + offsetof(engine::DrawVertex, color));
        uv_ = reinterpret_cast<const float*>(base + offsetof(engine::DrawVertex, uv));
        if (tex_) SDL_QueryTexture(tex_, nullptr, nullptr, &tw_, &th_);
    }

    bool Run() {
        while (i_ + 3 <= count_) {
            if (Invisible(i_)) {
                // Blending with alpha 0 leaves every pixel as it was; SDL would still rasterise the
                // triangle into a scratch surface and blend all of its bounds (a faded-out overlay
                // is a full screen of that).
                Flush(i_);
                TakeShape(3);
                continue;
            }
            if (i_ + 6 <= count_ && IsPlainRect(v_, idx_ + i_, tex_ != nullptr)) {
                Flush(i_);
                DrawPlainRect(i_);
                TakeShape(6);
                continue;
            }
            if (!tex_ && i_ + 6 <= count_ && IsOpaqueVerticalGradient(v_, idx_ + i_)) {
                Flush(i_);
                DrawGradient(i_);
                TakeShape(6);
                continue;
            }
            const bool opaque = !tex_ && v_[idx_[i_]].color.a == 255 && v_[idx_[i_ + 1]].color.a == 255 &&
                                v_[idx_[i_ + 2]].color.a == 255;
            if (!opaque && !tex_ && TakeTranslucentFan()) continue;
            KeepSdlPairTogether();
            if (TakeRasterTriangle()) continue;
            AddToRun(opaque);
        }
        Flush(i_);
        ResetTextureMod();
        SDL_SetRenderDrawBlendMode(s_.renderer_, SDL_BLENDMODE_BLEND);
        return ok_;
    }

  private:
    static constexpr int kStride = static_cast<int>(sizeof(engine::DrawVertex));

    bool Invisible(uint32_t k) const {
        return v_[idx_[k]].color.a == 0 && v_[idx_[k + 1]].color.a == 0 && v_[idx_[k + 2]].color.a == 0;
    }
    // The `n` indices from the walk's position were drawn (or skipped) on their own.
    void TakeShape(uint32_t n) {
        i_ += n;
        start_ = i_;
        sdlOnly_ = sdlOnly_ > n ? sdlOnly_ - n : 0;
    }
    void ResetTextureMod() {
        if (tex_ && modded_) {
            SDL_SetTextureColorMod(tex_, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex_, 255);
            modded_ = false;
        }
    }
    // Hands the run collected since start_ to SDL, up to `end`.
    void Flush(uint32_t end) {
        if (end > start_) {
            ResetTextureMod();
            if (!tex_)
                SDL_SetRenderDrawBlendMode(s_.renderer_, runOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (SDL_RenderGeometryRaw(s_.renderer_, tex_, xy_, kStride, col_, kStride, uv_, kStride, nv_,
                                      idx_ + start_, static_cast<int>(end - start_), 4) != 0)
                ok_ = false;
        }
        start_ = end;
    }
    void SdlGeometry(const std::vector<uint32_t>& tris) {
        SDL_SetRenderDrawBlendMode(s_.renderer_, SDL_BLENDMODE_BLEND);
        if (!tris.empty() && SDL_RenderGeometryRaw(s_.renderer_, nullptr, xy_, kStride, col_, kStride, uv_, kStride,
                                                   nv_, tris.data(), static_cast<int>(tris.size()), 4) != 0)
            ok_ = false;
    }
    // The end of the fan that starts at k: triangles sharing its first corner, each continuing the
    // last one's far edge.
    uint32_t FanEnd(uint32_t k) const {
        uint32_t j = k + 3;
        while (j + 3 <= count_ && idx_[j] == idx_[k] && idx_[j + 1] == idx_[j - 1]) j += 3;
        return j;
    }
    // The triangle at k is not part of a run handed to SDL: it is skipped, or starts a shape drawn
    // on its own.
    bool StartsOwnPath(uint32_t k) const {
        const engine::DrawVertex &a = v_[idx_[k]], &b = v_[idx_[k + 1]], &c = v_[idx_[k + 2]];
        if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) return true;
        if (k + 6 <= count_ && IsPlainRect(v_, idx_ + k, tex_ != nullptr)) return true;
        if (tex_) return false;
        if (k + 6 <= count_ && IsOpaqueVerticalGradient(v_, idx_ + k)) return true;
        bool translucent = a.color.a != 255 || b.color.a != 255 || c.color.a != 255;
        return translucent && (FanEnd(k) - k) / 3 >= 3;
    }

    // A plain rectangle: a copy of the texture or a fill, by the raster when it can.
    void DrawPlainRect(uint32_t k) {
        const engine::DrawVertex &a = v_[idx_[k]], &c = v_[idx_[k + 2]];
        SDL_FRect dst{a.pos.x, a.pos.y, c.pos.x - a.pos.x, c.pos.y - a.pos.y};
        if (tex_) {
            SDL_Rect src{static_cast<int>(std::lround(a.uv.x * tw_)), static_cast<int>(std::lround(a.uv.y * th_)),
                         static_cast<int>(std::lround((c.uv.x - a.uv.x) * tw_)),
                         static_cast<int>(std::lround((c.uv.y - a.uv.y) * th_))};
            if (!s_.raster_.Copy(texPixels_ ? texPixels_->data() : nullptr, tw_, th_, src, dst, a.color)) {
                SDL_SetTextureColorMod(tex_, a.color.r, a.color.g, a.color.b);
                SDL_SetTextureAlphaMod(tex_, a.color.a);
                modded_ = true;
                if (src.w > 0 && src.h > 0 && SDL_RenderCopyF(s_.renderer_, tex_, &src, &dst) != 0) ok_ = false;
            }
        } else if (a.color.a > 0 && !(a.color.a == 255 && s_.raster_.FillRect(dst, a.color))) {
            SDL_SetRenderDrawBlendMode(s_.renderer_, a.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(s_.renderer_, a.color.r, a.color.g, a.color.b, a.color.a);
            if (SDL_RenderFillRectF(s_.renderer_, &dst) != 0) ok_ = false;
        }
    }

    // A backdrop gradient: rows of one colour as fills, not two screen-sized triangles.
    void DrawGradient(uint32_t k) {
        const engine::DrawVertex &a = v_[idx_[k]], &c = v_[idx_[k + 2]];
        SDL_SetRenderDrawBlendMode(s_.renderer_, SDL_BLENDMODE_NONE);
        int y0 = static_cast<int>(std::lround(a.pos.y)), y1 = static_cast<int>(std::lround(c.pos.y));
        int bandStart = y0;
        engine::Rgba8 bandColor{};
        auto colorAt = [&](int y) {
            float t = y1 > y0 ? (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(y1 - y0) : 0;
            auto mix = [t](uint8_t p, uint8_t q) {
                return static_cast<uint8_t>(std::lround(p + (static_cast<float>(q) - p) * t));
            };
            return engine::Rgba8{mix(a.color.r, c.color.r), mix(a.color.g, c.color.g), mix(a.color.b, c.color.b),
                                 255};
        };
        for (int y = y0; y <= y1; ++y) {
            engine::Rgba8 col = y < y1 ? colorAt(y) : engine::Rgba8{};
            if (y == y0) bandColor = col;
            if (y == y1 || !(col == bandColor)) {
                SDL_FRect band{a.pos.x, static_cast<float>(bandStart), c.pos.x - a.pos.x,
                               static_cast<float>(y - bandStart)};
                if (band.h > 0 && !s_.raster_.FillRect(band, engine::Rgba8{bandColor.r, bandColor.g, bandColor.b, 255})) {
                    SDL_SetRenderDrawColor(s_.renderer_, bandColor.r, bandColor.g, bandColor.b, 255);
                    if (SDL_RenderFillRectF(s_.renderer_, &band) != 0) ok_ = false;
                }
                bandStart = y;
                bandColor = col;
            }
        }
    }

    // A translucent convex polygon arrives as a fan around its first corner, and every fan triangle
    // spans nearly the whole shape. Zig-zag slices cover it with triangles whose bounds add up to
    // about twice its area instead. Fans of fewer than three triangles stay in the run.
    bool TakeTranslucentFan() {
        const uint32_t j = FanEnd(i_);
        if ((j - i_) / 3 < 3) return false;
        Flush(i_);
        ZigZag(i_, j);
        DrawSlices();
        i_ = j;
        start_ = i_;
        return true;
    }
    // The fan's outline, re-sliced from both ends towards the middle into zigzag_.
    void ZigZag(uint32_t k, uint32_t end) {
        std::vector<uint32_t>& ring = s_.ring_;
        std::vector<uint32_t>& zigzag = s_.zigzag_;
        ring.clear();
        ring.push_back(idx_[k]);
        for (uint32_t t = k; t < end; t += 3) ring.push_back(idx_[t + 1]);
        ring.push_back(idx_[end - 1]);
        zigzag.clear();
        std::size_t lo = 0, hi = ring.size() - 1;
        bool fromLow = true;
        while (hi - lo >= 2) {
            if (fromLow) {
                zigzag.insert(zigzag.end(), {ring[lo], ring[lo + 1], ring[hi]});
                ++lo;
            } else {
                zigzag.insert(zigzag.end(), {ring[lo], ring[hi - 1], ring[hi]});
                --hi;
            }
            fromLow = !fromLow;
        }
    }
    void DrawSlices() {
        const std::vector<uint32_t>& zigzag = s_.zigzag_;
        if (!s_.raster_.Blends()) {
            SdlGeometry(zigzag);
            return;
        }
        // The slices as SDL would take them in one call: a pair it may turn into a rectangle goes
        // to it as a pair, the rest is drawn here.
        std::size_t n = zigzag.size();
        for (std::size_t k = 0; k + 3 <= n;) {
            const uint32_t* t = &zigzag[k];
            std::size_t take = k + 6 <= n && SdlMayFillAsRect(v_, t, t + 3) ? 6 : 3;
            if (take == 3 && s_.raster_.Triangle(v_[t[0]], v_[t[1]], v_[t[2]])) {
                k += 3;
                continue;
            }
            s_.pair_.assign(zigzag.begin() + static_cast<std::ptrdiff_t>(k),
                            zigzag.begin() + static_cast<std::ptrdiff_t>(k + take));
            SdlGeometry(s_.pair_);
            k += take;
        }
    }

    // SDL pairs each triangle of a call with the next when the two make an axis-aligned rectangle;
    // a pair it would have seen in one run stays together.
    void KeepSdlPairTogether() {
        if (!tex_ && sdlOnly_ == 0 && i_ + 6 <= count_ && SdlMayFillAsRect(v_, idx_ + i_, idx_ + i_ + 3) &&
            !StartsOwnPath(i_ + 3))
            sdlOnly_ = 6;
    }
    // An untextured triangle outside such a pair, drawn by the raster when it can.
    bool TakeRasterTriangle() {
        if (tex_ || sdlOnly_ != 0 || !s_.raster_.Enabled()) return false;
        Flush(i_);
        if (!s_.raster_.Triangle(v_[idx_[i_]], v_[idx_[i_ + 1]], v_[idx_[i_ + 2]])) return false;
        i_ += 3;
        start_ = i_;
        return true;
    }
    // The triangle joins the run for SDL; a change between opaque and blended starts a new run.
    void AddToRun(bool opaque) {
        if (i_ == start_)
            runOpaque_ = opaque;
        else if (opaque != runOpaque_) {
            Flush(i_);
            runOpaque_ = opaque;
        }
        i_ += 3;
        sdlOnly_ = sdlOnly_ > 3 ? sdlOnly_ - 3 : 0;
    }

    DrawSubmitter& s_;
    const engine::DrawVertex* v_;
    const uint32_t* idx_;
    const float* xy_ = nullptr;
    const SDL_Color* col_ = nullptr;
    const float* uv_ = nullptr;
    const int nv_;
    const uint32_t count_;
    SDL_Texture* const tex_;
    const std::vector<uint8_t>* const texPixels_;
    int tw_ = 0, th_ = 0;
    bool ok_ = true;
    bool modded_ = false;     // the texture's colour and alpha mods are set for a copy
    uint32_t start_ = 0;      // where the run for SDL begins
    bool runOpaque_ = false;  // the run is drawn without blending
    uint32_t i_ = 0;          // the walk's position
    uint32_t sdlOnly_ = 0;    // indices from i_ on that must reach SDL as they are
};

bool DrawSubmitter::SubmitSoftware(const engine::DrawList& list, const engine::DrawCommand& cmd,
                                   SDL_Texture* tex, const std::vector<uint8_t>* texPixels) {
    return SoftwarePass(*this, list, cmd, tex, texPixels).Run();
}

bool DrawSubmitter::CoversTargetOpaquely(const engine::DrawList& list) const {
    const auto& cmds = list.commands();
    if (cmds.empty() || cmds[0].texture != 0 || cmds[0].clipEnabled || cmds[0].indexCount < 6) return false;
    const engine::DrawVertex* v = list.vertices().data();
    const uint32_t* q = list.indices().data() + cmds[0].firstIndex;
    if (q[3] != q[0] || q[4] != q[2]) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const engine::DrawVertex &a = v[q[0]], &b = v[q[1]], &c = v[q[2]], &d = v[q[5]];
    for (const engine::DrawVertex* p : {&a, &b, &c, &d})
        if (p->color.a != 255) return false;
    return a.pos.x <= 0 && a.pos.y <= 0 && b.pos.y == a.pos.y && b.pos.x >= static_cast<float>(w) &&
           c.pos.x == b.pos.x && c.pos.y >= static_cast<float>(h) && d.pos.y == c.pos.y && d.pos.x == a.pos.x;
}

bool DrawSubmitter::Submit(const engine::DrawList& list, engine::Color clear, std::string* error) {
    SyncTextures();
    engine::Rgba8 c = engine::Rgba8::From(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A list that starts by covering the whole target with an opaque fill (a camera's background)
    // needs no clear first; on the software renderer that is a full-screen write saved per frame.
    if (!(software_ && offsetX_ == 0 && offsetY_ == 0 && CoversTargetOpaquely(list)))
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
    // Where SDL lets a software draw land, in surface pixels: the viewport within the surface, and
    // the command's clip within that.
    int outW = 0, outH = 0;
    if (software_) SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const SDL_Rect surfaceRect{0, 0, outW, outH}, viewport{offsetX_, offsetY_, outW, outH};
    SDL_Rect visible{0, 0, 0, 0};
    SDL_IntersectRect(&surfaceRect, &viewport, &visible);
    for (const engine::DrawCommand& cmd : list.commands()) {
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > idx.size()) continue;
        SDL_Rect bounds = visible;
        if (cmd.clipEnabled) {
            // Whole pixels that cover the clip, so nothing inside it is lost to rounding.
            int x0 = static_cast<int>(std::floor(cmd.clip.x)), y0 = static_cast<int>(std::floor(cmd.clip.y));
            int x1 = static_cast<int>(std::ceil(cmd.clip.x + cmd.clip.w));
            int y1 = static_cast<int>(std::ceil(cmd.clip.y + cmd.clip.h));
            if (x1 <= x0 || y1 <= y0) continue;
            SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(renderer_, &r);
            clipOn = true;
            SDL_Rect onSurface{r.x + offsetX_, r.y + offsetY_, r.w, r.h};
            if (!SDL_IntersectRect(&visible, &onSurface, &bounds)) bounds = SDL_Rect{0, 0, 0, 0};
        } else if (clipOn) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipOn = false;
        }
        raster_.SetTarget(SDL_Point{offsetX_, offsetY_}, bounds);
        SDL_Texture* tex = TextureFor(cmd.texture);
        if (cmd.texture != 0 && !tex) continue;  // not uploaded (SDL refused it): skip, never draw it white
        if (!software_) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            if (SDL_RenderGeometryRaw(renderer_, tex, xy, stride, col, stride, uv, stride,
                                      static_cast<int>(verts.size()), idx.data() + cmd.firstIndex,
                                      static_cast<int>(cmd.indexCount), 4) != 0) {
                if (ok && error) *error = SDL_GetError();
                ok = false;
            }
            continue;
        }
        const std::vector<uint8_t>* pixels = nullptr;
        if (tex) {
            // The engine's pixels are what the texture holds once its version has been uploaded.
            auto it = cache_.find(cmd.texture);
            if (it != cache_.end() && it->second.version == engine::Textures::Info(cmd.texture).version)
                pixels = engine::Textures::Pixels(cmd.texture);
        }
        if (!SubmitSoftware(list, cmd, tex, pixels) && ok) {
            if (error) *error = SDL_GetError();
            ok = false;
        }
    }
    if (clipOn) SDL_RenderSetClipRect(renderer_, nullptr);
    return ok;
}

}  // namespace platform
