// What the platform gives the engine to draw text: glyph bitmaps and font metrics at a pixel size.
// The engine caches the bitmaps in its own atlases (engine/render/Font.h), so a rasterizer is
// asked for each glyph once per size and weight.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct GlyphBitmap {
    int width = 0;  // pixels; 0 for blank glyphs such as the space
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height coverage bytes, top row first
    float advance = 0;           // pen advance in pixels
    float bearingX = 0;          // from the pen position right to the bitmap's left edge
    float bearingY = 0;          // from the baseline up to the bitmap's top edge
};

struct FontMetrics {
    float ascent = 0;      // pixels above the baseline
    float descent = 0;     // pixels below the baseline (positive)
    float lineHeight = 0;  // baseline to baseline
};

class FontRasterizer {
  public:
    virtual ~FontRasterizer() = default;
    // False when the font has no glyph for the code point (the caller falls back to '?').
    virtual bool Glyph(char32_t codePoint, int pixelSize, bool bold, GlyphBitmap& out) = 0;
    virtual FontMetrics Metrics(int pixelSize, bool bold) = 0;
    // Extra pen movement between a pair, in pixels (usually negative); fonts without kerning say 0.
    virtual float Kerning(char32_t left, char32_t right, int pixelSize, bool bold) {
        (void)left, (void)right, (void)pixelSize, (void)bold;
        return 0;
    }
};

}  // namespace engine
