/*
 * Draws shapes into a DrawList and inspects the vertices, indices and commands it collects, with
 * no renderer involved. A command is a run of indices sharing one texture and one clip, so the
 * tests check where runs merge or split, whether the triangles cover the expected area, and how
 * transform, alpha and clip state affect the output. Cases hold a drawing function that runs on a
 * fresh list, and its result first passes a common check that the runs are gapless. The last test
 * covers the affine matrices behind the transforms.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {

// Every index lies inside the vertex array and the commands cover the indices end to end.
void ExpectWellFormed(const DrawList& list, const char* name) {
    // Where the next command must begin. Starting at 0 and adding each count rules out both gaps
    // and overlaps, and the final comparison catches indices that belong to no command.
    uint32_t next = 0;
    for (const DrawCommand& c : list.commands()) {
        EXPECT_EQ(c.firstIndex, next) << name;
        EXPECT_GT(c.indexCount, 0u) << name;
        next += c.indexCount;
    }
    EXPECT_EQ(next, list.indices().size()) << name;
    for (uint32_t i : list.indices()) EXPECT_LT(i, list.vertices().size()) << name;
}

TEST(DrawList, Commands_MergeWhenTextureAndClipMatchAndNestedClipsIntersect) {
    const Rect r{0, 0, 10, 10};
    struct Expect {
        TextureId texture;
        bool clipped;
        Rect clip;
        uint32_t indices;
    };
    struct Case {
        const char* name;
        std::function<void(DrawList&)> draw;
        // Left empty for the first case, because the number of indices in a circle depends on its
        // segment count. That case is compared with the list's own total instead.
        std::vector<Expect> commands;
    } cases[] = {
        {"SameTextureMerges",
         [&](DrawList& l) {
             l.FillRect(r, Color::White());
             l.Circle({5, 5}, 3, Color::Black());
             l.FillRect(r, Color::White());
         },
         {}},
        {"TextureChangeSplits",
         [&](DrawList& l) {
             l.FillRect(r, Color::White());
             // Plain fills use texture 0, so the switch to 7 starts a new command. The two images
             // then share one: two quads of 6 indices make 12.
             l.Image(r, 7, {0, 0, 1, 1}, Color::White());
             l.Image(r, 7, {0, 0, 1, 1}, Color::White());
             l.FillRect(r, Color::White());
         },
         {{0, false, {}, 6}, {7, false, {}, 12}, {0, false, {}, 6}}},
        {"ClipSplits",
         [&](DrawList& l) {
             l.FillRect(r, Color::White());
             l.PushClip({0, 0, 5, 5});
             l.FillRect(r, Color::White());
             l.PopClip();
             l.FillRect(r, Color::White());
         },
         {{0, false, {}, 6}, {0, true, {0, 0, 5, 5}, 6}, {0, false, {}, 6}}},
        {"SameClipAgainMerges",
         [&](DrawList& l) {
             l.PushClip({1, 1, 5, 5});
             l.FillRect(r, Color::White());
             l.PopClip();
             l.PushClip({1, 1, 5, 5});
             l.FillRect(r, Color::White());
             l.PopClip();
         },
         {{0, true, {1, 1, 5, 5}, 12}}},
        {"NestedClipsIntersect",
         [&](DrawList& l) {
             l.PushClip({0, 0, 100, 100});
             // A pushed clip is cut by the one around it. Rects are x, y, width, height, so
             // starting at (50, 60) inside a 100 by 100 area leaves 50 by 40.
             l.PushClip({50, 60, 100, 100});
             l.FillRect(r, Color::White());
             l.PopClip();
             l.FillRect(r, Color::White());
             l.PopClip();
         },
         {{0, true, {50, 60, 50, 40}, 6}, {0, true, {0, 0, 100, 100}, 6}}},
        {"DisjointClipsDropGeometry",
         [&](DrawList& l) {
             l.PushClip({0, 0, 10, 10});
             // These clips do not overlap, so nothing drawn here may leave geometry or an empty
             // command behind. After the pop the outer clip applies again, and only the last
             // rectangle's 6 indices remain.
             l.PushClip({20, 20, 10, 10});
             l.FillRect(r, Color::White());
             l.Circle({5, 5}, 4, Color::White());
             l.PopClip();
             l.FillRect(r, Color::White());
             l.PopClip();
         },
         {{0, true, {0, 0, 10, 10}, 6}}},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list);
        ExpectWellFormed(list, c.name);
        if (c.commands.empty()) {
            // One command for everything drawn.
            ASSERT_EQ(list.commands().size(), 1u) << c.name;
            EXPECT_EQ(list.commands()[0].indexCount, list.indices().size()) << c.name;
            continue;
        }
        ASSERT_EQ(list.commands().size(), c.commands.size()) << c.name;
        for (std::size_t k = 0; k < c.commands.size(); ++k) {
            const DrawCommand& got = list.commands()[k];
            EXPECT_EQ(got.texture, c.commands[k].texture) << c.name << " #" << k;
            EXPECT_EQ(got.clipEnabled, c.commands[k].clipped) << c.name << " #" << k;
            // Without a clip the rectangle has no defined expectation, so it is not compared.
            if (c.commands[k].clipped) {
                EXPECT_EQ(got.clip, c.commands[k].clip) << c.name << " #" << k;
            }
            EXPECT_EQ(got.indexCount, c.commands[k].indices) << c.name << " #" << k;
        }
        EXPECT_EQ(list.ClipDepth(), 0) << c.name;
    }
}

// Areas come from plain geometry. Rounding the corners of a box removes (4 - pi) r², and a radius
// of 90 on a box 40 high is limited to 20, giving the same loss of (4 - pi) * 400. The outline is
// 100 by 60 minus its 90 by 50 inside, as the 5 wide border lies within the box. The line from (0,
// 0) to (30, 40) is 50 long, times width 4 gives 200.
TEST(DrawList, Shapes_CoverTheAreaOfTheShapesTheyName) {
    struct Case {
        const char* name;
        std::function<void(DrawList&)> draw;
        float area;
        float tolerance;  // relative; curves are inscribed polygons a fraction of a pixel inside
    } cases[] = {
        // clang-format off
        {"Rect", [](DrawList& l) { l.FillRect({10, 10, 40, 30}, Color::White()); }, 1200, 1e-5f},
        {"Gradient", [](DrawList& l) { l.GradientRect({0, 0, 40, 30}, Color::White(), Color::Black()); },
         1200, 1e-5f},
        {"Circle", [](DrawList& l) { l.Circle({100, 100}, 50, Color::White()); }, kPi * 2500, 0.015f},
        {"Ellipse", [](DrawList& l) { l.Ellipse({100, 100}, {50, 20}, Color::White()); }, kPi * 1000, 0.015f},
        {"RoundedRect", [](DrawList& l) { l.RoundedRect({0, 0, 200, 100}, 20, Color::White()); },
         20000 - (4 - kPi) * 400, 0.015f},
        {"RadiusClampedToHalfTheSide", [](DrawList& l) { l.RoundedRect({0, 0, 100, 40}, 90, Color::White()); },
         4000 - (4 - kPi) * 400, 0.015f},
        {"RoundedOutline", [](DrawList& l) { l.RoundedRectOutline({0, 0, 100, 60}, 0, 5, Color::White()); },
         6000 - 90 * 50, 1e-4f},
        {"Ring", [](DrawList& l) { l.Ring({0, 0}, 30, 40, Color::White()); }, kPi * (1600 - 900), 0.015f},
        {"QuarterPie", [](DrawList& l) { l.Arc({0, 0}, 0, 40, 0, 90, Color::White()); }, kPi * 1600 / 4, 0.015f},
        {"ThickLine", [](DrawList& l) { l.Line({0, 0}, {30, 40}, 4, Color::White()); }, 200, 1e-4f},
        {"Hexagon", [](DrawList& l) {
             std::vector<Vec2> hex;
             for (int k = 0; k < 6; ++k) hex.push_back({10 * std::cos(k * kPi / 3), 10 * std::sin(k * kPi / 3)});
             l.ConvexPolygon(hex, Color::White());
         }, 1.5f * std::sqrt(3.0f) * 100, 1e-4f},
        // clang-format on
    };
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list);
        ExpectWellFormed(list, c.name);
        EXPECT_NEAR(uitest::TriangleArea(list), c.area, c.area * c.tolerance) << c.name;
    }
}

TEST(DrawList, State_TransformMovesVerticesAndAlphaScalesTheirColour) {
    DrawList list;
    // The right-hand factor acts first: corner (1, 1) is scaled to (2, 3) and then moved to (12,
    // 23), and the opposite corner (6, 6) ends at (22, 38).
    list.SetTransform(Affine2D::Translate({10, 20}) * Affine2D::Scale({2, 3}));
    list.SetAlpha(0.5f);
    // Only alpha is multiplied by the list's value: 0.5 * 0.5 = 0.25, or 64 of 255 after rounding.
    // Green 0.5 becomes 128, untouched by it.
    list.FillRect({1, 1, 5, 5}, Color{1, 0.5f, 0, 0.5f});
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.vertices()[0].pos, (Vec2{12, 23}));
    EXPECT_EQ(list.vertices()[2].pos, (Vec2{22, 38}));
    EXPECT_EQ(list.vertices()[0].color, (Rgba8{255, 128, 0, 64}));
    // Curves get more segments when the transform enlarges them.
    int plain = DrawList{}.SegmentsFor(20);
    EXPECT_GT(list.SegmentsFor(20), plain);
    // Clips stay in screen pixels whatever the transform.
    list.PushClip({0, 0, 15, 15});
    // The rectangle lands at (10, 20) to (12, 23), outside the clip, yet a command is expected:
    // geometry is dropped for an empty clip, not for lying outside one.
    list.FillRect({0, 0, 1, 1}, Color::White());
    EXPECT_EQ(list.commands().back().clip, (Rect{0, 0, 15, 15}));
    // Called with a clip still pushed and alpha at 0.5, to show that Clear resets the state as
    // well as the geometry.
    list.Clear();
    EXPECT_TRUE(list.vertices().empty());
    EXPECT_EQ(list.ClipDepth(), 0);
    EXPECT_EQ(list.alpha(), 1.0f);
}

TEST(DrawList, Affine_InverseUndoesAndRotationTurnsCounterClockwiseInYUp) {
    // An uneven scale combined with a rotation gives a matrix whose inverse is not simply its
    // transpose, so shortcuts would fail the round trip.
    Affine2D m = Affine2D::Translate({5, -3}) * Affine2D::Rotate(30) * Affine2D::Scale({2, 0.5f});
    auto inv = m.Inverse();
    ASSERT_TRUE(inv.has_value());
    Vec2 p{7, 11};
    Vec2 back = inv->Apply(m.Apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    Vec2 up = Affine2D::Rotate(90).Apply({1, 0});
    EXPECT_NEAR(up.x, 0, 1e-6f);
    EXPECT_NEAR(up.y, 1, 1e-6f);
    // Scaling x by 0 flattens the plane onto a line, which cannot be undone, so no inverse is
    // returned.
    EXPECT_FALSE(Affine2D::Scale({0, 1}).Inverse().has_value());
}

}  // namespace
