/*
 * Builds small scenes of canvases, meshes and text, turns them into a DrawList and checks the
 * colours, draw order, clip rectangles and covered area found there. Order is read from positions
 * in the index list, where later entries cover earlier ones. Scene tests that loop over cases
 * start each one with Fresh, since objects of the previous case would otherwise still be drawn.
 * Two tests feed a RenderContext3D directly and flush it, which shows its depth sorting without
 * any mesh in the scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UITestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"

using namespace engine;
using namespace engine::ui;

namespace {

class Render : public uitest::ScreenWorldTest {
  protected:
    // Replaces the world with an empty one. The old world is destroyed before the new one is made,
    // so the two never exist together, and every object pointer taken earlier is dead afterwards.
    void Fresh() {
        world.reset();
        world = std::make_unique<World>();
        // The fixture's scene belonged to the old world, so it has to be set again.
        scene = world->scenes().CreateEmpty("Test");
    }
    // Builds the list straight from the world's present state without stepping a frame, so a
    // property set just before the call is already taken into account.
    DrawList Draw() {
        DrawList list;
        Renderer::Build(*world, list);
        return list;
    }
};

// Index of the first and last vertex (through the index list, in draw order) with this colour.
std::pair<int, int> DrawSpan(const DrawList& l, std::function<bool(Rgba8)> match) {
    // Both stay -1 when no vertex matches. That is smaller than any real position and would pass a
    // less-than check, which is why some tests first assert that a span starts at 0 or more.
    int first = -1, last = -1;
    for (std::size_t k = 0; k < l.indices().size(); ++k)
        if (match(l.vertices()[l.indices()[k]].color)) {
            if (first < 0) first = static_cast<int>(k);
            last = static_cast<int>(k);
        }
    return {first, last};
}

TEST_F(Render, CanvasGroupAlphaMultipliesDownToTheVertices) {
    // Multiplied gives 0.8 * 0.5 * 0.5 = 0.2, and 0.2 * 255 = 51. InnerIgnoresParents leaves out
    // the outer 0.5, so 0.8 * 0.5 * 255 = 102. With both groups at 1 the image's own 0.8 remains,
    // which is 204.
    struct Case {
        const char* name;
        float outer, inner;
        bool innerIgnoresParents, outerDisabled;
        uint8_t alpha;  // image colour alpha 0.8 times the groups
    } cases[] = {
        {"Multiplied", 0.5f, 0.5f, false, false, 51},
        {"InnerIgnoresParents", 0.5f, 0.5f, true, false, 102},
        {"DisabledGroupIgnored", 0.1f, 0.5f, false, true, 102},
        {"Opaque", 1, 1, false, false, 204},
    };
    for (const Case& c : cases) {
        Fresh();
        Object* canvas = MakeCanvas(*world, "C", 0, {540, 960});
        auto* outer = canvas->Add<CanvasGroup>();
        outer->alpha = c.outer;
        // A disabled group drops out of the product. In DisabledGroupIgnored the outer 0.1 would
        // otherwise pull the result down to about 10.
        outer->SetEnabled(!c.outerDisabled);
        RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1});
        auto* inner = panel->object().Add<CanvasGroup>();
        inner->alpha = c.inner;
        inner->ignoreParentGroups = c.innerIgnoresParents;
        Image* img = MakeImage(&panel->object(), "Img", {50, 50}, {0, 0}, Color{1, 0.5f, 0, 0.8f});
        img->shape = ImageShape::RoundedRect;
        img->cornerRadius = 10;
        img->outline = true;
        // The outline has the same 0.8 alpha as the fill, so one expected value holds for every
        // vertex of the image.
        img->outlineColor = Color{0, 0, 1, 0.8f};
        DrawList list = Draw();
        ASSERT_FALSE(list.vertices().empty()) << c.name;
        for (const DrawVertex& v : list.vertices()) EXPECT_EQ(v.color.a, c.alpha) << c.name;
        EXPECT_EQ(list.vertices()[0].color.r, 255) << c.name;  // only alpha changes
    }
    // An invisible subtree emits nothing at all.
    Fresh();
    Object* canvas = MakeCanvas(*world, "C", 0, {540, 960});
    canvas->Add<CanvasGroup>()->alpha = 0;
    MakeImage(canvas, "Img", {50, 50}, {0, 0}, Color::White());
    EXPECT_TRUE(Draw().vertices().empty());
}

TEST_F(Render, CanvasesBySortOrderSiblingsInOrderMasksClip) {
    // This matches yellow as well, so red spans are taken only before the yellow mask image is
    // added.
    auto red = [](Rgba8 c) { return c.r == 255 && c.b == 0; };
    auto blue = [](Rgba8 c) { return c.b == 255 && c.r == 0; };
    auto green = [](Rgba8 c) { return c.g == 255 && c.r == 0 && c.b == 0; };
    Object* top = MakeCanvas(*world, "Top", 10, {540, 960});
    Object* bottom = MakeCanvas(*world, "Bottom", -1, {540, 960});
    MakeImage(top, "Red", {50, 50}, {0, 0}, Color{1, 0, 0});
    Image* blueImg = MakeImage(bottom, "Blue", {50, 50}, {0, 0}, Color{0, 0, 1});
    Image* greenImg = MakeImage(bottom, "Green", {50, 50}, {0, 0}, Color{0, 1, 0});
    DrawList list = Draw();
    auto r = DrawSpan(list, red), b = DrawSpan(list, blue), g = DrawSpan(list, green);
    EXPECT_LT(b.second, g.first) << "a later sibling draws over an earlier one";
    EXPECT_LT(g.second, r.first) << "a higher sort order draws over a lower one";

    // Green now comes first inside Bottom, and Top falls from 10 to -5, below Bottom's -1. The
    // expected order therefore turns round completely: red, green, blue.
    greenImg->object().SetAsFirstSibling();
    top->Get<Canvas>()->sortOrder = -5;
    list = Draw();
    r = DrawSpan(list, red), b = DrawSpan(list, blue), g = DrawSpan(list, green);
    EXPECT_LT(r.second, g.first);
    EXPECT_LT(g.second, b.first);

    // A mask clips what is below it to its screen rectangle, and not itself.
    RectTransform* mask = MakeRect(bottom, "Mask", {0, 1}, {0, 1}, {100, 80}, {10, -20}, {0, 1});
    mask->object().Add<RectMask>();
    // The mask's own image gets a separate colour, so that its vertices can be told from those it
    // clips.
    mask->object().Add<Image>()->color = Color{1, 1, 0};
    blueImg->object().SetParent(&mask->object());
    list = Draw();
    bool sawMaskFill = false, sawClippedBlue = false;
    for (const DrawCommand& cmd : list.commands()) {
        for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
            Rgba8 col = list.vertices()[list.indices()[k]].color;
            if (col.r == 255 && col.g == 255 && col.b == 0) {
                sawMaskFill = true;
                EXPECT_FALSE(cmd.clipEnabled);
            }
            if (blue(col)) {
                sawClippedBlue = true;
                ASSERT_TRUE(cmd.clipEnabled);
                // Anchor and pivot {0, 1} hang the mask from the canvas's top left corner. Layout
                // y points up and screen y points down, so the offset {10, -20} becomes x 10, y 20
                // on screen.
                EXPECT_EQ(cmd.clip, (Rect{10, 20, 100, 80}));
            }
        }
    }
    // The checks in the loop run only for colours that turn up, so these two make sure that both
    // did.
    EXPECT_TRUE(sawMaskFill);
    EXPECT_TRUE(sawClippedBlue);
}

TEST_F(Render, FillAmountCutsTheShape) {
    struct Case {
        const char* name;
        ImageShape shape;
        FillMethod method;
        float amount;
        // For a horizontal fill 0 starts at the left and 1 at the right; a radial fill with 0
        // starts straight down.
        int origin;
        bool clockwise;
        // The share is one of area, not of angle. In RadialEighthOfAWideRect the centre is 50
        // above the bottom edge, so 45 degrees cut off a triangle of 50 by 50: 1250 out of 20000
        // is 0.0625, not 0.125.
        float fraction;  // of the full shape's area
    } cases[] = {
        {"HalfFromLeft", ImageShape::Rect, FillMethod::Horizontal, 0.5f, 0, true, 0.5f},
        {"QuarterFromRight", ImageShape::Rect, FillMethod::Horizontal, 0.25f, 1, true, 0.25f},
        {"ThirtyPercentFromBottom", ImageShape::Rect, FillMethod::Vertical, 0.3f, 0, true, 0.3f},
        {"RadialQuarter", ImageShape::Rect, FillMethod::Radial360, 0.25f, 0, true, 0.25f},
        // From straight down to 45 degrees past it: on a 2:1 rectangle that wedge ends on the bottom edge.
        {"RadialEighthOfAWideRect", ImageShape::Rect, FillMethod::Radial360, 0.125f, 0, true, 0.0625f},
        {"RadialThreeQuartersCounterClockwise", ImageShape::Rect, FillMethod::Radial360, 0.75f, 0, false,
         0.75f},
        {"RadialHalfCircle", ImageShape::Circle, FillMethod::Radial360, 0.5f, 2, true, 0.5f},
        {"RoundedHalf", ImageShape::RoundedRect, FillMethod::Horizontal, 0.5f, 0, true, 0.5f},
        {"Full", ImageShape::Circle, FillMethod::Radial360, 1, 0, true, 1},
        {"Empty", ImageShape::Rect, FillMethod::Horizontal, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Object* canvas = MakeCanvas(*world, "C", 0, {540, 960});
        Image* img = MakeImage(canvas, "Bar", {200, 100}, {0, 0}, Color::White());
        img->shape = c.shape;
        img->cornerRadius = 20;
        // Measured before any fill is set, so the fractions refer to the shape as it is really
        // built from triangles, with its rounded corners or circle segments, and not to an ideal
        // outline.
        float full = uitest::TriangleArea(Draw());
        img->fillAmount = c.amount;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        DrawList list = Draw();
        EXPECT_NEAR(uitest::TriangleArea(list), full * c.fraction, full * 0.002f) << c.name;
        // With amount 0 there may be no vertices at all, and lo and hi would keep their starting
        // values.
        if (c.method == FillMethod::Horizontal && c.amount > 0) {
            // The bar spans x 170..370 on screen.
            float lo = 1e9f, hi = -1e9f;
            for (const auto& v : list.vertices()) {
                lo = std::min(lo, v.pos.x);
                hi = std::max(hi, v.pos.x);
            }
            EXPECT_NEAR(hi - lo, 200 * c.amount, 0.01f) << c.name;
            // A centred 200 wide image on a 540 wide canvas starts at (540 - 200) / 2 = 170.
            // Filled by half from the left it covers 170 to 270; filled by a quarter from the
            // right it covers 320 to 370, so the edge at the origin stays put.
            EXPECT_NEAR(c.origin == 0 ? lo : hi, c.origin == 0 ? 170 : 370, 0.01f) << c.name;
        }
    }
}

TEST_F(Render, NearerPrismDrawsOverTheFartherOneWhateverTheCreationOrder) {
    struct Case {
        const char* name;
        bool nearFirst;
        float yaw;
    } cases[] = {
        {"NearCreatedFirst", true, 0},
        {"FarCreatedFirst", false, 0},
        {"TurnedCamera", true, 20},
        {"TurnedOtherWay", false, -25},
    };
    // Shading darkens the sides, so a colour is recognised by which channels are zero and not by
    // exact values. The background is pure green and matches neither test.
    auto isRed = [](Rgba8 c) { return c.r > 0 && c.b == 0; };
    auto isBlue = [](Rgba8 c) { return c.b > 0 && c.r == 0; };
    for (const Case& c : cases) {
        Fresh();
        Object* camObj = world->Create("Camera");
        Quat rot = Quat::Euler(45, c.yaw, 0);
        Vec3 forward = rot.Rotate({0, 0, 1});
        // Backing off 10 units along the view direction keeps the camera aimed at the origin,
        // where the near prism stands, whatever the yaw.
        camObj->SetPosition(forward * -10.0f);
        camObj->SetRotation(rot);
        auto* cam = camObj->Add<Camera>();
        cam->backgroundColor = Color{0, 1, 0};
        auto makePrism = [&](const char* name, Vec3 pos, Color color) {
            Object* o = world->Create(name);
            o->SetPosition(pos);
            o->Add<MeshRenderer3D>()->SetMesh(MakeHexPrismMesh(1, 1, true, color, color, color));
        };
        // The far prism sits behind the near one along the view, so the near one hides part of it.
        Vec3 back{forward.x, 0, forward.z};
        // Without the y part, the far prism stands at the same height as the near one, 2.2 units
        // further along the view.
        back = back.Normalized() * 2.2f;
        // Exactly one of the two Near lines runs, so the near prism is created either before or
        // after the far one.
        if (c.nearFirst) makePrism("Near", {0, 0, 0}, Color{1, 0, 0});
        makePrism("Far", back, Color{0, 0, 1});
        if (!c.nearFirst) makePrism("Near", {0, 0, 0}, Color{1, 0, 0});
        DrawList list = Draw();
        auto red = DrawSpan(list, isRed), blue = DrawSpan(list, isBlue);
        ASSERT_GE(red.first, 0) << c.name;
        ASSERT_GE(blue.first, 0) << c.name;
        EXPECT_LT(blue.second, red.first) << c.name;
        // Background first; only the faces towards the camera: the top and three sides, two triangles each.
        EXPECT_EQ(list.vertices()[0].color, (Rgba8{0, 255, 0, 255})) << c.name;
        int redTriangles = 0;
        // Looking at the first vertex of each triangle is enough, because the three corners of a
        // flat-shaded face share one colour.
        for (std::size_t k = 0; k < list.indices().size(); k += 3)
            if (isRed(list.vertices()[list.indices()[k]].color)) ++redTriangles;
        // Six triangles for the hexagonal top and two for each of three sides make 12. Faces
        // turned away from the camera would raise the count.
        EXPECT_EQ(redTriangles, 12) << c.name;
    }
}

TEST_F(Render, FlatShadingKeepsTopColourAndDarkensSides) {
    Object* camObj = world->Create("Camera");
    camObj->SetPosition({0, 7, -7});
    // From {0, 7, -7} a downward pitch of 45 degrees points the camera at the origin, where the
    // piece stands.
    camObj->SetLocalEulerAngles({45, 0, 0});
    // Without a background quad every vertex in the list belongs to the prism, so the counts below
    // are its alone.
    camObj->Add<Camera>()->clearBackground = false;
    Object* o = world->Create("Piece");
    auto* mr = o->Add<MeshRenderer3D>();
    mr->SetMesh(MakeHexPrismMesh(1, 0.4f, false, Color{0.8f, 0.4f, 0.2f}, Color{0.8f, 0.4f, 0.2f}));
    EXPECT_NEAR(mr->ShadeFor({0, 1, 0}), 1.0f, 1e-5f);
    EXPECT_LT(mr->ShadeFor({0, 0, -1}), 1.0f);
    EXPECT_LT(mr->ShadeFor({0, 0, 1}), mr->ShadeFor({0, 0, -1})) << "the side away from the light is darker";
    DrawList list = Draw();
    int top = 0, darker = 0;
    for (const DrawVertex& v : list.vertices()) {
        // The top has a shade of 1, so its vertices carry the source colour exactly. Its red is
        // 0.8 * 255 = 204, and a lower red means that the face was darkened.
        if (v.color == Rgba8::From(Color{0.8f, 0.4f, 0.2f}))
            ++top;
        else if (v.color.r < 204)
            ++darker;
    }
    EXPECT_EQ(top, 6 * 3);  // the six top triangles
    EXPECT_GT(darker, 0);
}

TEST_F(Render, BiasLetsALabelWinATieAndDepthOrdersScreenItems) {
    Object* camObj = world->Create("Camera");
    camObj->SetPosition({0, 10, 0});
    // The camera looks straight down, so depth depends on height alone: points with equal y tie,
    // and a higher y is nearer.
    camObj->SetLocalEulerAngles({90, 0, 0});
    camObj->Add<Camera>()->clearBackground = false;
    const Camera& cam = *camObj->Get<Camera>();

    DrawList list;
    RenderContext3D ctx(cam);
    // Two markers at the depth of the tile under them, both emitted before it: on a tie the tile,
    // emitted later, covers the plain marker, while a small bias lifts the other one above it.
    auto marker = [](DrawList& l, Vec3 at) { l.FillRect({at.x - 2, at.y - 2, 4, 4}, Color{0, 1, 0}); };
    ctx.ScreenItem({0, 0, 0}, 0, marker);
    ctx.ScreenItem({0, 0, 0}, 0.01f, marker);
    const Vec3 tile[4] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    ctx.Polygon(tile, Color{1, 0, 0});
    // Something nearer the camera (higher up) goes over everything without any bias.
    ctx.ScreenItem({0, 1, 0}, 0, [](DrawList& l, Vec3 at) {
        l.FillRect({at.x, at.y, 1, 1}, Color{0, 0, 1});
    });
    ctx.Flush(list);
    // A quad takes six indices, so stepping by 6 reads one vertex of each. Three filled rectangles
    // and the tile give four entries, in draw order.
    std::vector<Rgba8> order;
    for (const DrawCommand& cmd : list.commands())
        for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; k += 6)
            order.push_back(list.vertices()[list.indices()[k]].color);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], (Rgba8{0, 255, 0, 255}));  // the plain marker, under the tile
    EXPECT_EQ(order[1], (Rgba8{255, 0, 0, 255}));  // the tile
    EXPECT_EQ(order[2], (Rgba8{0, 255, 0, 255}));  // the biased marker, over it
    EXPECT_EQ(order[3], (Rgba8{0, 0, 255, 255}));  // the nearer item
    // Flushing also drops the collected items, so the context is empty again.
    EXPECT_EQ(ctx.ItemCount(), 0u);
}

// A count label on top of everything: anchored far behind a nearer tile, it still draws after it;
// and its size follows the screen's height from the reference height.
TEST_F(Render, OnTopLabelsDrawAfterEveryItemAndScaleWithTheScreen) {
    Object* camObj = world->Create("Camera");
    camObj->SetPosition({0, 10, 0});
    camObj->SetLocalEulerAngles({90, 0, 0});
    camObj->Add<Camera>()->clearBackground = false;
    DrawList list;
    RenderContext3D ctx(*camObj->Get<Camera>());
    auto marker = [](DrawList& l, Vec3 at) { l.FillRect({at.x - 2, at.y - 2, 4, 4}, Color{0, 1, 0}); };
    // By depth alone this marker, 6 units below the tile, would be drawn first; the bias has to
    // outweigh that gap.
    ctx.ScreenItem({0, -5, 0}, TextMesh3D::kOnTopBias, marker);  // far below the tile
    const Vec3 tile[4] = {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}};
    ctx.Polygon(tile, Color{1, 0, 0});
    ctx.Flush(list);
    auto green = DrawSpan(list, [](Rgba8 c) { return c.g == 255; });
    auto red = DrawSpan(list, [](Rgba8 c) { return c.r == 255; });
    ASSERT_GE(green.first, 0);
    ASSERT_GE(red.first, 0);
    EXPECT_GT(green.first, red.second) << "the label comes after the nearer tile";

    TextMesh3D label;
    label.pixelSize = 30;
    // The reference height is 960. Twice that gives 60, 800 gives 30 * 800 / 960 = 25, and 600
    // gives 18.75, which rounds to 19. A height of 0 falls back to the unscaled 30.
    struct Row {
        float height;
        int pixels;
    } rows[] = {{960, 30}, {1920, 60}, {800, 25}, {600, 19}, {0, 30}};
    for (const Row& r : rows) EXPECT_EQ(label.PixelSizeFor(r.height), r.pixels) << r.height;
}

TEST_F(Render, BestFitShrinksTextUntilItFits) {
    Object* canvas = MakeCanvas(*world, "C", 0, {540, 960});
    RectTransform* box = MakeRect(canvas, "Box", {.5f, .5f}, {.5f, .5f}, {200, 60});
    auto* text = box->object().Add<Text>();
    text->text = "A rather long title";
    text->fontSize = 60;
    // With wrapping off the whole title has to fit on one line, so the box's width of 200 becomes
    // the limit.
    text->wrap = false;
    Draw();
    EXPECT_EQ(text->UsedFontSize(), 60) << "no best fit: drawn at its size";
    text->bestFit = true;
    // Each reading of UsedFontSize follows a Draw, so that it reflects the settings just made.
    Draw();
    float used = text->UsedFontSize();
    EXPECT_LT(used, 60);
    EXPECT_GE(used, text->minFontSize);
    EXPECT_LE(Fonts::MeasureWidth(text->text, static_cast<int>(used), false), 200.5f);
    // One size larger would already be too wide, so the chosen size is the largest that fits and
    // not merely one that does.
    EXPECT_GT(Fonts::MeasureWidth(text->text, static_cast<int>(used) + 1, false), 200);
    // The shrinking does not feed back into the preferred width, which is still more than the box
    // offers.
    EXPECT_GT(text->PreferredWidth(), 200);
}

}  // namespace
