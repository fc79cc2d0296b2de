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

}  // namespace

// SDL's software renderer draws a blended triangle through a temporary surface the size of its
// bounds, which makes large translucent shapes slow. So: opaque triangles are drawn without
// blending (straight into the target), and plain rectangles become fills and copies, which use
// SDL's fast blitters. The picture is the same.
bool DrawSubmitter::SubmitSoftware(const engine::DrawList& list, const engine::DrawCommand& cmd, SDL_Texture* tex) {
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
            if (!tex) SDL_SetRenderDrawBlendMode(renderer_, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (SDL_RenderGeometryRaw(renderer_, tex, xy, stride, col, stride, uv, stride, nv, idx + start,
                                      static_cast<int>(end - start), 4) != 0)
                ok = false;
        }
        start = end;
    };
    const uint32_t count = cmd.indexCount;
    uint32_t i = 0;
    while (i + 3 <= count) {
        if (i + 6 <= count && IsPlainRect(v, idx + i, tex != nullptr)) {
            flush(i);
            const engine::DrawVertex &a = v[idx[i]], &c = v[idx[i + 2]];
            SDL_FRect dst{a.pos.x, a.pos.y, c.pos.x - a.pos.x, c.pos.y - a.pos.y};
            if (tex) {
                SDL_Rect src{static_cast<int>(std::lround(a.uv.x * tw)), static_cast<int>(std::lround(a.uv.y * th)),
                             static_cast<int>(std::lround((c.uv.x - a.uv.x) * tw)),
                             static_cast<int>(std::lround((c.uv.y - a.uv.y) * th))};
                SDL_SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
                SDL_SetTextureAlphaMod(tex, a.color.a);
                modded = true;
                if (src.w > 0 && src.h > 0 && SDL_RenderCopyF(renderer_, tex, &src, &dst) != 0) ok = false;
            } else if (a.color.a > 0) {
                SDL_SetRenderDrawBlendMode(renderer_, a.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, a.color.r, a.color.g, a.color.b, a.color.a);
                if (SDL_RenderFillRectF(renderer_, &dst) != 0) ok = false;
            }
            i += 6;
            start = i;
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
                return engine::Rgba8{mix(a.color.r, c.color.r), mix(a.color.g, c.color.g), mix(a.color.b, c.color.b), 255};
            };
            for (int y = y0; y <= y1; ++y) {
                engine::Rgba8 col = y < y1 ? colorAt(y) : engine::Rgba8{};
                if (y == y0) bandColor = col;
                if (y == y1 || !(col == bandColor)) {
                    SDL_SetRenderDrawColor(renderer_, bandColor.r, bandColor.g, bandColor.b, 255);
                    SDL_FRect band{a.pos.x, static_cast<float>(bandStart), c.pos.x - a.pos.x, static_cast<float>(y - bandStart)};
                    if (band.h > 0 && SDL_RenderFillRectF(renderer_, &band) != 0) ok = false;
                    bandStart = y;
                    bandColor = col;
                }
            }
            i += 6;
            start = i;
            continue;
        }
        bool opaque = !tex && v[idx[i]].color.a == 255 && v[idx[i + 1]].color.a == 255 && v[idx[i + 2]].color.a == 255;
        if (!opaque && !tex) {
            // A translucent convex polygon arrives as a fan around its first corner, and every fan
            // triangle spans nearly the whole shape. Zig-zag slices cover it with triangles whose
            // bounds add up to about twice its area instead.
            uint32_t j = i + 3;
            while (j + 3 <= count && idx[j] == idx[i] && idx[j + 1] == idx[j - 1]) j += 3;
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
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                if (SDL_RenderGeometryRaw(renderer_, nullptr, xy, stride, col, stride, uv, stride, nv, zigzag_.data(),
                                          static_cast<int>(zigzag_.size()), 4) != 0)
                    ok = false;
                i = j;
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
    if (!(software_ && offsetX_ == 0 && offsetY_ == 0 && CoversTargetOpaquely(list))) SDL_RenderClear(renderer_);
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
        if (!SubmitSoftware(list, cmd, tex) && ok) {
            if (error) *error = SDL_GetError();
            ok = false;
        }
    }
    if (clipOn) SDL_RenderSetClipRect(renderer_, nullptr);
    return ok;
}

}  // namespace platform
