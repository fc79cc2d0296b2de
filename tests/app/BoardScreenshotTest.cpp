// The first level's board on the headless software renderer: every stack shows its head colour on
// its top face, empty cells show the open-cell colour, and a stack's count label is drawn above it.
// Samples avoid edges and allow for 8-bit blending and whole-pixel rounding.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Headless.h"
#include "engine/core/Object.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "platform/headless/OffscreenRenderer.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/look/BoardLook.h"
#include "shell/StageControl.h"
#include "support/HeadlessRun.h"

#include <set>

namespace {

namespace fs = std::filesystem;

bool Near(engine::Rgba8 got, engine::Color want, int tolerance) {
    engine::Rgba8 w = engine::Rgba8::From(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}

class BoardShot : public testing_support::HeadlessRunTest {
  protected:
    void SetUp() override {
        HeadlessRunBase::SetUp();
        hexstack::app::Options options = HostOptions();
        options.seed = 7;
        StartHost(options);
        host->RunSeconds(14);  // bootstrap, splash, loading: a first start goes into level 1
        level = LevelControl::Instance();
        ASSERT_TRUE(level && level->board) << "level 1 is on screen";
        ASSERT_TRUE(GameController::Instance());
    }
    platform::OffscreenRenderer& Render() {
        std::string error;
        EXPECT_TRUE(host->platform().Render(host->world(), &error)) << error;
        return *host->platform().renderer();
    }
    // Points on a ring around a world point's projection, away from its centre (where a label
    // may sit) and inside a top face of `radius` world units.
    std::vector<engine::Vec2> Ring(engine::Vec3 world, float radius) {
        engine::Camera* cam = engine::Camera::Main();
        std::vector<engine::Vec2> out;
        for (int k = 0; k < 6; ++k) {
            float a = (30.0f + 60.0f * k) * engine::kDeg2Rad;
            engine::Vec3 p = world + engine::Vec3{std::cos(a) * radius, 0, std::sin(a) * radius};
            engine::Vec3 s = cam->WorldToScreenPoint(p);
            out.push_back({s.x, s.y});
        }
        return out;
    }

    LevelControl* level = nullptr;
};

TEST_F(BoardShot, EveryCellShowsItsHeadColourAtItsCentre) {
    platform::OffscreenRenderer& shot = Render();
    const float scale = BoardLook::kBoardScale;
    int stacks = 0, empties = 0;
    for (PlatformPiece* cell : level->board->platformPieces) {
        SCOPED_TRACE(testing::Message() << "cell " << cell->id);
        if (!cell->object().activeInHierarchy() || cell->CurrentMaterial() != 0) continue;  // open cells only
        engine::Vec3 at;
        engine::Color want;
        int head = cell->GetHeadID();
        if (head >= 0 && cell->tile && cell->tile->GetLastPiece()) {
            PiecePro* top = cell->tile->GetLastPiece();
            // The centre of the top face of the stack's last piece.
            at = top->object().position() + engine::Vec3{0, 0.08f * scale, 0};
            want = GameController::Instance()->MainColorOf(head);
            ++stacks;
        } else {
            at = cell->object().position();
            want = BoardLook::CellColor(0);
            ++empties;
        }
        int hits = 0;
        for (engine::Vec2 p : Ring(at, BoardLook::kPieceRadius * scale * 0.45f))
            hits += Near(shot.Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), want, 14) ? 1 : 0;
        EXPECT_GE(hits, 4) << (head >= 0 ? "stack top" : "empty cell") << " colour around the centre";
    }
    EXPECT_GT(stacks, 0) << "level 1 starts with stacks on the board";
    EXPECT_GT(empties, 0);
}

TEST_F(BoardShot, TheCountLabelIsDrawnAboveAStack) {
    engine::TextMesh3D* label = nullptr;
    for (PlatformPiece* cell : level->board->platformPieces)
        if (cell->GetHeadCount() > 0 && cell->tile)
            for (engine::TextMesh3D* t : cell->tile->object().GetAllInChildren<engine::TextMesh3D>())
                if (t->visible && t->text == std::to_string(cell->GetHeadCount())) label = t;
    ASSERT_TRUE(label) << "a stack on the board has a visible count label";
    engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(label->Anchor());
    auto inkAround = [&](platform::OffscreenRenderer& shot) {
        int light = 0, dark = 0;
        for (int y = static_cast<int>(s.y) - 14; y <= static_cast<int>(s.y) + 14; ++y)
            for (int x = static_cast<int>(s.x) - 14; x <= static_cast<int>(s.x) + 14; ++x) {
                engine::Rgba8 c = shot.Pixel(x, y);
                if (c.r > 235 && c.g > 235 && c.b > 235) ++light;
                if (c.r < 40 && c.g < 40 && c.b < 40) ++dark;
            }
        return std::make_pair(light, dark);
    };
    auto [light, dark] = inkAround(Render());
    EXPECT_GT(light, 20) << "white digits";
    EXPECT_GT(dark, 10) << "with their dark outline";
    label->visible = false;
    auto [lightHidden, darkHidden] = inkAround(Render());
    EXPECT_LT(lightHidden, light / 4) << "the ink was the label's";
    EXPECT_LT(darkHidden, dark / 4);
}

// Two neighbouring stacks of 30 pieces, one blue and one yellow, drawn while the board turns a
// full circle: wherever the two overlap on screen, the stack nearer the camera is on top. Each
// angle is drawn four times (neither stack, each alone, both); a pixel belongs to the overlap when
// each stack alone changes it, and there the picture of both must be the nearer stack's alone.
TEST_F(BoardShot, TheNearerOfTwoTallStacksIsOnTopAtEveryAngle) {
    Board* board = level->board;
    // The open cell nearest the board's middle and one of its open neighbours.
    auto open = [](PlatformPiece* c) {
        return c && c->tile && c->platType == PlatType::Open && c->object().activeInHierarchy();
    };
    engine::Vec3 middle = board->object().position();
    PlatformPiece* a = nullptr;
    for (PlatformPiece* c : board->platformPieces)
        if (open(c) &&
            (!a || (c->object().position() - middle).Length() < (a->object().position() - middle).Length()))
            a = c;
    ASSERT_TRUE(a);
    PlatformPiece* b = nullptr;
    for (PlatformPiece* n : a->neighbor)
        if (open(n)) b = n;
    ASSERT_TRUE(b) << "cell " << a->id << " has an open neighbour";

    const int kBlue = 0, kYellow = 1;
    for (auto [cell, colour] : {std::pair{a, kBlue}, std::pair{b, kYellow}}) {
        cell->slots.assign(30, colour);
        cell->LoadData();
        cell->tile->UpdateColorIDs();
        ASSERT_EQ(cell->tile->GetPieceCount(), 30);
    }
    // Labels are drawn over everything on purpose; only the prisms are sorted by depth here.
    for (PlatformPiece* cell : board->platformPieces)
        if (cell->tile)
            for (engine::TextMesh3D* t : cell->tile->object().GetAllInChildren<engine::TextMesh3D>())
                t->visible = false;
    auto show = [](PlatformPiece* cell, bool on) {
        for (PiecePro* p : cell->tile->piecePros) p->object().SetActive(on);
    };
    struct Picture {
        std::vector<engine::Rgba8> px;
        int w = 0;
        engine::Rgba8 at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    };
    auto take = [&](bool withA, bool withB) {
        show(a, withA);
        show(b, withB);
        platform::OffscreenRenderer& shot = Render();
        Picture pic;
        pic.w = shot.width();
        pic.px.reserve(static_cast<std::size_t>(shot.width() * shot.height()));
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) pic.px.push_back(shot.Pixel(x, y));
        return pic;
    };
    auto same = [](engine::Rgba8 p, engine::Rgba8 q, int tolerance) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
               std::abs(p.b - q.b) <= tolerance;
    };

    engine::Camera* cam = engine::Camera::Main();
    int anglesWithANearer = 0, anglesWithBNearer = 0;
    for (int angle = 0; angle < 360; angle += 15) {
        SCOPED_TRACE(testing::Message() << "board at " << angle << " degrees");
        level->liveLevel->SetLocalEulerAngles({0, static_cast<float>(angle), 0});
        // Depth along the camera's axis of each stack's middle.
        auto depth = [&](PlatformPiece* cell) {
            return cam->WorldToScreenPoint(cell->tile->piecePros[15]->object().position()).z;
        };
        bool aNearer = depth(a) < depth(b);
        Picture none = take(false, false), onlyA = take(true, false), onlyB = take(false, true),
                both = take(true, true);
        const Picture& nearer = aNearer ? onlyA : onlyB;
        const Picture& farther = aNearer ? onlyB : onlyA;
        int overlap = 0, nearerOnTop = 0, fartherOnTop = 0;
        int h = static_cast<int>(none.px.size()) / none.w;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < none.w; ++x) {
                engine::Rgba8 bg = none.at(x, y);
                if (same(onlyA.at(x, y), bg, 8) || same(onlyB.at(x, y), bg, 8)) continue;
                if (same(nearer.at(x, y), farther.at(x, y), 8)) continue;  // tells nothing
                ++overlap;
                if (same(both.at(x, y), nearer.at(x, y), 6))
                    ++nearerOnTop;
                else if (same(both.at(x, y), farther.at(x, y), 6))
                    ++fartherOnTop;
            }
        if (overlap < 200) continue;  // side by side on screen at this angle
        (aNearer ? anglesWithANearer : anglesWithBNearer) += 1;
        EXPECT_GE(nearerOnTop, overlap * 98 / 100)
            << (aNearer ? "blue" : "yellow") << " is nearer; of " << overlap << " overlapping pixels "
            << fartherOnTop << " show the farther stack";
    }
    EXPECT_GE(anglesWithANearer, 3) << "the sweep overlaps the stacks with each of them in front";
    EXPECT_GE(anglesWithBNearer, 3);
}

}  // namespace

namespace {

// Level 20 has every kind of closed cell: each is drawn in its own colours while it stays closed.
class ClosedCells : public testing_support::HeadlessRunTest {};

TEST_F(ClosedCells, EachClosedTypeHasItsOwnLook) {
    GameData data;
    data.LevelIndex = 19;
    WriteSave(data);
    hexstack::app::Options options = HostOptions();
    // The dealt stacks decide what stands in front of the looks sampled below: one seed, one picture.
    options.seed = 7;
    hexstack::app::ApplyCommonOptions(options);
    {
        hexstack::app::HeadlessHost host(options);
        host.RunSeconds(14);
        ASSERT_TRUE(StageControl::Instance());
        StageControl::Instance()->StartGame();
        host.RunSeconds(4);
        LevelControl* level = LevelControl::Instance();
        ASSERT_TRUE(level && level->board);
        std::string error;
        ASSERT_TRUE(host.platform().Render(host.world(), &error)) << error;
        platform::OffscreenRenderer& shot = *host.platform().renderer();
        engine::Camera* cam = engine::Camera::Main();
        const float s = BoardLook::kBoardScale;
        // Where to look on each kind of cell (cell-local x, z), and what is there. A colour lock
        // shows the colour it asks for: as a ring round its tile, and inside its icon's shape,
        // drawn on screen a little below the icon's anchor.
        const engine::Color kAsked = engine::Color::Clear();  // the cell's own asked-for colour
        // Local: at `local`. Ring: the ring's six corners, of which the far one sits behind the
        // lock's piece and the near one may be behind a stack in front. Icon: the icon's middle.
        enum class Where { Local, Ring, Icon };
        struct Look {
            PlatType type;
            engine::Vec3 local;
            engine::Color want;
            const char* what;
            Where where = Where::Local;
        } looks[] = {
            {PlatType::Lock, {0, 0, 0.44f}, engine::Color::FromRGBA8(0xE9B949FF), "a gold rim"},
            {PlatType::Ads, {0.2f, 0, 0.18f}, engine::Color::FromRGBA8(0xE5484DFF), "a red video badge"},
            {PlatType::WoodLock, {-0.32f, 0, 0.1f}, engine::Color::FromRGBA8(0xC98A4BFF), "planks"},
            {PlatType::IceLock, {0.25f, 0, 0.3f}, engine::Color(0.78f, 0.93f, 1.0f, 1), "ice"},
            {PlatType::ColorLock, {}, kAsked, "the asked-for colour's ring", Where::Ring},
            {PlatType::ColorLock, {}, kAsked, "the asked-for colour in its icon", Where::Icon},
        };
        std::set<PlatType> seen;
        int colourLookSamples = 0;
        for (PlatformPiece* cell : level->board->platformPieces)
            for (const Look& l : looks) {
                if (cell->platType != l.type) continue;
                SCOPED_TRACE(testing::Message() << "cell " << cell->id << ": " << l.what);
                engine::Color want = l.want;
                if (l.type == PlatType::ColorLock) {
                    ASSERT_GE(cell->requiredColor, 0);
                    want = GameController::Instance()->MainColorOf(cell->requiredColor);
                    ++colourLookSamples;
                }
                auto onCell = [&](engine::Vec3 local) {
                    engine::Vec3 p =
                        cell->object().LocalToWorld().TransformPoint(local + engine::Vec3{0, 0.05f, 0});
                    engine::Vec3 sp = cam->WorldToScreenPoint(p);
                    return engine::Vec2{sp.x, sp.y};
                };
                std::vector<engine::Vec2> points;
                if (l.where == Where::Icon) {
                    ASSERT_TRUE(cell->iconColorLock && cell->iconColorLock->visible);
                    engine::Vec3 sp = cam->WorldToScreenPoint(cell->iconColorLock->Anchor());
                    points.push_back({sp.x, sp.y + 10});
                } else if (l.where == Where::Ring) {
                    const float r = BoardLook::kTileRadius * 0.91f;  // the middle of the ring's band
                    for (int k = 0; k < 6; ++k) {
                        float a = (30.0f + 60.0f * k) * engine::kDeg2Rad;
                        points.push_back(onCell({std::cos(a) * r, 0, std::sin(a) * r}));
                    }
                } else {
                    points.push_back(onCell(l.local));
                }
                int hits = 0;
                std::string gotText;
                for (engine::Vec2 at : points) {
                    engine::Rgba8 got = shot.Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
                    hits += Near(got, want, 40) ? 1 : 0;
                    gotText += " " + std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                               std::to_string(got.b);
                }
                EXPECT_GE(hits, l.where == Where::Ring ? 3 : 1) << "got" << gotText;
                seen.insert(l.type);
            }
        (void)s;
        EXPECT_EQ(seen.size(), 5u) << "level 20 has a score lock, an ad cell, a colour lock, wood and ice";
        EXPECT_EQ(colourLookSamples, 2) << "one colour lock: its ring and its icon";
    }
}

}  // namespace
