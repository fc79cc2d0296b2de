// One presented frame of a busy level at 540x960: the world's step, the draw-list build and the
// submission to SDL's software renderer (the slowest path a frame can take, and the one a
// screenshot takes). The scene is a full 37-cell board, every cell holding a stack of pieces with
// its count label, 30 pieces flying between cells, and a HUD canvas with text.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MeshRenderer3D.h"
#include "engine/TextMesh3D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/headless/OffscreenRenderer.h"

#include <filesystem>
#include <unistd.h>

#include "app/Headless.h"
#include "engine/Files.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "progress/GameData.h"
#include "progress/SaveFileFormat.h"
#include "shell/StageControl.h"

namespace {

using namespace engine;

constexpr float kCell = 1.0f, kPiece = 0.18f;

const Color kColors[6] = {Color::FromRGBA8(0xFF6B8BFF), Color::FromRGBA8(0xFFC94DFF), Color::FromRGBA8(0x5BD68AFF),
                          Color::FromRGBA8(0x5AB0FFFF), Color::FromRGBA8(0xB07CFFFF), Color::FromRGBA8(0xFF9F43FF)};

struct Scene {
    World world;
    std::vector<Vec3> cells;
};

void Build(Scene& s) {
    World& w = s.world;
    w.scenes().CreateEmpty("Bench");
    w.tweens().SetCapacity(1000);
    Object* camObj = w.Create("Main Camera");
    camObj->SetLocalPosition({0, 20, -20});
    camObj->SetLocalEulerAngles({45, 0, 0});
    auto* cam = camObj->Add<Camera>();
    cam->isMain = true;
    cam->orthographicSize = 12.75f;
    cam->backgroundGradient = true;  // as the level screen has it

    Object* board = w.Create("Board");
    board->SetLocalEulerAngles({0, 20, 0});  // turned, so the sort sees a rotated board
    auto tile = std::make_shared<const Mesh>(MakeHexTileMesh(kCell * 0.95f, false, Color::FromRGBA8(0xE8EEF7FF)));
    auto piece = std::make_shared<const Mesh>(MakeHexPrismMesh(kCell * 0.85f, kPiece * 0.9f, false));
    // Axial coordinates within radius 3: 37 cells.
    for (int q = -3; q <= 3; ++q)
        for (int r = std::max(-3, -q - 3); r <= std::min(3, -q + 3); ++r) {
            Vec3 p{kCell * std::sqrt(3.0f) * (q + r * 0.5f), 0, kCell * 1.5f * r};
            s.cells.push_back(p);
            Object* cell = w.Create("Cell", board);
            cell->SetLocalPosition(p);
            cell->Add<MeshRenderer3D>()->mesh = tile;
            int height = 3 + (q * 7 + r * 3 + 21) % 8;
            for (int k = 0; k < height; ++k) {
                Object* pc = w.Create("Piece", cell);
                pc->SetLocalPosition({0, kPiece * (k + 0.5f), 0});
                auto* m = pc->Add<MeshRenderer3D>();
                m->mesh = piece;
                m->color = kColors[(k / 3 + q + 3) % 6];
            }
            auto* label = w.Create("Count", cell)->Add<TextMesh3D>();
            label->text = std::to_string(height);
            label->offset = {0, kPiece * height + 0.4f, 0};
            label->outlineColor = Color(0, 0, 0, 0.6f);
        }
    // Pieces in flight between cells, forever.
    for (int i = 0; i < 30; ++i) {
        Object* pc = w.Create("Flying", board);
        Vec3 from = s.cells[static_cast<std::size_t>(i) % s.cells.size()];
        Vec3 to = s.cells[static_cast<std::size_t>(i * 7 + 3) % s.cells.size()];
        pc->SetLocalPosition(from + Vec3{0, 1.5f, 0});
        auto* m = pc->Add<MeshRenderer3D>();
        m->mesh = piece;
        m->color = kColors[i % 6];
        tween::MoveBezier(pc, from + Vec3{0, 3, 0}, to + Vec3{0, 3, 0}, to + Vec3{0, 1.5f, 0}, 0.6f + 0.01f * i, true)
            .SetLoops(-1, LoopType::Yoyo);
        tween::Rotate(pc, {180, 0, 0}, 0.6f, RotateMode::FastBeyond360).SetLoops(-1);
    }
    // A HUD: a top bar with a title and targets, a bottom tray.
    Object* hud = ui::MakeCanvas(w, "HUD", 10);
    ui::Image* bar = ui::MakePanel(hud, "TopBar", {0, 1}, {1, 1}, Color::FromRGBA8(0x1D2847CC), {0, 260}, {0, -130});
    bar->shape = ui::ImageShape::RoundedRect;
    bar->cornerRadius = 40;
    ui::MakeText(&bar->object(), "Title", "Level 12", 72, Color::White())->bold = true;
    for (int i = 0; i < 3; ++i) {
        ui::Image* t = ui::MakeImage(hud, "Target" + std::to_string(i), {200, 200}, {-300.0f + 300 * i, 600},
                                     Color::FromRGBA8(0xFDF6E3FF));
        t->shape = ui::ImageShape::RoundedRect;
        t->cornerRadius = 30;
        ui::MakeText(&t->object(), "Count", std::to_string(10 * i) + "/50", 44, Color::FromRGBA8(0x3B2F2FFF));
    }
    w.Step(1.0 / 60.0);
}

void BM_FrameFullBoardSoftware(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    Screen::SetSize(540, 960);
    std::string error;
    auto fonts = platform::TtfRasterizer::CreateDefault(&error);
    auto renderer = platform::OffscreenRenderer::Create(540, 960, &error);
    if (!fonts || !renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    Fonts::SetRasterizer(fonts);
    auto scene = std::make_unique<Scene>();
    Build(*scene);
    DrawList list;
    for (int i = 0; i < 5; ++i) {  // glyphs and textures settle
        scene->world.Step(1.0 / 60.0);
        Renderer::Build(scene->world, list);
        renderer->Render(list);
    }
    for (auto _ : state) {
        scene->world.Step(1.0 / 60.0);
        Renderer::Build(scene->world, list);
        renderer->Render(list);
    }
    state.counters["triangles"] = static_cast<double>(list.indices().size() / 3);
    state.counters["objects"] = static_cast<double>(scene->world.ObjectCount());
    scene.reset();
    Fonts::SetRasterizer(nullptr);
}
BENCHMARK(BM_FrameFullBoardSoftware)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame without the submit: what the game and the engine cost before drawing.
void BM_FrameFullBoardStepAndBuild(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    Screen::SetSize(540, 960);
    auto scene = std::make_unique<Scene>();
    Build(*scene);
    DrawList list;
    for (auto _ : state) {
        scene->world.Step(1.0 / 60.0);
        Renderer::Build(scene->world, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
}
BENCHMARK(BM_FrameFullBoardStepAndBuild)->Unit(benchmark::kMillisecond);

// The game itself on level 50 (37 cells, locks of every kind, the HUD), as a player sees it when the
// level has just opened: a headless host's frame (virtual clock, world step) plus the drawing.
void BM_FrameLevel50Software(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Error);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexstack-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    GameData data;
    data.LevelIndex = 49;
    Files::WriteAtomic((dir / "data.dat").string(), SaveFileFormat::Encode(data.ToJsonText()), false);
    hexstack::app::Options options;
    options.headless = options.fast = true;
    options.dataDir = dir.string();
    hexstack::app::ApplyCommonOptions(options);
    {
        hexstack::app::HeadlessHost host(options);
        host.RunSeconds(14);
        if (StageControl* stage = StageControl::Instance()) stage->StartGame();
        host.RunSeconds(4);
        std::string error;
        for (auto _ : state) {
            host.RunFrames(1);
            if (!host.platform().Render(host.world(), &error)) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
        state.counters["triangles"] = static_cast<double>(host.platform().drawList().indices().size() / 3);
    }
    Prefs::ResetForTests();
    Paths::SetPersistentDataPath("");
    fs::remove_all(dir);
}
BENCHMARK(BM_FrameLevel50Software)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
