/*
 * Checks the text pipeline from UTF-8 bytes through layout to the vertices and atlas texels that
 * get drawn. The first tests run with no rasterizer installed, where layout works from built-in
 * widths and drawing adds nothing. The fixture tests install a fake rasterizer with round-number
 * metrics, so expected positions can be worked out by hand, and its call counter shows whether
 * glyphs are cached. The later tests go through the renderer, which has to turn UI units or a
 * world position into the same pixel sizes and offsets.
 */
#include <gtest/gtest.h>

#include <map>

#include "UITestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/render/Textures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

using namespace engine;

namespace {

// Box glyphs: every letter is a block of coverage 200, half the size wide; 'X' is missing.
class BoxRasterizer : public FontRasterizer {
  public:
    // Counts the request before deciding the outcome, so failed lookups and spaces are recorded
    // too. At size 20 a letter is 10 by 14 px with an advance of 12, or 14 when bold. A space
    // succeeds with an advance but leaves the bitmap fields untouched, which is why it produces no
    // quad.
    bool Glyph(char32_t cp, int size, bool bold, GlyphBitmap& out) override {
        ++calls[{cp, size}];
        if (cp == U'X') return false;
        out.advance = size * (bold ? 0.7f : 0.6f);
        if (cp == U' ') return true;
        out.width = size / 2;
        out.height = size * 7 / 10;
        out.alpha.assign(static_cast<std::size_t>(out.width * out.height), 200);
        out.bearingX = 1;
        out.bearingY = static_cast<float>(out.height);
        return true;
    }
    // At size 20 this gives ascent 16, descent 4 and line height 25. The 5 px left over are the
    // leading that the position checks split in half above and below the text.
    FontMetrics Metrics(int size, bool) override { return {0.8f * size, 0.2f * size, 1.25f * size}; }
    float Kerning(char32_t a, char32_t b, int, bool) override {
        return a == U'A' && b == U'V' ? -2.0f : 0.0f;
    }
    // Keyed by code point and pixel size only, so a bold and a regular request for the same letter
    // and size would add to one count.
    std::map<std::pair<char32_t, int>, int> calls;
};

// Turns one line's range of the decoded characters back into a plain string; end is exclusive. The
// cast keeps only one byte per character, so use it for ASCII text only.
std::string Ascii(const TextLayout& l, const TextLine& line) {
    std::string s;
    for (std::size_t k = line.begin; k < line.end; ++k) s.push_back(static_cast<char>(l.chars[k]));
    return s;
}

// A broken sequence yields one U+FFFD for each byte that can't be used, not one for the whole
// sequence: the two-byte overlong form gives two and the three-byte surrogate gives three.
// Decoding then carries on, so the 'z' after a stray byte survives.
TEST(Font, Utf8_DecodesValidSequencesAndReplacesBrokenOnes) {
    struct Case {
        const char* name;
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"Ascii", "abc", U"abc"},
        {"TwoBytes", "\xC3\xA9", U"\u00E9"},
        {"ThreeBytes", "\xE2\x82\xAC", U"\u20AC"},
        {"FourBytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"Truncated", "a\xC3", U"a\uFFFD"},
        {"Overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"Surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"StrayContinuation", "\x80z", U"\uFFFDz"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.name;
}

TEST(Font, Layout_WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
    // Without a rasterizer: 'a' is 5.5 px and a space 3 px at size 10.
    ASSERT_FALSE(Fonts::HasRasterizer());
    struct Case {
        const char* name;
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"NoWrap", "aaaa aaaa aaaa", 0, {"aaaa aaaa aaaa"}},
        {"WrapsAtTheLastSpaceThatFits", "aaaa aaaa aaaa", 50, {"aaaa aaaa", "aaaa"}},
        {"WordThatDoesNotFitMovesDown", "aaaa aaaa", 40, {"aaaa", "aaaa"}},
        {"LongWordBreaksBetweenLetters", "aaaaaaaaaaaa", 30, {"aaaaa", "aaaaa", "aa"}},
        {"Newlines", "ab\n\ncd", 0, {"ab", "", "cd"}},
        {"NewlineAndWrap", "aaaa aaaa\naa", 30, {"aaaa", "aaaa", "aa"}},
        {"Empty", "", 40, {""}},
    };
    for (const Case& c : cases) {
        // A maxWidth of 0 turns wrapping off. Otherwise "aaaa aaaa" measures 8 * 5.5 + 3 = 47 px,
        // so it stays whole at 50 and splits at 40, and a long word at 30 px breaks after five
        // letters (27.5 px), since a sixth would make 33.
        TextLayout l = Fonts::Layout(c.text, 10, false, c.maxWidth);
        std::vector<std::string> got;
        for (const TextLine& line : l.lines) got.push_back(Ascii(l, line));
        // Trailing spaces of a wrapped line carry no width.
        for (std::string& s : got)
            while (!s.empty() && s.back() == ' ') s.pop_back();
        EXPECT_EQ(got, c.lines) << c.name;
        // Lines are 12 px high at size 10. Empty text still counts as one line, so its height is
        // 12 and not 0.
        EXPECT_FLOAT_EQ(l.height, 12.0f * static_cast<float>(c.lines.size())) << c.name;
        for (const TextLine& line : l.lines)
            if (c.maxWidth > 0) {
                EXPECT_LE(line.width, c.maxWidth) << c.name;
            }
    }
    EXPECT_FLOAT_EQ(Fonts::MeasureWidth("aa a", 10), 5.5f * 3 + 3);
    DrawList list;
    Fonts::Draw(list, Fonts::Layout("text", 10), {0, 0, 100, 20}, TextAnchor::MiddleCenter, Color::White());
    EXPECT_TRUE(list.vertices().empty()) << "nothing is drawn without a rasterizer";
}

class FontAtlas : public uitest::ScreenWorldTest {
  protected:
    // The base fixture is set up before the rasterizer is installed. The fixture keeps its own
    // reference so that tests can read the call counts afterwards.
    void SetUp() override {
        ScreenWorldTest::SetUp();
        raster = std::make_shared<BoxRasterizer>();
        Fonts::SetRasterizer(raster);
    }
    std::shared_ptr<BoxRasterizer> raster;
};

TEST_F(FontAtlas, GlyphsArePackedOnceAndDrawnAsTexturedQuads) {
    TextLayout l = Fonts::Layout("AVA V", 20);
    EXPECT_FLOAT_EQ(l.width, 5 * 12.0f - 2);  // five advances of 12, one kerned pair
    DrawList list;
    Fonts::Draw(list, l, {100, 100, 200, 50}, TextAnchor::UpperLeft, Color{1, 0, 0});
    // Four letters at four vertices each make 16. They share one atlas texture, so a single draw
    // command covers them.
    ASSERT_EQ(list.vertices().size(), 4u * 4);  // the space has no bitmap
    ASSERT_EQ(list.commands().size(), 1u);
    TextureId atlas = list.commands()[0].texture;
    ASSERT_NE(atlas, 0u);
    EXPECT_EQ(Fonts::AtlasTextures(), std::vector<TextureId>{atlas});
    // First glyph: its pen starts at the box's left edge; the block sits on the first baseline.
    const DrawVertex& tl = list.vertices()[0];
    EXPECT_FLOAT_EQ(tl.pos.x, 100 + 1);
    // Box top 100, plus half the leading 2.5, plus ascent 16 puts the baseline at 118.5; the 14 px
    // block then starts at 104.5.
    float baseline = 100 + (25 - 20) * 0.5f + 16;
    EXPECT_FLOAT_EQ(tl.pos.y, baseline - 14);
    // The uv rectangle points at the glyph's coverage in the atlas.
    const std::vector<uint8_t>* px = Textures::Pixels(atlas);
    ASSERT_NE(px, nullptr);
    int size = Textures::Info(atlas).width;
    // Scales the uv back to texels, adding 0.5 so that float error rounds to the nearest texel
    // instead of truncating to the one before. The width serves for both axes, so this relies on a
    // square atlas.
    int x = static_cast<int>(tl.uv.x * size + 0.5f), y = static_cast<int>(tl.uv.y * size + 0.5f);
    // Texels are four bytes wide. Coverage sits in the fourth byte while the first stays 255,
    // although the text was drawn in red: the colour travels in the vertices, not in the atlas.
    EXPECT_EQ((*px)[(static_cast<std::size_t>(y) * size + x) * 4 + 3], 200);
    EXPECT_EQ((*px)[(static_cast<std::size_t>(y) * size + x) * 4 + 0], 255);
    // Every glyph was rasterized once, however often it was measured and drawn.
    Fonts::Draw(list, Fonts::Layout("AVA V", 20), {0, 0, 10, 10}, TextAnchor::LowerRight, Color::White());
    // Indexing the map inserts 0 for a glyph never requested, so expecting exactly 1 catches a
    // missing request as well as a repeated one.
    EXPECT_EQ(raster->calls[std::make_pair(U'A', 20)], 1);
    EXPECT_EQ(raster->calls[std::make_pair(U'V', 20)], 1);
    // A missing glyph borrows '?'.
    EXPECT_FLOAT_EQ(Fonts::MeasureWidth("X", 20), 12.0f);
    EXPECT_EQ(raster->calls[std::make_pair(U'?', 20)], 1);
    // Removing the rasterizer frees the atlas.
    Fonts::SetRasterizer(nullptr);
    EXPECT_FALSE(Textures::Exists(atlas));
}

// The free space is 100 - 24 = 76 across and 100 - 25 = 75 down. Centre and middle anchors take
// half of it (38 and 37.5), right and lower anchors all of it.
TEST_F(FontAtlas, AlignmentPlacesTheBlockInItsBox) {
    struct Case {
        TextAnchor anchor;
        float left, top;  // of the text block (width 24, height 25) in a 100x100 box at the origin
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 0},         {TextAnchor::UpperCenter, 38, 0},
        {TextAnchor::UpperRight, 76, 0},       {TextAnchor::MiddleLeft, 0, 37.5f},
        {TextAnchor::MiddleCenter, 38, 37.5f}, {TextAnchor::LowerRight, 76, 75},
    };
    TextLayout l = Fonts::Layout("aa", 20);
    ASSERT_FLOAT_EQ(l.width, 24);
    for (const Case& c : cases) {
        DrawList list;
        Fonts::Draw(list, l, {0, 0, 100, 100}, c.anchor, Color::White());
        ASSERT_FALSE(list.vertices().empty());
        // Glyph top = block top + half the leading + ascent - bitmap height.
        EXPECT_FLOAT_EQ(list.vertices()[0].pos.x, c.left + 1) << static_cast<int>(c.anchor);
        // The fixed part is 2.5 + 16 - 14 = 4.5, so a middle anchor puts the first glyph's top at
        // 42 and a lower one at 79.5.
        EXPECT_FLOAT_EQ(list.vertices()[0].pos.y, c.top + 2.5f + 16 - 14) << static_cast<int>(c.anchor);
    }
}

TEST_F(FontAtlas, UITextRasterizesAtScreenPixelsAndDrawsItsEffect) {
    // A 1080x1920 layout on a 540x960 screen: 40 units are 20 pixels.
    Object* canvas = ui::MakeCanvas(*world, "C", 0, {1080, 1920});
    canvas->Get<ui::CanvasScaler>()->matchByAspect = false;
    ui::Text* text = ui::MakeText(canvas, "Title", "Hi", 40, Color{1, 1, 1});
    text->effect = ui::TextEffect::Outline;
    text->effectColor = Color{0, 0, 0, 1};
    DrawList list;
    Renderer::Build(*world, list);
    EXPECT_EQ(raster->calls[std::make_pair(U'H', 20)], 1);
    int outline = 0, face = 0;
    // The outline is black and the face white, so the red channel alone tells their vertices
    // apart.
    for (const DrawVertex& v : list.vertices()) (v.color.r == 0 ? outline : face)++;
    EXPECT_EQ(face, 2 * 4);
    // The outline is four extra copies of the text: 4 copies * 2 glyphs * 4 vertices = 32, against
    // 8 for the face.
    EXPECT_EQ(outline, 4 * 2 * 4);
    // The face comes last, over its outline.
    EXPECT_EQ(list.vertices().back().color.r, 255);
}

// The camera sits 10 units up and is pitched 90 degrees to look down at the cell. The label's
// horizontal extent is compared with the camera's own projection of the cell's position, so no
// screen coordinate is hard-coded.
TEST_F(FontAtlas, TextMeshLabelIsCentredOnItsProjectedAnchor) {
    Object* camObj = world->Create("Camera");
    camObj->SetPosition({0, 10, 0});
    camObj->SetLocalEulerAngles({90, 0, 0});
    auto* cam = camObj->Add<Camera>();
    cam->clearBackground = false;
    Object* cell = world->Create("Cell");
    cell->SetPosition({1, 0, 2});
    auto* label = cell->Add<TextMesh3D>();
    label->text = "aa";
    label->pixelSize = 20;
    // Bold would raise the advance from 12 to 14 and widen the block to 28 px, breaking the
    // offsets checked below.
    label->bold = false;
    DrawList list;
    Renderer::Build(*world, list);
    ASSERT_EQ(list.vertices().size(), 8u);
    Vec3 at = cam->WorldToScreenPoint({1, 0, 2});
    float lo = 1e9f, hi = -1e9f;
    for (const DrawVertex& v : list.vertices()) {
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
    }
    // Two glyphs of 10 px with a 1 px bearing, 12 px apart: the 24 px block is centred on the anchor.
    EXPECT_NEAR(lo, at.x - 12 + 1, 1e-3f);
    // The second glyph starts 12 + 1 px into the block and is 10 px wide, so the right edge is
    // at.x + 11, mirroring the left edge at at.x - 11.
    EXPECT_NEAR(hi, at.x - 12 + 12 + 1 + 10, 1e-3f);
    label->visible = false;
    // The list is reused on purpose: building has to discard the eight vertices of the previous
    // pass, or the empty check fails.
    Renderer::Build(*world, list);
    EXPECT_TRUE(list.vertices().empty());
}

}  // namespace
