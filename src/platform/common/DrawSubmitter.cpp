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
bool DrawSubmitter::SubmitSoftware(const engine::DrawList& list, const engine::DrawCommand& cmd,
                                   SDL_Texture* tex, const std::vector<uint8_t>* texPixels) {
    const engine::DrawVertex* v = list.vertices().data();
    const uint32_t* idx = list.indices().data() + cmd.firstIndex;
    const auto* base = reinterpret_cast<const unsigned char*>(v);
    const float* xy = reinterpret_cast<const float*>(base + offsetof(engine::DrawVertex, pos));
    const auto* col = reinterpret_cast<const SDL_Color*>(base + offsetof(engine::DrawVertex, color));
    const float* uv = reinterpret_cast<const float*>(base + offsetof(engine::DrawVertex, uv));
    constexpr int stride = static_cast<int>(sizeof(engine::DrawVertex));
    const int nv = static_cast<int>(list.vertices().size());
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    bool ok = true, modded = false;

    uint32_t start = 0;
    bool runOpaque = false;
    auto flush = [&](uint32_t end) {
        if (end > start) {
            if (tex && modded) {
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
                modded = false;
            }
            if (!tex)
                SDL_SetRenderDrawBlendMode(renderer_, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (SDL_RenderGeometryRaw(renderer_, tex, xy, stride, col, stride, uv, stride, nv, idx + start,
                                      static_cast<int>(end - start), 4) != 0)
                ok = false;
        }
        start = end;
    };
    auto sdlGeometry = [&](const std::vector<uint32_t>& tris) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (!tris.empty() && SDL_RenderGeometryRaw(renderer_, nullptr, xy, stride, col, stride, uv, stride,
                                                   nv, tris.data(), static_cast<int>(tris.size()), 4) != 0)
            ok = false;
    };
    const uint32_t count = cmd.indexCount;
    auto fanEnd = [&](uint32_t k) {
        uint32_t j = k + 3;
        while (j + 3 <= count && idx[j] == idx[k] && idx[j + 1] == idx[j - 1]) j += 3;
        return j;
    };
    // The triangle at k is not part of a run handed to SDL: it is skipped, or starts a shape drawn
    // on its own below.
    auto startsOwnPath = [&](uint32_t k) {
        const engine::DrawVertex &a = v[idx[k]], &b = v[idx[k + 1]], &c = v[idx[k + 2]];
        if (a.color.a == 0 && b.color.a == 0 && c.color.a == 0) return true;
        if (k + 6 <= count && IsPlainRect(v, idx + k, tex != nullptr)) return true;
        if (tex) return false;
        if (k + 6 <= count && IsOpaqueVerticalGradient(v, idx + k)) return true;
        bool translucent = a.color.a != 255 || b.color.a != 255 || c.color.a != 255;
        return translucent && (fanEnd(k) - k) / 3 >= 3;
    };
    uint32_t i = 0;
    uint32_t sdlOnly = 0;  // triangles from i on that must reach SDL as they are
    while (i + 3 <= count) {
        if (v[idx[i]].color.a == 0 && v[idx[i + 1]].color.a == 0 && v[idx[i + 2]].color.a == 0) {
            // Blending with alpha 0 leaves every pixel as it was; SDL would still rasterise the
            // triangle into a scratch surface and blend all of its bounds (a faded-out overlay is a
            // full screen of that).
            flush(i);
            i += 3;
            start = i;
            sdlOnly = sdlOnly > 3 ? sdlOnly - 3 : 0;
            continue;
        }
        if (i + 6 <= count && IsPlainRect(v, idx + i, tex != nullptr)) {
            flush(i);
            const engine::DrawVertex &a = v[idx[i]], &c = v[idx[i + 2]];
            SDL_FRect dst{a.pos.x, a.pos.y, c.pos.x - a.pos.x, c.pos.y - a.pos.y};
            if (tex) {
                SDL_Rect src{static_cast<int>(std::lround(a.uv.x * tw)),
                             static_cast<int>(std::lround(a.uv.y * th)),
                             static_cast<int>(std::lround((c.uv.x - a.uv.x) * tw)),
                             static_cast<int>(std::lround((c.uv.y - a.uv.y) * th))};
                if (!raster_.Copy(texPixels ? texPixels->data() : nullptr, tw, th, src, dst, a.color)) {
                    SDL_SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
                    SDL_SetTextureAlphaMod(tex, a.color.a);
                    modded = true;
                    if (src.w > 0 && src.h > 0 && SDL_RenderCopyF(renderer_, tex, &src, &dst) != 0)
                        ok = false;
                }
            } else if (a.color.a > 0 && !(a.color.a == 255 && raster_.FillRect(dst, a.color))) {
                SDL_SetRenderDrawBlendMode(renderer_,
                                           a.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, a.color.r, a.color.g, a.color.b, a.color.a);
                if (SDL_RenderFillRectF(renderer_, &dst) != 0) ok = false;
            }
            i += 6;
            start = i;
            sdlOnly = sdlOnly > 6 ? sdlOnly - 6 : 0;
            continue;
        }
        if (!tex && i + 6 <= count && IsOpaqueVerticalGradient(v, idx + i)) {
            // A backdrop gradient: rows of one colour as fills, not two screen-sized triangles.
            flush(i);
            const engine::DrawVertex &a = v[idx[i]], &c = v[idx[i + 2]];
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            int y0 = static_cast<int>(std::lround(a.pos.y)), y1 = static_cast<int>(std::lround(c.pos.y));
            int bandStart = y0;
            engine::Rgba8 bandColor{};
            auto colorAt = [&](int y) {
                float t = y1 > y0 ? (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(y1 - y0) : 0;
                auto mix = [t](uint8_t p, uint8_t q) {
                    return static_cast<uint8_t>(std::lround(p + (static_cast<float>(q) - p) * t));
                };
                return engine::Rgba8{mix(a.color.r, c.color.r), mix(a.color.g, c.color.g),
                                     mix(a.color.b, c.color.b), 255};
            };
            for (int y = y0; y <= y1; ++y) {
                engine::Rgba8 col = y < y1 ? colorAt(y) : engine::Rgba8{};
                if (y == y0) bandColor = col;
                if (y == y1 || !(col == bandColor)) {
                    SDL_FRect band{a.pos.x, static_cast<float>(bandStart), c.pos.x - a.pos.x,
                                   static_cast<float>(y - bandStart)};
                    if (band.h > 0 &&
                        !raster_.FillRect(band, engine::Rgba8{bandColor.r, bandColor.g, bandColor.b, 255})) {
                        SDL_SetRenderDrawColor(renderer_, bandColor.r, bandColor.g, bandColor.b, 255);
                        if (SDL_RenderFillRectF(renderer_, &band) != 0) ok = false;
                    }
                    bandStart = y;
                    bandColor = col;
                }
            }
            i += 6;
            start = i;
            sdlOnly = sdlOnly > 6 ? sdlOnly - 6 : 0;
            continue;
        }
        const bool opaque =
            !tex && v[idx[i]].color.a == 255 && v[idx[i + 1]].color.a == 255 && v[idx[i + 2]].color.a == 255;
        if (!opaque && !tex) {
            // A translucent convex polygon arrives as a fan around its first corner, and every fan
            // triangle spans nearly the whole shape. Zig-zag slices cover it with triangles whose
            // bounds add up to about twice its area instead.
            uint32_t j = fanEnd(i);
            uint32_t tris = (j - i) / 3;
            if (tris >= 3) {
                flush(i);
                ring_.clear();
                ring_.push_back(idx[i]);
                for (uint32_t k = i; k < j; k += 3) ring_.push_back(idx[k + 1]);
                ring_.push_back(idx[j - 1]);
                zigzag_.clear();
                std::size_t lo = 0, hi = ring_.size() - 1;
                bool fromLow = true;
                while (hi - lo >= 2) {
                    if (fromLow) {
                        zigzag_.insert(zigzag_.end(), {ring_[lo], ring_[lo + 1], ring_[hi]});
                        ++lo;
                    } else {
                        zigzag_.insert(zigzag_.end(), {ring_[lo], ring_[hi - 1], ring_[hi]});
                        --hi;
                    }
                    fromLow = !fromLow;
                }
                if (!raster_.Blends()) {
                    sdlGeometry(zigzag_);
                } else {
                    // The slices as SDL would take them in one call: a pair it may turn into a
                    // rectangle goes to it as a pair, the rest is drawn here.
                    std::size_t n = zigzag_.size();
                    for (std::size_t k = 0; k + 3 <= n;) {
                        const uint32_t* t = &zigzag_[k];
                        std::size_t take = k + 6 <= n && SdlMayFillAsRect(v, t, t + 3) ? 6 : 3;
                        if (take == 3 && raster_.Triangle(v[t[0]], v[t[1]], v[t[2]])) {
                            k += 3;
                            continue;
                        }
                        pair_.assign(zigzag_.begin() + static_cast<std::ptrdiff_t>(k),
                                     zigzag_.begin() + static_cast<std::ptrdiff_t>(k + take));
                        sdlGeometry(pair_);
                        k += take;
                    }
                }
                i = j;
                start = i;
                continue;
            }
        }
        // SDL pairs each triangle of a call with the next when the two make an axis-aligned
        // rectangle; a pair it would have seen in one run stays together.
        if (!tex && sdlOnly == 0 && i + 6 <= count && SdlMayFillAsRect(v, idx + i, idx + i + 3) &&
            !startsOwnPath(i + 3))
            sdlOnly = 6;
        if (!tex && sdlOnly == 0 && raster_.Enabled()) {
            flush(i);
            if (raster_.Triangle(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]])) {
                i += 3;
                start = i;
                continue;
            }
        }
        if (i == start)
            runOpaque = opaque;
        else if (opaque != runOpaque) {
            flush(i);
            runOpaque = opaque;
        }
        i += 3;
        sdlOnly = sdlOnly > 3 ? sdlOnly - 3 : 0;
    }
    flush(i);
    if (tex && modded) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return ok;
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
