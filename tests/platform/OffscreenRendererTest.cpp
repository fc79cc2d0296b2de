// The shared draw-list submission on SDL's software renderer: colours land where the list says,
// clips cut, engine textures are uploaded again when their version changes, text is drawn from
// the DejaVu fonts, and a missing font names the package to install.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Textures.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/headless/OffscreenRenderer.h"

namespace {

using engine::Color;
using engine::Rect;

// Channels within a small tolerance (the software renderer rounds to whole pixels and blends in
// 8 bits).
::testing::AssertionResult Near(engine::Rgba8 got, Color want, int tolerance = 3) {
    // The wanted colour is converted to 8 bits first, so the tolerance counts in channel steps of
    // 0 to 255.
    engine::Rgba8 w = engine::Rgba8::From(want);
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    // Alpha is not compared; a pixel matches on red, green and blue alone.
    if (d(got.r, w.r) <= tolerance && d(got.g, w.g) <= tolerance && d(got.b, w.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") wanted (" << int(w.r)
           << "," << int(w.g) << "," << int(w.b) << ")";
}

class Offscreen : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        r = platform::OffscreenRenderer::Create(200, 100, &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use r
        // without checking it.
        ASSERT_TRUE(r) << error;
    }
    std::unique_ptr<platform::OffscreenRenderer> r;
    engine::DrawList list;
};

TEST_F(Offscreen, Submit_ShapesLandWhereTheListPutsThem) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, bg{0.1f, 0.2f, 0.3f, 1};
    list.FillRect(Rect{10, 10, 40, 30}, red);
    list.Circle({150, 50}, 30, blue);
    list.FillRect(Rect{100, 80, 20, 10}, Color{1, 1, 1, 0.5f});  // half-transparent over the clear colour
    ASSERT_TRUE(r->Render(list, bg));
    // The points lie on both sides of the edges. 150,25 is 25 above the circle's centre and inside
    // its radius of 30, while 150,5 is 45 away and outside. At 110,85 half white over the clear
    // colour gives 0.5 + 0.5 * 0.1 = 0.55 for red, and likewise 0.6 and 0.65.
    struct Case {
        int x, y;
        Color want;
    } cases[] = {
        {30, 25, red},
        {5, 5, bg},
        {150, 50, blue},
        {150, 25, blue},
        {150, 5, bg},
        {185, 85, bg},
        {110, 85, Color{0.55f, 0.6f, 0.65f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
        EXPECT_TRUE(Near(r->Pixel(c.x, c.y), c.want));
    }
}

TEST_F(Offscreen, Submit_GradientsAndTranslucentShapesBlendAsDrawn) {
    const Color top{1, 0, 0, 1}, bottom{0, 0, 1, 1};
    list.GradientRect(Rect{0, 0, 200, 100}, top, bottom);  // covers the target: drawn in rows
    // A half-transparent white rounded card: its corners must stay out, its middle blends once.
    list.RoundedRect(Rect{20, 20, 160, 60}, 20, Color{1, 1, 1, 0.5f});
    ASSERT_TRUE(r->Render(list, Color::Black()));
    // The gradient runs over 100 rows, so row 25 is about 0.75 red and 0.25 blue, and half white
    // over it gives 0.87, 0.5, 0.62. In the middle a single blend gives green 0.5; a second one,
    // from overlapping triangles, would give 0.75. The point 21,21 is about 27 from the corner's
    // centre at 40,40, beyond the radius of 20.
    struct Case {
        int x, y;
        Color want;
    } cases[] = {
        {5, 0, top},
        {5, 99, bottom},
        {5, 50, Color{0.5f, 0, 0.5f, 1}},
        {21, 21, Color{0.8f, 0, 0.2f, 1}},        // outside the rounded corner: the gradient alone
        {100, 50, Color{0.75f, 0.5f, 0.75f, 1}},  // inside: white at half over the mid colour, once
        {100, 25, Color{0.87f, 0.5f, 0.62f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << "," << c.y);
        // Wider tolerance than elsewhere: the gradient changes by about 2.5 steps of 255 per row,
        // so being one row off already uses most of the default 3.
        EXPECT_TRUE(Near(r->Pixel(c.x, c.y), c.want, 8));
    }
}

TEST_F(Offscreen, Submit_ClipRectanglesCutGeometry) {
    const Color green{0, 1, 0, 1}, bg = Color::Black();
    // Starts at 50 and is 50 wide, so it covers columns 50 to 99; the checks take the last pixel
    // outside and the first inside on both edges.
    list.PushClip(Rect{50, 0, 50, 100});
    list.FillRect(Rect{0, 0, 200, 100}, green);
    list.PopClip();
    ASSERT_TRUE(r->Render(list, bg));
    EXPECT_TRUE(Near(r->Pixel(49, 50), bg));
    EXPECT_TRUE(Near(r->Pixel(50, 50), green));
    EXPECT_TRUE(Near(r->Pixel(99, 50), green));
    EXPECT_TRUE(Near(r->Pixel(100, 50), bg));
}

TEST_F(Offscreen, Textures_AreUploadedAgainWhenTheirVersionChanges) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    // Everything starts at 255, so clearing green and blue leaves opaque red.
    for (std::size_t k = 0; k < px.size(); k += 4) px[k + 1] = px[k + 2] = 0;  // red
    engine::TextureId tex = engine::Textures::Create(4, 4, px);
    // Recorded once and rendered four times below, so any change in the picture comes from the
    // texture and not from the list.
    list.Image(Rect{0, 0, 100, 100}, tex, Rect{0, 0, 1, 1}, Color::White());
    ASSERT_TRUE(r->Render(list, Color::Black()));
    EXPECT_TRUE(Near(r->Pixel(50, 50), Color{1, 0, 0, 1}));
    // Taken as a baseline, so the checks depend only on how many uploads follow.
    std::size_t uploads = r->submitter().UploadCount();

    ASSERT_TRUE(r->Render(list, Color::Black()));
    EXPECT_EQ(r->submitter().UploadCount(), uploads) << "an unchanged texture is not uploaded again";

    // Green is already 0, so swapping red for blue is enough.
    for (std::size_t k = 0; k < px.size(); k += 4) px[k] = 0, px[k + 2] = 255;  // blue
    ASSERT_TRUE(engine::Textures::Update(tex, px));
    ASSERT_TRUE(r->Render(list, Color::Black()));
    EXPECT_TRUE(Near(r->Pixel(50, 50), Color{0, 0, 1, 1}));
    EXPECT_EQ(r->submitter().UploadCount(), uploads + 1);

    engine::Textures::Destroy(tex);
    // The list still names the destroyed texture; rendering must succeed and leave that image out.
    ASSERT_TRUE(r->Render(list, Color::Black()));
    EXPECT_TRUE(Near(r->Pixel(50, 50), Color::Black())) << "a destroyed texture is not drawn";
}

TEST_F(Offscreen, Text_IsDrawnFromTheDejaVuFonts) {
    std::string error;
    auto fonts = platform::TtfRasterizer::CreateDefault(&error);
    ASSERT_TRUE(fonts) << error;
    // The rasterizer is shared by the whole process, so the test takes it out again at the end.
    engine::Fonts::SetRasterizer(fonts);
    engine::TextLayout layout = engine::Fonts::Layout("HEX", 48, true);
    EXPECT_GT(layout.width, 60);
    engine::Fonts::Draw(list, layout, Rect{0, 0, 200, 100}, engine::TextAnchor::MiddleCenter, Color::White());
    ASSERT_TRUE(r->Render(list, Color::Black()));
    int lit = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // White on black, so one channel is enough; antialiased edge pixels at half brightness
            // or less do not count as inked.
            bool on = r->Pixel(x, y).r > 128;
            // The text is centred on 100,50. The box allows two pixels beyond half the layout
            // width on each side, and 30 pixels above and below.
            bool inBox = std::abs(x - 100) <= layout.width / 2 + 2 && std::abs(y - 50) <= 30;
            if (on && inBox) ++lit;
            if (on && !inBox) ++outside;
        }
    EXPECT_GT(lit, 300) << "the letters are inked around the middle";
    EXPECT_EQ(outside, 0) << "and nothing is drawn away from them";
    engine::Fonts::SetRasterizer(nullptr);
}

TEST(Fonts, MissingFontsNameThePackageToInstall) {
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("hexstack-nofonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "DejaVuSans.ttf") << "not really";  // the bold face is still missing
    std::string error;
    // Finding only the regular face is not enough. The error must name both the package and the
    // folder that was searched.
    EXPECT_FALSE(platform::FindDejaVuFonts({dir.string()}, &error));
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(Fonts, AFontFileThatIsNotAFontIsReportedAtStart) {
    auto dir = std::filesystem::temp_directory_path() / ("hexstack-badfonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "DejaVuSans.ttf") << "not really";
    std::ofstream(dir / "DejaVuSans-Bold.ttf") << "not really";
    std::string error;
    // The search goes by the files being there and not by their contents, so it succeeds here; it
    // is Create, which loads them, that has to refuse and name the font.
    auto files = platform::FindDejaVuFonts({dir.string()}, &error);
    ASSERT_TRUE(files) << error;
    EXPECT_FALSE(platform::TtfRasterizer::Create(*files, &error));
    EXPECT_NE(error.find("DejaVuSans"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
