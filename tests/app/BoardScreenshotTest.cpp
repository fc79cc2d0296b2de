// The first level's board on the headless software renderer: every stack shows its head colour on
// its top face, empty cells show the open-cell colour, and a stack's count label is drawn above it.
// Samples avoid edges and allow for 8-bit blending and whole-pixel rounding.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Headless.h"
#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/TextMesh3D.h"
#include "platform/headless/OffscreenRenderer.h"
#include "puzzle/Board.h"
#include "puzzle/BoardLook.h"
#include "puzzle/GameController.h"
#include "puzzle/LevelControl.h"
#include "puzzle/PiecePro.h"
#include "puzzle/PlatformPiece.h"
#include "puzzle/Tile.h"
#include "engine/Files.h"
#include "progress/GameData.h"
#include "progress/SaveFileFormat.h"
#include "shell/StageControl.h"

#include <set>

namespace {

namespace fs = std::filesystem;

bool Near(engine::Rgba8 got, engine::Color want, int tolerance) {
    engine::Rgba8 w = engine::Rgba8::From(want);
    return std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
           std::abs(got.b - w.b) <= tolerance;
}

class BoardShot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hexstack-board-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Prefs::ResetForTests();
        hexstack::app::Options options;
        options.headless = options.fast = true;
        options.dataDir = dir.string();
        options.seed = 7;
        hexstack::app::ApplyCommonOptions(options);
        host = std::make_unique<hexstack::app::HeadlessHost>(options);
        host->RunSeconds(14);  // bootstrap, splash, loading: a first start goes into level 1
        level = LevelControl::Instance();
        ASSERT_TRUE(level && level->board) << "level 1 is on screen";
        ASSERT_TRUE(GameController::Instance());
    }
    void TearDown() override {
        host.reset();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        fs::remove_all(dir);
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

    fs::path dir;
    std::unique_ptr<hexstack::app::HeadlessHost> host;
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

}  // namespace

namespace {

// Level 20 has every kind of closed cell: each is drawn in its own colours while it stays closed.
TEST(ClosedCells, EachClosedTypeHasItsOwnLook) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexstack-closed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Prefs::ResetForTests();
    GameData data;
    data.LevelIndex = 19;
    ASSERT_TRUE(engine::Files::WriteAtomic((dir / "data.dat").string(), SaveFileFormat::Encode(data.ToJsonText()), false));
    hexstack::app::Options options;
    options.headless = options.fast = true;
    options.dataDir = dir.string();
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
        // Where to look on each kind of cell (cell-local x, z), and what is there.
        struct Look {
            PlatType type;
            engine::Vec3 local;
            engine::Color want;
            const char* what;
        } looks[] = {
            {PlatType::Lock, {0, 0, 0.44f}, engine::Color::FromRGBA8(0xE9B949FF), "a gold rim"},
            {PlatType::Ads, {0.2f, 0, 0.18f}, engine::Color::FromRGBA8(0xE5484DFF), "a red video badge"},
            {PlatType::WoodLock, {-0.32f, 0, 0.1f}, engine::Color::FromRGBA8(0xC98A4BFF), "planks"},
            {PlatType::IceLock, {0.25f, 0, 0.3f}, engine::Color(0.78f, 0.93f, 1.0f, 1), "ice"},
        };
        std::set<PlatType> seen;
        for (PlatformPiece* cell : level->board->platformPieces)
            for (const Look& l : looks) {
                if (cell->platType != l.type) continue;
                SCOPED_TRACE(testing::Message() << "cell " << cell->id << ": " << l.what);
                engine::Vec3 p = cell->object().LocalToWorld().TransformPoint(l.local + engine::Vec3{0, 0.05f, 0});
                engine::Vec3 sp = cam->WorldToScreenPoint(p);
                (void)s;
                EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(sp.x), static_cast<int>(sp.y)), l.want, 40));
                seen.insert(l.type);
            }
        EXPECT_EQ(seen.size(), 4u) << "level 20 has a score lock, an ad cell, wood and ice";
    }
    engine::Prefs::ResetForTests();
    engine::Paths::SetPersistentDataPath("");
    fs::remove_all(dir);
}

}  // namespace
