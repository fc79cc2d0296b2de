// The software raster against SDL itself. For random triangles (one colour and shaded, opaque and
// translucent, under clips and a shifted viewport), unscaled texture copies (plain and modulated,
// partly outside the clip) and rectangle fills, the raster writes exactly the pixels SDL's software
// renderer writes over the same background. And whole draw lists come out of the off-screen
// renderer, which draws most of a list with the raster, as they do from SDL alone.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Textures.h"
#include "platform/common/DrawSubmitter.h"
#include "platform/common/SoftwareRaster.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/headless/OffscreenRenderer.h"

namespace {

using engine::Color;
using engine::DrawVertex;
using engine::Rgba8;
using platform::RendererPtr;
using platform::SurfacePtr;

// Both odd, so a full row does not divide evenly into groups of two, four or eight pixels.
constexpr int kW = 97, kH = 83;

// Lists positions and colours for a failure message, so that a failing triangle can be rebuilt by
// hand. to_string prints the channels as numbers, where streaming a uint8_t would print a
// character.
std::string Describe(const DrawVertex* v, int n) {
    std::string s;
    for (int k = 0; k < n; ++k)
        s += "(" + std::to_string(v[k].pos.x) + ", " + std::to_string(v[k].pos.y) + " rgba " +
             std::to_string(v[k].color.r) + " " + std::to_string(v[k].color.g) + " " +
             std::to_string(v[k].color.b) + " " + std::to_string(v[k].color.a) + ") ";
    return s;
}

// Two surfaces with the same noisy background: SDL's software renderer draws on `ref`, the raster
// on `out`.
class RasterVsSdl : public ::testing::Test {
  protected:
    // Builds both sides in the same pixel format, which lets Same compare raw bytes. SetUp calls
    // it for a format with alpha, and the test for targets without alpha calls it again with
    // another.
    void Make(Uint32 format) {
        ref.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
        out.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format));
        ASSERT_TRUE(ref && out) << SDL_GetError();
        refRenderer.reset(SDL_CreateSoftwareRenderer(ref.get()));
        outRenderer.reset(SDL_CreateSoftwareRenderer(out.get()));
        ASSERT_TRUE(refRenderer && outRenderer) << SDL_GetError();
        // The raster writes to the out surface and gets that surface's renderer too; the reference
        // side is drawn by SDL alone.
        raster = std::make_unique<platform::SoftwareRaster>(outRenderer.get(), out.get());
    }
    void SetUp() override { Make(SDL_PIXELFORMAT_RGBA32); }

    void Background() {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // One random word goes to both surfaces, covering all four bytes, so blending is
                // compared over varied colours and alphas. Pixels are reached through each
                // surface's own pitch, as rows may be padded.
                Uint32 v = static_cast<Uint32>(rng());
                reinterpret_cast<Uint32*>(static_cast<uint8_t*>(ref->pixels) + y * ref->pitch)[x] = v;
                reinterpret_cast<Uint32*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch)[x] = v;
            }
    }
    // A viewport shifted now and then (the window's shake) and a clip now and then, on SDL's side,
    // and the raster's target as the submitter works it out.
    void Place() {
        SDL_Rect viewport{0, 0, kW, kH};
        // Shifts by -5 to 5 pixels in about a third of the cases. The cast comes before the
        // subtraction because rng() is unsigned and would wrap below zero.
        if (rng() % 3 == 0)
            viewport = {static_cast<int>(rng() % 11) - 5, static_cast<int>(rng() % 11) - 5, kW, kH};
        SDL_Rect clip{static_cast<int>(rng() % 50), static_cast<int>(rng() % 50),
                      1 + static_cast<int>(rng() % 60), 1 + static_cast<int>(rng() % 60)};
        bool clipped = rng() % 3 == 0;
        SDL_RenderSetViewport(refRenderer.get(), &viewport);
        // SDL takes the clip relative to the viewport, which is why its origin is added further
        // down to get surface coordinates.
        SDL_RenderSetClipRect(refRenderer.get(), clipped ? &clip : nullptr);
        SDL_Rect surface{0, 0, kW, kH}, visible, bounds;
        SDL_IntersectRect(&surface, &viewport, &visible);
        bounds = visible;
        SDL_Rect onSurface{clip.x + viewport.x, clip.y + viewport.y, clip.w, clip.h};
        // The raster needs one rectangle in surface coordinates. With the viewport at -5,3 and a
        // clip of 30x40 at 10,20, the visible part is 92x80 at 0,3 and the clip lands at 5,23,
        // wholly inside it. When the two do not overlap, the bounds are set to an empty rectangle,
        // so that nothing may be drawn.
        if (clipped && !SDL_IntersectRect(&visible, &onSurface, &bounds)) bounds = SDL_Rect{0, 0, 0, 0};
        raster->SetTarget(SDL_Point{viewport.x, viewport.y}, bounds);
    }
    ::testing::AssertionResult Same() {
        // Compares all four bytes of each pixel with no tolerance and stops at the first
        // difference, which is the topmost one and leftmost in its row.
        for (int y = 0; y < kH; ++y) {
            const auto* a = static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch;
            const auto* b = static_cast<const uint8_t*>(out->pixels) + y * out->pitch;
            for (int x = 0; x < kW; ++x)
                if (std::memcmp(a + x * 4, b + x * 4, 4) != 0)
                    return ::testing::AssertionFailure() << "first difference at pixel " << x << "," << y;
        }
        return ::testing::AssertionSuccess();
    }
    // All four channels are drawn even when alpha is then overwritten, so an opaque colour uses up
    // as many random numbers as a translucent one.
    Rgba8 RandomColor(bool opaque) {
        auto c = [&] { return static_cast<uint8_t>(rng()); };
        Rgba8 col{c(), c(), c(), c()};
        if (opaque) col.a = 255;
        return col;
    }
    float Coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    // The seed is fixed and the fixture is built anew for each test, so the case number in a
    // failure message leads to the same case on the next run.
    std::mt19937 rng{20261223};
    // The order matters on destruction, which runs in reverse: the raster goes first, then the
    // renderers, then the surfaces they draw on.
    SurfacePtr ref, out;
    RendererPtr refRenderer, outRenderer;
    std::unique_ptr<platform::SoftwareRaster> raster;
};

TEST_F(RasterVsSdl, Triangles_FillTheSamePixelsAsSdl) {
    // Without blending the raster declines translucent triangles, so the later kinds could not be
    // compared at all.
    ASSERT_TRUE(raster->Enabled() && raster->Blends());
    struct Kind {
        const char* name;
        bool opaque, oneColour;
    } kinds[] = {{"one colour, opaque", true, true},
                 {"shaded, opaque", true, false},
                 {"one colour, translucent", false, true},
                 {"shaded, translucent", false, false}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        for (int n = 0; n < 1500; ++n) {
            Background();
            Place();
            DrawVertex v[3];
            // Drawn once per triangle, outside the vertex loop, so that the one-colour kinds give
            // all three corners the same value.
            Rgba8 one = RandomColor(kind.opaque);
            for (DrawVertex& p : v) {
                // Whole, half and any pixel positions, some off the surface, some tiny triangles.
                switch (n % 4) {
                    case 0:
                        p.pos = {Coord(-30, 130), Coord(-30, 115)};
                        break;
                    case 1:
                        p.pos = {std::floor(Coord(-5, 100)), std::floor(Coord(-5, 90))};
                        break;
                    case 2:
                        // Steps of half a pixel, from 0 to about 20, put corners and edges exactly
                        // on pixel centres and borders, where the fill rule decides which pixels
                        // belong to the triangle.
                        p.pos = {std::floor(Coord(0, 40)) * 0.5f, std::floor(Coord(0, 40)) * 0.5f};
                        break;
                    default:
                        // All corners lie within 4 pixels of 40,40, so the triangle covers few
                        // pixels or none.
                        p.pos = {40 + Coord(-4, 4), 40 + Coord(-4, 4)};
                        break;
                }
                p.color = kind.oneColour ? one : RandomColor(kind.opaque);
            }
            SDL_Vertex sv[3];
            for (int k = 0; k < 3; ++k)
                sv[k] = SDL_Vertex{{v[k].pos.x, v[k].pos.y},
                                   {v[k].color.r, v[k].color.g, v[k].color.b, v[k].color.a},
                                   {0, 0}};
            // With alpha at 255 the colour simply replaces the background, so SDL is told not to
            // blend. The raster gets no such setting and has only the vertex colours to go by.
            SDL_SetRenderDrawBlendMode(refRenderer.get(),
                                       kind.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(refRenderer.get(), nullptr, sv, 3, nullptr, 0);
            // A true result means that the raster took the triangle; false would mean that it drew
            // nothing and left the work to SDL.
            ASSERT_TRUE(raster->Triangle(v[0], v[1], v[2]));
            ASSERT_TRUE(Same()) << "triangle " << n << ": " << Describe(v, 3);
        }
    }
}

TEST_F(RasterVsSdl, Copies_BlendTheSamePixelsAsSdl) {
    ASSERT_TRUE(raster->Blends());
    // A texture like a glyph atlas (white with any coverage, fully clear, fully inked) with some
    // coloured pixels among it.
    constexpr int tw = 40, th = 30;
    std::vector<uint8_t> px(tw * th * 4);
    for (int k = 0; k < tw * th; ++k) {
        uint8_t* p = &px[static_cast<std::size_t>(k) * 4];
        // Four pixels in five are white; the fifth gets a random colour.
        bool white = k % 5 != 0;
        for (int c = 0; c < 3; ++c) p[c] = white ? 255 : static_cast<uint8_t>(rng());
        // About a quarter of the pixels are fully clear, a quarter fully opaque, and the rest have
        // a random alpha.
        int pick = static_cast<int>(rng() % 4);
        p[3] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    platform::TexturePtr tex(
        SDL_CreateTexture(refRenderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tw, th));
    ASSERT_TRUE(tex) << SDL_GetError();
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_UpdateTexture(tex.get(), nullptr, px.data(), tw * 4), 0);

    // The modulation multiplies the texture's channels. The first entry leaves them as they are,
    // and the second turns every pixel black at 153/255, or 60 percent, of its alpha.
    const Rgba8 mods[] = {
        {255, 255, 255, 255}, {0, 0, 0, 153}, {200, 90, 17, 255}, {255, 255, 255, 77}, {30, 200, 120, 190}};
    for (Rgba8 mod : mods) {
        SCOPED_TRACE(testing::Message() << "modulation " << int(mod.r) << " " << int(mod.g) << " "
                                        << int(mod.b) << " " << int(mod.a));
        for (int n = 0; n < 400; ++n) {
            Background();
            Place();
            SDL_Rect src{static_cast<int>(rng() % 30), static_cast<int>(rng() % 22), 0, 0};
            // The size is limited by what remains of the texture after the source's origin. With
            // src.x at 29 the width is 1 to 11, so the right edge is at most 40 and SDL has
            // nothing to trim.
            src.w = 1 + static_cast<int>(rng() % static_cast<unsigned>(tw - src.x));
            src.h = 1 + static_cast<int>(rng() % static_cast<unsigned>(th - src.y));
            // The same size as the source, so nothing is scaled, but at a fractional position, so
            // both sides must round to the same pixel.
            SDL_FRect dst{Coord(-20, 100), Coord(-20, 90), static_cast<float>(src.w),
                          static_cast<float>(src.h)};
            SDL_SetTextureColorMod(tex.get(), mod.r, mod.g, mod.b);
            SDL_SetTextureAlphaMod(tex.get(), mod.a);
            SDL_RenderCopyF(refRenderer.get(), tex.get(), &src, &dst);
            ASSERT_TRUE(raster->Copy(px.data(), tw, th, src, dst, mod));
            ASSERT_TRUE(Same()) << "copy " << n << " of " << src.x << "," << src.y << " " << src.w << "x"
                                << src.h << " to " << dst.x << "," << dst.y;
        }
    }
    // Copies SDL would scale are not the raster's: a larger destination, and a source reaching out
    // of the texture (SDL trims the source, not the destination).
    Background();
    Place();
    // 10x10 stretched to 20x20, which the raster must refuse.
    EXPECT_FALSE(raster->Copy(px.data(), tw, th, SDL_Rect{0, 0, 10, 10}, SDL_FRect{5, 5, 20, 20}, mods[0]));
    // The source would end at column 45 of a texture 40 wide.
    EXPECT_FALSE(raster->Copy(px.data(), tw, th, SDL_Rect{35, 0, 10, 10}, SDL_FRect{5, 5, 10, 10}, mods[0]));
    // SDL drew nothing here either, so the surfaces can match only if the refused copies left the
    // background untouched.
    EXPECT_TRUE(Same()) << "nothing was drawn";
}

TEST_F(RasterVsSdl, OpaqueRectangleFills_MatchSdl) {
    for (int n = 0; n < 2000; ++n) {
        Background();
        Place();
        // Fractions, negative sizes and rectangles thinner than a pixel: SDL keeps at least one.
        SDL_FRect r{Coord(-20, 110), Coord(-20, 100), Coord(-3, 60), Coord(-3, 60)};
        // One rectangle in four is forced to less than a pixel high, because random sizes would
        // seldom be that thin.
        if (n % 4 == 0) r.h = 0.3f;
        Rgba8 c = RandomColor(true);
        SDL_SetRenderDrawBlendMode(refRenderer.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(refRenderer.get(), c.r, c.g, c.b, 255);
        SDL_RenderFillRectF(refRenderer.get(), &r);
        ASSERT_TRUE(raster->FillRect(r, c));
        ASSERT_TRUE(Same()) << "rectangle " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

TEST_F(RasterVsSdl, TargetWithoutAlpha_LeavesBlendingToSdl) {
    // Replaces the surfaces and the raster from SetUp with ones whose format has no alpha channel.
    Make(SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(raster->Enabled());
    EXPECT_FALSE(raster->Blends()) << "SDL blends into such a target through an ARGB scratch surface";
    Background();
    Place();
    DrawVertex v[3];
    v[0].pos = {3, 4}, v[1].pos = {80, 20}, v[2].pos = {30, 70};
    // Alpha 128 makes the triangle translucent, which is what the raster has to refuse on this
    // target.
    for (DrawVertex& p : v) p.color = Rgba8{10, 20, 30, 128};
    EXPECT_FALSE(raster->Triangle(v[0], v[1], v[2]));
    // The copy is refused although the texture and the modulation are fully opaque: without
    // blending the raster takes no copies. The temporary vector lives until the whole statement
    // ends, so its data stays valid during the call.
    EXPECT_FALSE(raster->Copy(std::vector<uint8_t>(16, 255).data(), 2, 2, SDL_Rect{0, 0, 2, 2},
                              SDL_FRect{1, 1, 2, 2}, Rgba8{255, 255, 255, 255}));
    EXPECT_TRUE(Same()) << "neither drew anything";
    // Opaque triangles still land as SDL draws them.
    for (int n = 0; n < 300; ++n) {
        Background();
        Place();
        Rgba8 c = RandomColor(true);
        SDL_Vertex sv[3];
        for (int k = 0; k < 3; ++k) {
            v[k].pos = {Coord(-10, 105), Coord(-10, 90)};
            // Overwrites the translucent colour from above, so the same vertices now make opaque
            // one-colour triangles, which need no blending.
            v[k].color = c;
            sv[k] = SDL_Vertex{{v[k].pos.x, v[k].pos.y}, {c.r, c.g, c.b, 255}, {0, 0}};
        }
        SDL_SetRenderDrawBlendMode(refRenderer.get(), SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(refRenderer.get(), nullptr, sv, 3, nullptr, 0);
        ASSERT_TRUE(raster->Triangle(v[0], v[1], v[2]));
        ASSERT_TRUE(Same()) << "triangle " << n << ": " << Describe(v, 3);
    }
}

// The off-screen renderer (raster on) and SDL alone (a submitter without the target surface) draw
// the same list to the same pixels: backdrop gradient, fans of every kind, rectangles that SDL
// turns into fills, clips, text with an outline, and the window's shake offset.
TEST(OffscreenRaster, WholeLists_AreDrawnAsSdlAloneDrawsThem) {
    constexpr int w = 240, h = 180;
    std::string error;
    auto fonts = platform::TtfRasterizer::CreateDefault(&error);
    ASSERT_TRUE(fonts) << error;
    // Shared by the whole process and needed for the text further down; it is taken out again at
    // the end.
    engine::Fonts::SetRasterizer(fonts);
    auto withRaster = platform::OffscreenRenderer::Create(w, h, &error);
    ASSERT_TRUE(withRaster) << error;
    // RGBA32 stores the bytes in the order red, green, blue, alpha on any machine, and the
    // comparison below reads them in that order.
    SurfacePtr plainSurface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    RendererPtr plainRenderer(SDL_CreateSoftwareRenderer(plainSurface.get()));
    ASSERT_TRUE(plainRenderer) << SDL_GetError();
    // Given the renderer but not its surface, so SDL draws the entire list here.
    platform::DrawSubmitter sdlAlone(plainRenderer.get());

    engine::DrawList list;
    list.GradientRect(engine::Rect{0, 0, w, h}, Color::FromRGBA8(0x1D2847FF), Color::FromRGBA8(0x6A3F7BFF));
    // Fractional positions and sizes make both sides round edges, here and in several shapes
    // below.
    list.RoundedRect(engine::Rect{10.3f, 8.6f, 150, 60}, 18,
                     Color{0.1f, 0.2f, 0.4f, 0.8f});  // translucent fan
    list.RoundedRect(engine::Rect{120, 100, 100, 50}, 12, Color{1, 0.8f, 0.3f, 1},
                     Color{0.8f, 0.3f, 0.1f, 1});
    list.Ellipse({60, 120}, {35, 25}, Color{0.3f, 0.9f, 0.5f, 0.6f}, Color{0.1f, 0.4f, 0.9f, 0.9f});
    list.Circle({200, 40}, 22.5f, Color{1, 1, 1, 1});
    list.FillRect(engine::Rect{5.5f, 150.2f, 80.7f, 20.1f}, Color{0.9f, 0.1f, 0.1f, 1});
    list.FillRect(engine::Rect{30, 140, 60, 30}, Color{0, 0, 0, 0.5f});
    list.Arc({180, 130}, 10, 30, 20, 250, Color{0.2f, 0.7f, 1, 0.7f});
    // A quad whose corners come so that SDL fills it as one rectangle (it does so for this order).
    {
        // Only the first index is kept; the other three corners are taken to follow it as a + 1 to
        // a + 3.
        uint32_t a = list.AddScreenVertex({150.4f, 60.6f}, Color{0.5f, 0.5f, 1, 1});
        list.AddScreenVertex({190.7f, 60.6f}, Color{0.5f, 0.5f, 1, 1});
        list.AddScreenVertex({150.4f, 90.2f}, Color{0.5f, 0.5f, 1, 1});
        list.AddScreenVertex({190.7f, 90.2f}, Color{0.5f, 0.5f, 1, 1});
        // Two triangles that share the diagonal from the top left corner a to the bottom right
        // corner a + 3. The order of the indices matters, since it decides whether SDL turns the
        // pair into a fill.
        list.AddIndices(0, {a + 1, a, a + 3, a, a + 2, a + 3});
    }
    // Starts at half pixels, so both sides must also agree on how a clip is rounded. The triangles
    // that follow reach beyond it.
    list.PushClip(engine::Rect{20.5f, 20.5f, 90, 70});
    list.Triangle({0, 0}, {120, 30}, {40, 110}, Color{0.9f, 0.9f, 0.2f, 1});
    list.Triangle({0, 100}, {140, 10}, {90, 120}, Color{0.1f, 0.9f, 0.9f, 0.4f},
                  Color{0.9f, 0.1f, 0.9f, 0.9f}, Color{1, 1, 1, 0.2f});
    list.PopClip();
    engine::TextLayout layout = engine::Fonts::Layout("37", 28, true);
    // Four dark copies, moved two pixels along each diagonal, make the outline. They come before
    // the white text so that it covers their middle, and the zero-sized rectangle centres the text
    // on a point.
    for (engine::Vec2 d :
         {engine::Vec2{2, 2}, engine::Vec2{-2, 2}, engine::Vec2{2, -2}, engine::Vec2{-2, -2}})
        engine::Fonts::Draw(list, layout, engine::Rect{100 + d.x, 60 + d.y, 0, 0},
                            engine::TextAnchor::MiddleCenter, Color{0, 0, 0, 0.6f});
    engine::Fonts::Draw(list, layout, engine::Rect{100, 60, 0, 0}, engine::TextAnchor::MiddleCenter,
                        Color::White());

    // The same list is drawn once in place and once moved by 3,-2, which pushes some of it over
    // the edge of the target.
    for (engine::Vec2 shake : {engine::Vec2{0, 0}, engine::Vec2{3, -2}}) {
        SCOPED_TRACE(testing::Message() << "offset " << shake.x << "," << shake.y);
        // Both submitters must get the same offset, or the pictures would differ for that reason
        // alone.
        withRaster->submitter().SetOffset(static_cast<int>(shake.x), static_cast<int>(shake.y));
        sdlAlone.SetOffset(static_cast<int>(shake.x), static_cast<int>(shake.y));
        ASSERT_TRUE(withRaster->Render(list, Color::Black(), &error)) << error;
        ASSERT_TRUE(sdlAlone.Submit(list, Color::Black(), &error)) << error;
        // Presenting flushes whatever SDL still has queued, so the surface holds the finished
        // picture before its pixels are read.
        SDL_RenderPresent(plainRenderer.get());
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p =
                    static_cast<const uint8_t*>(plainSurface->pixels) + y * plainSurface->pitch + x * 4;
                Rgba8 got = withRaster->Pixel(x, y);
                // Adds one per differing pixel, however many channels are off. Alpha counts too,
                // and going through the whole picture lets a failure show how large the difference
                // is.
                differ += got.r != p[0] || got.g != p[1] || got.b != p[2] || got.a != p[3];
            }
        EXPECT_EQ(differ, 0) << "pixels that differ from SDL's own drawing";
    }
    engine::Fonts::SetRasterizer(nullptr);
}

}  // namespace
