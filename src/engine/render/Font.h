// Text: UTF-8 decoding, measuring, line layout with wrapping and alignment, and glyph quads from
// an atlas cache over the installed FontRasterizer.
//
// Without a rasterizer (unit tests, tools, before the platform starts) measuring uses a fixed
// approximation (about 0.55 of the size per ordinary glyph, ascent 0.8, descent 0.2, line height
// 1.2 of the size), so layout stays deterministic, and drawing emits nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FontRasterizer.h"
#include "engine/render/DrawList.h"

namespace engine {

// Where a block of text sits in its box.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Invalid sequences become U+FFFD, one per bad byte.
std::u32string DecodeUtf8(std::string_view text);

struct TextLine {
    std::size_t begin = 0, end = 0;  // code point range in TextLayout::chars
    float width = 0;                 // pixels, trailing spaces excluded
};

struct TextLayout {
    std::u32string chars;
    std::vector<TextLine> lines;
    int pixelSize = 0;
    bool bold = false;
    FontMetrics metrics;
    float width = 0;   // widest line, pixels
    float height = 0;  // lines * line height, pixels
};

class Fonts {
  public:
    // Installs (or, with null, removes) the rasterizer; the glyph cache starts over.
    static void SetRasterizer(std::shared_ptr<FontRasterizer> rasterizer);
    static bool HasRasterizer();

    static FontMetrics Metrics(int pixelSize, bool bold = false);
    static float Advance(char32_t codePoint, int pixelSize, bool bold = false);
    // Width of a single line in pixels (newlines are not special here).
    static float MeasureWidth(std::string_view utf8, int pixelSize, bool bold = false);
    // Lines broken at '\n' and, when maxWidth > 0, wrapped at spaces (a word longer than the
    // width breaks between letters).
    static TextLayout Layout(std::string_view utf8, int pixelSize, bool bold = false, float maxWidth = 0);

    // Emits the glyph quads of `layout` aligned in `box`. The box and the output are in the draw
    // list's transform units; unitsPerPixel converts the layout's pixels into them (the UI lays out
    // at the screen's pixel size and draws in canvas units).
    static void Draw(DrawList& list, const TextLayout& layout, const Rect& box, TextAnchor anchor,
                     Color color, float unitsPerPixel = 1);

    // Atlas pages in use (their textures live in Textures).
    static std::vector<TextureId> AtlasTextures();
    static void ClearCache();
};

}  // namespace engine
