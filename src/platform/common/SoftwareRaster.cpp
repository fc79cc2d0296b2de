#include "platform/common/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

// SDL keeps triangle corners in fixed point with one fractional bit: pixel centres are odd numbers.
constexpr int kFixedShift = 1;
// Corners beyond this many pixels are left to SDL (its cross products are 32-bit).
constexpr float kLimit = 8192.0f;

struct FixedPoint {
    int x, y;
};

struct Setup {
    FixedPoint d[3];
    int64_t area = 0;  // twice the signed area, in fixed point
    bool clockwise = false;
};

// floor(a / b) for b > 0. Through a double (much quicker than a 64-bit integer division, which
// every triangle needs six of), then set right by the remainder; the operands here are far below
// 2^53, so the estimate is off by at most one.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = static_cast<int64_t>(std::floor(static_cast<double>(a) / static_cast<double>(b)));
    int64_t r = a - q * b;
    if (r < 0)
        --q;
    else if (r >= b)
        ++q;
    return q;
}

int64_t Cross(FixedPoint a, FixedPoint b, int64_t cx, int64_t cy) {
    return (int64_t{b.x} - a.x) * (cy - a.y) - (int64_t{b.y} - a.y) * (cx - a.x);
}

bool MakeSetup(const float x[3], const float y[3], SDL_Point origin, Setup& s) {
    for (int k = 0; k < 3; ++k) {
        if (!(std::fabs(x[k]) < kLimit) || !(std::fabs(y[k]) < kLimit)) return false;
        // As SDL: truncate towards zero, shift into fixed point, then add the viewport.
        s.d[k] = {(static_cast<int>(x[k]) << kFixedShift) + (origin.x << kFixedShift),
                  (static_cast<int>(y[k]) << kFixedShift) + (origin.y << kFixedShift)};
    }
    s.area = Cross(s.d[0], s.d[1], s.d[2].x, s.d[2].y);
    s.clockwise = s.area > 0;
    return true;
}

// SDL's top-left rule: a centre on this edge belongs to the triangle when the edge is a top edge
// (horizontal, interior below) or a left one.
bool IsTopLeft(FixedPoint a, FixedPoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// One edge's test along a row: P + B * x >= 0 for pixel column x, with P growing by C each row.
// An edge with B != 0 bounds the row's columns by floor(P / |B|), kept as a quotient with its
// remainder so that moving down a row needs no division. (Left uninitialised: Start sets every
// field; zeroing the walks of every triangle showed in profiles.)
struct Bound {
    int64_t q, r;    // floor(P / d) and its remainder
    int64_t qc, rc;  // the same for C
    int64_t d;       // |B|
    void Start(int64_t p0, int64_t perRow, int64_t divisor) {
        d = divisor;
        q = FloorDiv(p0, d);
        r = p0 - q * d;
        qc = FloorDiv(perRow, d);
        rc = perRow - qc * d;
    }
    void Next() {
        q += qc;
        r += rc;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

// A horizontal edge (B == 0) keeps or drops whole rows: P >= 0.
struct Flat {
    int64_t p, c;
};

// The row loop for a triangle whose left side is made of NL edges, right side of NU, with NF
// horizontal ones; unrolled for each of the shapes a triangle can have.
template <int NL, int NU, int NF, typename Span>
void WalkRows(int x0, int x1, int y0, int y1, Bound* lower, Bound* upper, Flat* flat, Span& span) {
    for (int row = y0; row < y1; ++row) {
        int64_t lo = x0, hi = x1 - 1;
        for (int k = 0; k < NL; ++k) lo = std::max(lo, -lower[k].q);
        for (int k = 0; k < NU; ++k) hi = std::min(hi, upper[k].q);
        bool any = true;
        for (int k = 0; k < NF; ++k) any = any && flat[k].p >= 0;
        if (any && lo <= hi) span(row, static_cast<int>(lo), static_cast<int>(hi) + 1);
        for (int k = 0; k < NL; ++k) lower[k].Next();
        for (int k = 0; k < NU; ++k) upper[k].Next();
        for (int k = 0; k < NF; ++k) flat[k].p += flat[k].c;
    }
}

// Calls span(y, x0, x1) for every row of pixels SDL fills, top to bottom.
template <typename Span>
void ForEachSpan(const Setup& s, const SDL_Rect& bounds, Span&& span) {
    if (s.area == 0) return;
    const FixedPoint* d = s.d;
    // The pixels SDL visits: the corners' box (its right and bottom columns excluded), clipped.
    int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    int boxX = minX >> kFixedShift, boxY = minY >> kFixedShift;
    int boxW = (maxX - minX) >> kFixedShift, boxH = (maxY - minY) >> kFixedShift;
    if (boxW <= 0 || boxH <= 0 || bounds.w <= 0 || bounds.h <= 0) return;
    int x0 = std::max(boxX, bounds.x), x1 = std::min(boxX + boxW, bounds.x + bounds.w);
    int y0 = std::max(boxY, bounds.y), y1 = std::min(boxY + boxH, bounds.y + bounds.h);
    if (x0 >= x1 || y0 >= y1) return;

    // Edge k runs between the two other corners, as in SDL: (1, 2), (2, 0), (0, 1). An edge that
    // rises to the right bounds the row from the left, one that falls bounds it from the right, a
    // horizontal one keeps or drops whole rows.
    Bound lower[2], upper[2];
    Flat flat[1];
    int nl = 0, nu = 0, nf = 0;
    const int64_t sign = s.clockwise ? 1 : -1;
    const int64_t sy = (int64_t{y0} << kFixedShift) + 1;
    for (int k = 0; k < 3; ++k) {
        FixedPoint a = d[(k + 1) % 3], b = d[(k + 2) % 3];
        int64_t bias = IsTopLeft(a, b, s.clockwise) ? 0 : -1;
        // The edge's value at the centre of pixel (x, y0) is P0 + perColumn * x.
        int64_t p0 = sign * ((int64_t{b.x} - a.x) * (sy - a.y) - (int64_t{b.y} - a.y) * (1 - a.x)) + bias;
        int64_t perColumn = -sign * (int64_t{b.y} - a.y) * (1 << kFixedShift);
        int64_t perRow = sign * (int64_t{b.x} - a.x) * (1 << kFixedShift);
        // A triangle with an area has edges going both ways, and at most one horizontal.
        if (perColumn > 0 && nl < 2)
            lower[nl++].Start(p0, perRow, perColumn);
        else if (perColumn < 0 && nu < 2)
            upper[nu++].Start(p0, perRow, -perColumn);
        else if (perColumn == 0 && nf < 1)
            flat[nf++] = Flat{p0, perRow};
        else
            return;
    }
    if (nl == 1 && nu == 1 && nf == 1)
        WalkRows<1, 1, 1>(x0, x1, y0, y1, lower, upper, flat, span);
    else if (nl == 2 && nu == 1)
        WalkRows<2, 1, 0>(x0, x1, y0, y1, lower, upper, flat, span);
    else if (nl == 1 && nu == 2)
        WalkRows<1, 2, 0>(x0, x1, y0, y1, lower, upper, flat, span);
}

// SDL's blend of a source pixel over a destination of the same format (channels r, g, b, a):
// nothing at alpha 0, a copy at 255, otherwise each channel weighted in 8 bits.
inline void BlendPlain(const unsigned s[4], unsigned d[4]) {
    const unsigned a = s[3];
    if (a == 0) return;
    if (a == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        return;
    }
    for (int c = 0; c < 3; ++c) d[c] = ((s[c] * a) >> 8) + ((d[c] * (255 - a)) >> 8);
    d[3] = ((255 * a) >> 8) + ((d[3] * (255 - a)) >> 8);
}

// SDL's a * b / 255 for its modulating blitter.
inline unsigned MulDiv255(unsigned a, unsigned b) {
    unsigned t = a * b + 1;
    t += t >> 8;
    return t >> 8;
}

// The same two formulas on all four 8-bit channels of a pixel at once (two channels a multiply;
// no product reaches into the next channel).
inline Uint32 WeighChannels(Uint32 px, unsigned k) {  // each channel c: (c * k) >> 8
    const Uint32 even = (((px & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    const Uint32 odd = ((((px >> 8) & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
    return even | odd << 8;
}
inline Uint32 MulDiv255Channels(Uint32 px, unsigned k) {  // each channel c: MulDiv255(k, c)
    auto lanes = [k](Uint32 v) {
        Uint32 t = v * k + 0x00010001u;
        t += (t >> 8) & 0x00FF00FFu;
        return (t >> 8) & 0x00FF00FFu;
    };
    return lanes(px & 0x00FF00FFu) | lanes((px >> 8) & 0x00FF00FFu) << 8;
}

// SDL's blend with colour and alpha modulation: the source is modulated, premultiplied by its
// alpha, then laid over the destination.
inline void BlendModulated(const unsigned s[4], const unsigned mod[4], unsigned d[4]) {
    const unsigned a = MulDiv255(s[3], mod[3]);
    const unsigned keep = 255 - a;
    for (int c = 0; c < 3; ++c) {
        unsigned v = MulDiv255(s[c], mod[c]);
        if (a < 255) v = MulDiv255(v, a);
        d[c] = MulDiv255(keep, d[c]) + v;
    }
    d[3] = MulDiv255(keep, d[3]) + a;
}

struct Channels {
    const int* shift;
    void Get(Uint32 px, unsigned out[4]) const {
        for (int c = 0; c < 4; ++c) out[c] = (px >> shift[c]) & 0xFF;
    }
    Uint32 Put(const unsigned v[4], Uint32 amask) const {
        return static_cast<Uint32>(v[0]) << shift[0] | static_cast<Uint32>(v[1]) << shift[1] |
               static_cast<Uint32>(v[2]) << shift[2] | ((static_cast<Uint32>(v[3]) << shift[3]) & amask);
    }
};

Uint32* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) +
                                     static_cast<std::ptrdiff_t>(y) * s->pitch);
}

}  // namespace

bool AppendTriangleSpans(const float x[3], const float y[3], SDL_Point origin, const SDL_Rect& bounds,
                         std::vector<PixelSpan>& out) {
    Setup s;
    if (!MakeSetup(x, y, origin, s)) return false;
    ForEachSpan(s, bounds, [&](int row, int x0, int x1) { out.push_back({row, x0, x1}); });
    return true;
}

SoftwareRaster::SoftwareRaster(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer) {
    if (!target || SDL_MUSTLOCK(target)) return;
    const SDL_PixelFormat* f = target->format;
    if (f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss || (f->Amask && f->Aloss)) return;
    target_ = target;
    shift_[0] = f->Rshift, shift_[1] = f->Gshift, shift_[2] = f->Bshift, shift_[3] = f->Ashift;
    amask_ = f->Amask;
    // Blends need the target's alpha (SDL blends a triangle through a surface of the target's
    // format then) and SDL's formulas.
    blends_ = amask_ == (Uint32{0xFF} << f->Ashift) && CheckBlendsAgainstSdl();
}

void SoftwareRaster::SetTarget(SDL_Point origin, const SDL_Rect& bounds) {
    origin_ = origin;
    bounds_ = bounds;
}

bool SoftwareRaster::Triangle(const engine::DrawVertex& va, const engine::DrawVertex& vb,
                              const engine::DrawVertex& vc) {
    if (!target_) return false;
    const engine::Rgba8 col[3] = {va.color, vb.color, vc.color};
    const bool opaque = col[0].a == 255 && col[1].a == 255 && col[2].a == 255;
    if (!opaque && !blends_) return false;
    const float x[3] = {va.pos.x, vb.pos.x, vc.pos.x}, y[3] = {va.pos.y, vb.pos.y, vc.pos.y};
    Setup s;
    if (!MakeSetup(x, y, origin_, s)) return false;
    if (s.area == 0) return true;  // a flat triangle: SDL fills nothing
    SDL_RenderFlush(renderer_);    // whatever SDL still holds lands first
    const Channels ch{shift_};
    const bool uniform = col[0] == col[1] && col[0] == col[2];
    // The surface's rows, read once (the writes below could otherwise alias them).
    uint8_t* const pixels = static_cast<uint8_t*>(target_->pixels);
    const std::ptrdiff_t pitch = target_->pitch;
    if (uniform && opaque) {
        const unsigned src[4] = {col[0].r, col[0].g, col[0].b, 255};
        const Uint32 value = ch.Put(src, amask_);
        ForEachSpan(s, bounds_, [&](int row, int x0, int x1) {
            Uint32* p = reinterpret_cast<Uint32*>(pixels + row * pitch);
            std::fill(p + x0, p + x1, value);
        });
        return true;
    }
    if (uniform) {
        // The source is the same for every pixel: its weighted part is worked out once.
        const unsigned a = col[0].a, keep = 255 - a;
        if (a == 0) return true;
        const unsigned part[4] = {(col[0].r * a) >> 8, (col[0].g * a) >> 8, (col[0].b * a) >> 8,
                                  (255 * a) >> 8};
        const Uint32 packed = ch.Put(part, amask_);
        ForEachSpan(s, bounds_, [&](int row, int x0, int x1) {
            Uint32* p = reinterpret_cast<Uint32*>(pixels + row * pitch);
            for (int px = x0; px < x1; ++px) p[px] = packed + WeighChannels(p[px], keep);
        });
        return true;
    }
    // Shaded: SDL weighs the corner colours by the unbiased edge values, channel by channel,
    // truncating (w0 * c0 + w1 * c1 + w2 * c2) / area. Each sum moves by a constant per column, so
    // the quotient is carried along with its remainder.
    const int64_t sign = s.clockwise ? 1 : -1;
    const int64_t area = sign * s.area;
    int64_t perColumn[3];
    for (int k = 0; k < 3; ++k) {
        FixedPoint a = s.d[(k + 1) % 3], b = s.d[(k + 2) % 3];
        perColumn[k] = -sign * (int64_t{b.y} - a.y) * (1 << kFixedShift);
    }
    const unsigned corner[3][4] = {{col[0].r, col[0].g, col[0].b, col[0].a},
                                   {col[1].r, col[1].g, col[1].b, col[1].a},
                                   {col[2].r, col[2].g, col[2].b, col[2].a}};
    int64_t stepQ[4], stepR[4];
    for (int c = 0; c < 4; ++c) {
        int64_t step = 0;
        for (int k = 0; k < 3; ++k) step += perColumn[k] * corner[k][c];
        stepQ[c] = FloorDiv(step, area);
        stepR[c] = step - stepQ[c] * area;
    }
    ForEachSpan(s, bounds_, [&](int row, int x0, int x1) {
        const int64_t cx = (int64_t{x0} << kFixedShift) + 1, cy = (int64_t{row} << kFixedShift) + 1;
        int64_t q[4], r[4];
        for (int c = 0; c < 4; ++c) {
            int64_t n = 0;
            for (int k = 0; k < 3; ++k)
                n += sign * Cross(s.d[(k + 1) % 3], s.d[(k + 2) % 3], cx, cy) * corner[k][c];
            q[c] = FloorDiv(n, area);
            r[c] = n - q[c] * area;
        }
        Uint32* p = Row(target_, row);
        for (int px = x0; px < x1; ++px) {
            const unsigned v[4] = {static_cast<uint8_t>(q[0]), static_cast<uint8_t>(q[1]),
                                   static_cast<uint8_t>(q[2]), static_cast<uint8_t>(q[3])};
            if (opaque) {
                p[px] = ch.Put(v, amask_);
            } else {
                unsigned d[4];
                ch.Get(p[px], d);
                BlendPlain(v, d);
                p[px] = ch.Put(d, amask_);
            }
            for (int c = 0; c < 4; ++c) {
                q[c] += stepQ[c];
                r[c] += stepR[c];
                if (r[c] >= area) {
                    r[c] -= area;
                    ++q[c];
                }
            }
        }
    });
    return true;
}

bool SoftwareRaster::FillRect(const SDL_FRect& rect, engine::Rgba8 color) {
    if (!target_ || !(std::fabs(rect.x) < kLimit && std::fabs(rect.y) < kLimit &&
                      std::fabs(rect.w) < kLimit && std::fabs(rect.h) < kLimit))
        return false;
    // The software renderer truncates the rectangle (keeping it at least a pixel wide and high),
    // moves it by the viewport and fills what lies inside the clip.
    SDL_Rect r{static_cast<int>(rect.x) + origin_.x, static_cast<int>(rect.y) + origin_.y,
               std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
    SDL_Rect clipped;
    if (!SDL_IntersectRect(&r, &bounds_, &clipped)) return true;
    SDL_RenderFlush(renderer_);
    const unsigned v[4] = {color.r, color.g, color.b, color.a};
    const Uint32 value = Channels{shift_}.Put(v, amask_);
    for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
        Uint32* p = Row(target_, y);
        std::fill(p + clipped.x, p + clipped.x + clipped.w, value);
    }
    return true;
}

bool SoftwareRaster::Copy(const uint8_t* rgba, int texW, int texH, const SDL_Rect& src, const SDL_FRect& dst,
                          engine::Rgba8 mod) {
    if (!blends_ || !rgba) return false;
    // SDL_RenderCopyF: the source within the texture, a destination that meets the viewport.
    const SDL_Rect texRect{0, 0, texW, texH};
    SDL_Rect s;
    if (!SDL_IntersectRect(&src, &texRect, &s)) return true;
    const SDL_FRect view{0, 0, static_cast<float>(target_->w), static_cast<float>(target_->h)};
    if (!SDL_HasIntersectionF(&dst, &view)) return true;
    // The software renderer truncates the destination, and blits without scaling when the sizes
    // then agree.
    SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
               static_cast<int>(dst.h)};
    if (d.w != s.w || d.h != s.h) return false;
    d.x += origin_.x;
    d.y += origin_.y;
    // SDL_BlitSurface's clipping to the destination's clip rectangle.
    int sx = s.x, sy = s.y, w = s.w, h = s.h;
    if (int dx = bounds_.x - d.x; dx > 0) w -= dx, d.x += dx, sx += dx;
    if (int dx = d.x + w - bounds_.x - bounds_.w; dx > 0) w -= dx;
    if (int dy = bounds_.y - d.y; dy > 0) h -= dy, d.y += dy, sy += dy;
    if (int dy = d.y + h - bounds_.y - bounds_.h; dy > 0) h -= dy;
    if (w <= 0 || h <= 0) return true;

    SDL_RenderFlush(renderer_);
    const Channels ch{shift_};
    const bool modulated = !(mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255);
    const unsigned m[4] = {mod.r, mod.g, mod.b, mod.a};
    if (modulated && !(white_.ready && white_.mod == mod)) {
        for (unsigned a = 0; a < 256; ++a) {
            const unsigned white[4] = {255, 255, 255, a};
            unsigned zero[4] = {0, 0, 0, 0};
            BlendModulated(white, m, zero);  // over black: exactly the source's part
            white_.part[a] = ch.Put(zero, amask_);
            white_.keep[a] = static_cast<uint8_t>(255 - MulDiv255(a, m[3]));
        }
        white_.mod = mod;
        white_.ready = true;
    }
    const unsigned opaqueWhite[4] = {255, 255, 255, 255};
    const Uint32 whitePixel = ch.Put(opaqueWhite, amask_);
    for (int row = 0; row < h; ++row) {
        const uint8_t* sp = rgba + (static_cast<std::ptrdiff_t>(sy + row) * texW + sx) * 4;
        Uint32* dp = Row(target_, d.y + row) + d.x;
        for (int col = 0; col < w; ++col, sp += 4) {
            const unsigned a = sp[3];
            if (a == 0) continue;  // leaves the pixel as it is in both of SDL's blends
            if (sp[0] == 255 && sp[1] == 255 && sp[2] == 255) {
                // White (text in its atlas): each channel takes the same share of the source.
                if (modulated)
                    dp[col] = MulDiv255Channels(dp[col], white_.keep[a]) + white_.part[a];
                else if (a == 255)
                    dp[col] = whitePixel;
                else
                    dp[col] = WeighChannels(dp[col], 255 - a) + ((255 * a) >> 8) * 0x01010101u;
                continue;
            }
            unsigned dv[4];
            ch.Get(dp[col], dv);
            const unsigned sv[4] = {sp[0], sp[1], sp[2], a};
            if (modulated)
                BlendModulated(sv, m, dv);
            else
                BlendPlain(sv, dv);
            dp[col] = ch.Put(dv, amask_);
        }
    }
    return true;
}

bool SoftwareRaster::CheckBlendsAgainstSdl() const {
    // Every source alpha over a spread of destination values, through SDL's blitters and through
    // the formulas above: a source of the target's format (how SDL blends a triangle) and an
    // RGBA32 one (a texture), plain and with each kind of modulation.
    constexpr int kW = 256, kH = 64;
    const Uint32 format = target_->format->format;
    struct Case {
        Uint32 srcFormat;
        engine::Rgba8 mod;
    };
    const Case cases[] = {{format, {255, 255, 255, 255}},
                          {SDL_PIXELFORMAT_RGBA32, {255, 255, 255, 255}},
                          {SDL_PIXELFORMAT_RGBA32, {0, 0, 0, 153}},
                          {SDL_PIXELFORMAT_RGBA32, {200, 90, 17, 255}},
                          {SDL_PIXELFORMAT_RGBA32, {255, 255, 255, 77}}};
    const Channels ch{shift_};
    for (const Case& c : cases) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, c.srcFormat);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        bool same = src && dst;
        std::vector<Uint32> want;
        if (same) {
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const unsigned sv[4] = {(x * 37u + y * 11u) & 255, (255u - x) ^ (y * 5u & 255),
                                            (y * 97u + 13) & 255, static_cast<unsigned>(x)};
                    unsigned dv[4] = {y * 4u + 1, 255u - y * 4u, (x * 3u + y * 7u) & 255,
                                      (y * 53u + x) & 255};
                    Row(src, y)[x] =
                        SDL_MapRGBA(src->format, static_cast<Uint8>(sv[0]), static_cast<Uint8>(sv[1]),
                                    static_cast<Uint8>(sv[2]), static_cast<Uint8>(sv[3]));
                    Row(dst, y)[x] = ch.Put(dv, amask_);
                    const unsigned m[4] = {c.mod.r, c.mod.g, c.mod.b, c.mod.a};
                    if (c.mod == engine::Rgba8{255, 255, 255, 255})
                        BlendPlain(sv, dv);
                    else
                        BlendModulated(sv, m, dv);
                    want.push_back(ch.Put(dv, amask_));
                }
            SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(src, c.mod.r, c.mod.g, c.mod.b);
            SDL_SetSurfaceAlphaMod(src, c.mod.a);
            same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
            for (int y = 0; y < kH && same; ++y)
                for (int x = 0; x < kW && same; ++x)
                    same = Row(dst, y)[x] == want[static_cast<std::size_t>(y * kW + x)];
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        if (!same) return false;
    }
    return true;
}

}  // namespace platform
