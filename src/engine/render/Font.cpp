/*
 * Turns UTF-8 text into measured lines and textured quads. Layout decodes the text, breaks it into
 * lines and measures them in font pixels; Draw then walks the same characters, fetches each glyph
 * from one process-wide cache and adds its quad to the draw list. The cache rasterizes a glyph on
 * first use and packs it into atlas pages. Without a rasterizer, measuring and layout run on
 * approximate widths and Draw adds nothing. Replacing the rasterizer or clearing the cache
 * destroys the pages, so texture ids handed out before are stale.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Textures.h"

namespace engine {

// Never fails: a bad sequence yields U+FFFD and decoding resumes one byte later, so a stray byte
// cannot swallow valid text after it. The overlong pair C0 80 therefore gives two U+FFFD, one for
// each byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are as invalid as broken sequences.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by sequence length and holds the smallest code point that needs that
        // many bytes; index 0 is never used because len 0 was handled above.
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPad = 1;

// Measurements are in pixels of the rasterized size. A texture of 0 marks a glyph with nothing to
// draw, such as a blank one, whose advance still moves the pen.
struct CachedGlyph {
    bool ok = false;
    float advance = 0, bearingX = 0, bearingY = 0;
    int w = 0, h = 0;
    TextureId texture = 0;
    Rect uv;
};

// Shelf packing state: shelfX is the next free column, shelfY the top of the current shelf, and
// shelfH its tallest padded cell so far, which sets where the next shelf starts.
struct AtlasPage {
    TextureId texture = 0;
    int shelfX = 0, shelfY = 0, shelfH = 0;
};

struct Cache {
    std::shared_ptr<FontRasterizer> rasterizer;
    std::map<std::tuple<char32_t, int, bool>, CachedGlyph> glyphs;
    std::map<std::pair<int, bool>, FontMetrics> metrics;
    std::vector<AtlasPage> pages;

    // Keeps the rasterizer, so glyphs are rebuilt on demand. References returned by Glyph dangle
    // after this call.
    void Reset() {
        for (const auto& p : pages) Textures::Destroy(p.texture);
        pages.clear();
        glyphs.clear();
        metrics.clear();
    }

    // Finds room for a w x h bitmap on a shelf; opens a page when the last one is full.
    bool Place(int w, int h, TextureId& tex, int& x, int& y) {
        // Bitmaps over 1022 pixels on a side are refused here. What passes is sure to fit a fresh
        // page, which is why two attempts are enough: one on the last page, one on the page just
        // opened.
        if (w + 2 * kPad > kAtlasSize || h + 2 * kPad > kAtlasSize) return false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!pages.empty()) {
                AtlasPage& p = pages.back();
                if (p.shelfX + w + 2 * kPad > kAtlasSize) {
                    p.shelfY += p.shelfH;
                    p.shelfX = 0;
                    p.shelfH = 0;
                }
                if (p.shelfY + h + 2 * kPad <= kAtlasSize) {
                    tex = p.texture;
                    // The padding keeps neighbours two pixels apart, so filtering does not bleed
                    // between them. On a new page a 10 x 12 bitmap lands at (1, 1) and moves
                    // shelfX to 12; the next one starts at x = 13.
                    x = p.shelfX + kPad;
                    y = p.shelfY + kPad;
                    p.shelfX += w + 2 * kPad;
                    p.shelfH = std::max(p.shelfH, h + 2 * kPad);
                    return true;
                }
            }
            pages.push_back(AtlasPage{Textures::Create(kAtlasSize, kAtlasSize), 0, 0, 0});
        }
        return false;
    }

    // Needs a rasterizer; callers check first. The result is stored even when rasterizing fails,
    // so a missing glyph is not tried again on each use. The reference stays valid while other
    // glyphs are added, since map nodes do not move.
    const CachedGlyph& Glyph(char32_t cp, int size, bool bold) {
        auto key = std::make_tuple(cp, size, bold);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        CachedGlyph g;
        GlyphBitmap bmp;
        // A missing character borrows the shape of '?' but is cached under its own code point. The
        // inequality avoids asking for '?' twice.
        if (rasterizer->Glyph(cp, size, bold, bmp) ||
            (cp != U'?' && rasterizer->Glyph(U'?', size, bold, bmp))) {
            g.ok = true;
            g.advance = bmp.advance;
            g.bearingX = bmp.bearingX;
            g.bearingY = bmp.bearingY;
            std::size_t need = static_cast<std::size_t>(std::max(bmp.width, 0)) *
                               static_cast<std::size_t>(std::max(bmp.height, 0));
            int x = 0, y = 0;
            // Place comes last because it takes up atlas space; a blank bitmap or one with too
            // little alpha data must not reach it. If it refuses, the glyph keeps its advance and
            // is not drawn.
            if (bmp.width > 0 && bmp.height > 0 && bmp.alpha.size() >= need &&
                Place(bmp.width, bmp.height, g.texture, x, y)) {
                // White pixels with the coverage as alpha, so the vertex colour tints the glyph.
                std::vector<uint8_t> rgba(need * 4);
                for (std::size_t k = 0; k < need; ++k) {
                    rgba[k * 4 + 0] = rgba[k * 4 + 1] = rgba[k * 4 + 2] = 255;
                    rgba[k * 4 + 3] = bmp.alpha[k];
                }
                Textures::UpdateRegion(g.texture, x, y, bmp.width, bmp.height, rgba.data());
                g.w = bmp.width;
                g.h = bmp.height;
                g.uv = Rect{static_cast<float>(x) / kAtlasSize, static_cast<float>(y) / kAtlasSize,
                            static_cast<float>(bmp.width) / kAtlasSize,
                            static_cast<float>(bmp.height) / kAtlasSize};
            }
        }
        return glyphs.emplace(key, g).first->second;
    }
};

Cache& TheCache() {
    static Cache c;
    return c;
}

// The approximation used without a rasterizer: fixed widths by rough letter class.
float ApproxAdvance(char32_t cp, int size, bool bold) {
    float f;
    if (cp == U' ')
        f = 0.3f;
    else if (std::u32string_view(U"iIl.,:;'!|`").find(cp) != std::u32string_view::npos)
        f = 0.3f;
    else if (std::u32string_view(U"mwMW@").find(cp) != std::u32string_view::npos)
        f = 0.8f;
    else if (cp >= 0x2E80)
        f = 1.0f;  // CJK and the like are square
    else
        f = 0.55f;
    return f * static_cast<float>(size) * (bold ? 1.06f : 1.0f);
}

float Kerning(char32_t a, char32_t b, int size, bool bold) {
    Cache& c = TheCache();
    return c.rasterizer ? c.rasterizer->Kerning(a, b, size, bold) : 0.0f;
}

// Sums the half-open range [begin, end), with kerning only between pairs inside it. Draw advances
// its pen by the same terms, so the two must change together.
float RangeWidth(const std::u32string& s, std::size_t begin, std::size_t end, int size, bool bold) {
    float w = 0;
    for (std::size_t k = begin; k < end; ++k) {
        w += Fonts::Advance(s[k], size, bold);
        if (k + 1 < end) w += Kerning(s[k], s[k + 1], size, bold);
    }
    return w;
}

}  // namespace

void Fonts::SetRasterizer(std::shared_ptr<FontRasterizer> rasterizer) {
    Cache& c = TheCache();
    // Cached glyphs and metrics came from the old rasterizer and must go before the new one is
    // used. Passing null switches back to approximate widths.
    c.Reset();
    c.rasterizer = std::move(rasterizer);
}

bool Fonts::HasRasterizer() {
    return TheCache().rasterizer != nullptr;
}

FontMetrics Fonts::Metrics(int pixelSize, bool bold) {
    Cache& c = TheCache();
    if (!c.rasterizer) {
        float s = static_cast<float>(pixelSize);
        return FontMetrics{0.8f * s, 0.2f * s, 1.2f * s};
    }
    auto key = std::make_pair(pixelSize, bold);
    auto it = c.metrics.find(key);
    if (it != c.metrics.end()) return it->second;
    return c.metrics.emplace(key, c.rasterizer->Metrics(pixelSize, bold)).first->second;
}

float Fonts::Advance(char32_t codePoint, int pixelSize, bool bold) {
    Cache& c = TheCache();
    if (!c.rasterizer) return ApproxAdvance(codePoint, pixelSize, bold);
    return c.Glyph(codePoint, pixelSize, bold).advance;
}

// Measures the text as a single run: line breaks do not split it and trailing spaces count, unlike
// the line widths from Layout.
float Fonts::MeasureWidth(std::string_view utf8, int pixelSize, bool bold) {
    std::u32string s = DecodeUtf8(utf8);
    return RangeWidth(s, 0, s.size(), pixelSize, bold);
}

TextLayout Fonts::Layout(std::string_view utf8, int pixelSize, bool bold, float maxWidth) {
    TextLayout out;
    out.chars = DecodeUtf8(utf8);
    out.pixelSize = pixelSize;
    out.bold = bold;
    out.metrics = Metrics(pixelSize, bold);
    const std::u32string& s = out.chars;

    auto trimmedEnd = [&](std::size_t b, std::size_t e) {
        while (e > b && s[e - 1] == U' ') --e;
        return e;
    };
    auto emit = [&](std::size_t b, std::size_t e) {
        // The line keeps its trailing spaces in its range but not in its width, so they do not
        // shift centred or right-aligned text.
        TextLine line{b, e, RangeWidth(s, b, trimmedEnd(b, e), pixelSize, bold)};
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    };

    std::size_t start = 0;
    // The comparison includes s.size() so that empty text gives one empty line, and "a\n" gives
    // two, the second being empty.
    while (start <= s.size()) {
        std::size_t nl = s.find(U'\n', start);
        std::size_t paraEnd = nl == std::u32string::npos ? s.size() : nl;
        if (maxWidth <= 0) {
            emit(start, paraEnd);
        } else {
            // Greedy wrapping: break at the last space that fits, else between letters.
            std::size_t lineStart = start;
            while (true) {
                float w = 0;
                std::size_t k = lineStart, lastSpace = std::u32string::npos;
                bool broke = false;
                for (; k < paraEnd; ++k) {
                    if (s[k] == U' ') lastSpace = k;
                    float adv = Advance(s[k], pixelSize, bold);
                    if (k > lineStart) adv += Kerning(s[k - 1], s[k], pixelSize, bold);
                    // Spaces may hang past the limit without forcing a break. Requiring k >
                    // lineStart puts at least one character on each line, so the loop advances
                    // even when a single glyph is wider than maxWidth.
                    if (s[k] != U' ' && w + adv > maxWidth && k > lineStart) {
                        // With approximate widths at size 20, "aa bb" and maxWidth 40 reach 39
                        // after the first b; the second would make 50. The cut goes to the space
                        // at 2, giving ranges [0, 2) and [3, 5).
                        std::size_t cut =
                            lastSpace != std::u32string::npos && lastSpace > lineStart ? lastSpace : k;
                        emit(lineStart, cut);
                        lineStart = cut;
                        while (lineStart < paraEnd && s[lineStart] == U' ') ++lineStart;
                        broke = true;
                        break;
                    }
                    w += adv;
                }
                if (!broke) {
                    emit(lineStart, paraEnd);
                    break;
                }
                if (lineStart >= paraEnd) break;
            }
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    out.height = static_cast<float>(out.lines.size()) * out.metrics.lineHeight;
    return out;
}

// Layout values are in font pixels and unitsPerPixel converts them to the box's units: text laid
// out at size 40 with 0.5 appears 20 units high. Glyphs are looked up again here, so a layout
// outlives ClearCache, but its widths still belong to the rasterizer it was measured with.
void Fonts::Draw(DrawList& list, const TextLayout& layout, const Rect& box, TextAnchor anchor, Color color,
                 float unitsPerPixel) {
    Cache& c = TheCache();
    if (!c.rasterizer || layout.lines.empty()) return;
    int a = static_cast<int>(anchor);
    // Anchors count row by row from the top left: 5 gives column 2 and row 1, right-aligned and
    // vertically centred.
    int col = a % 3, row = a / 3;
    float u = unitsPerPixel;
    float blockH = layout.height * u;
    float top = row == 0 ? box.y : row == 1 ? box.y + (box.h - blockH) * 0.5f : box.y + box.h - blockH;
    const FontMetrics& m = layout.metrics;
    // Spare line height is split evenly above and below the text. Ascent 16, descent 4 and line
    // height 24 give a lead of 2, so the first baseline is 18 pixels below the top.
    float lead = (m.lineHeight - (m.ascent + m.descent)) * 0.5f;
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        float lw = line.width * u;
        float x = col == 0 ? box.x : col == 1 ? box.x + (box.w - lw) * 0.5f : box.x + box.w - lw;
        float baseline = top + (static_cast<float>(li) * m.lineHeight + lead + m.ascent) * u;
        float pen = 0;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            const CachedGlyph& g = c.Glyph(layout.chars[k], layout.pixelSize, layout.bold);
            // Texture 0 means plain colour to the draw list, so a glyph without a bitmap must not
            // be passed on.
            if (g.texture != 0) {
                Rect r{x + (pen + g.bearingX) * u, baseline - g.bearingY * u, static_cast<float>(g.w) * u,
                       static_cast<float>(g.h) * u};
                list.Image(r, g.texture, g.uv, color);
            }
            pen += g.advance;
            if (k + 1 < line.end)
                pen += Kerning(layout.chars[k], layout.chars[k + 1], layout.pixelSize, layout.bold);
        }
    }
}

std::vector<TextureId> Fonts::AtlasTextures() {
    std::vector<TextureId> out;
    for (const auto& p : TheCache().pages) out.push_back(p.texture);
    return out;
}

void Fonts::ClearCache() {
    TheCache().Reset();
}

}  // namespace engine
