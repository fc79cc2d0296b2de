// One presented frame at 540x960: the world's step, the draw-list build and the submission to
// SDL's software renderer (the slowest path a frame can take, and the one a screenshot takes).
// Scenes: a made-up full 37-cell board (every cell holding a stack of pieces with its count label,
// 30 pieces flying between cells, a HUD canvas with text), and the game's own level 50 screen, just
// opened and late in a game with about 30 pieces in flight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/headless/OffscreenRenderer.h"

#include <unistd.h>
#include <filesystem>

#include "app/Headless.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/look/BoardLook.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

namespace {

using namespace engine;

constexpr float kCell = 1.0f, kPiece = 0.18f;

const Color kColors[6] = {Color::FromRGBA8(0xFF6B8BFF), Color::FromRGBA8(0xFFC94DFF),
                          Color::FromRGBA8(0x5BD68AFF), Color::FromRGBA8(0x5AB0FFFF),
                          Color::FromRGBA8(0xB07CFFFF), Color::FromRGBA8(0xFF9F43FF)};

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
    auto tile =
        std::make_shared<const Mesh>(MakeHexTileMesh(kCell * 0.95f, false, Color::FromRGBA8(0xE8EEF7FF)));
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
        tween::MoveBezier(pc, from + Vec3{0, 3, 0}, to + Vec3{0, 3, 0}, to + Vec3{0, 1.5f, 0},
                          0.6f + 0.01f * i, true)
            .SetLoops(-1, LoopType::Yoyo);
        tween::Rotate(pc, {180, 0, 0}, 0.6f, RotateMode::FastBeyond360).SetLoops(-1);
    }
    // A HUD: a top bar with a title and targets, a bottom tray.
    Object* hud = ui::MakeCanvas(w, "HUD", 10);
    ui::Image* bar =
        ui::MakePanel(hud, "TopBar", {0, 1}, {1, 1}, Color::FromRGBA8(0x1D2847CC), {0, 260}, {0, -130});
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
BENCHMARK(BM_FrameFullBoardSoftware)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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

// Level 50 (37 cells, locks of every kind, the HUD) on a headless host with its virtual clock,
// opened and started as a player would; the data folder is a temporary one.
class Level50 {
  public:
    Level50() {
        Log::SetEchoLevel(LogLevel::Error);
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("hexstack-bench-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        GameData data;
        data.LevelIndex = 49;
        Files::WriteAtomic((dir_ / "data.dat").string(), SaveFileFormat::Encode(data.ToJsonText()), false);
        hexstack::app::Options options;
        options.headless = options.fast = true;
        options.dataDir = dir_.string();
        options.seed = 7;  // the same waiting stacks every run
        hexstack::app::ApplyCommonOptions(options);
        host_ = std::make_unique<hexstack::app::HeadlessHost>(options);
        host_->RunSeconds(14);
        if (StageControl* stage = StageControl::Instance()) stage->StartGame();
        host_->RunSeconds(4);
    }
    ~Level50() {
        host_.reset();
        Prefs::ResetForTests();
        Paths::SetPersistentDataPath("");
        std::filesystem::remove_all(dir_);
    }
    hexstack::app::HeadlessHost& host() { return *host_; }
    // One presented frame: the host's frame (clock, world step), then the drawing.
    bool Frame(std::string* error) {
        host_->RunFrames(1);
        return host_->platform().Render(host_->world(), error);
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<hexstack::app::HeadlessHost> host_;
};

// As a player sees level 50 when it has just opened: an empty board.
void BM_FrameLevel50Software(benchmark::State& state) {
    Level50 level;
    std::string error;
    for (auto _ : state) {
        if (!level.Frame(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["triangles"] =
        static_cast<double>(level.host().platform().drawList().indices().size() / 3);
}
BENCHMARK(BM_FrameLevel50Software)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Level 50 late in a game: every open cell holds a stack of 3 to 14 pieces in two or three colour
// groups (no two neighbours share a top colour, so nothing merges by itself), the seven closed
// cells show their obstacles, and about 30 pieces are in the air. The flights are the board's own
// transfers (Board::Move: the flight, the flip, the landing tick): eight pairs of cells with the
// same top colour pass 8 pieces back and forth, a pair every 0.1 s. In play the board runs one
// transfer at a time; here eight overlap, so that about 30 pieces are in the air at once.
class FullBoardInFlight {
  public:
    static constexpr int kPairs = 8, kAmount = 8;
    static constexpr double kPeriod = 0.8;  // seconds between two transfers of one pair

    explicit FullBoardInFlight(Level50& level) : level_(level) {
        GameController* game = GameController::Instance();
        board_ = game ? game->board : nullptr;
        if (!board_) return;
        std::vector<PlatformPiece*> open;
        for (PlatformPiece* c : board_->platformPieces)
            if (c->platType == PlatType::Open && c->tile) open.push_back(c);
        // Top colours: the lowest colour no earlier neighbour has (board order runs by rows, so at
        // most three neighbours come earlier and colours 0-3 are enough).
        std::map<PlatformPiece*, int> top;
        for (PlatformPiece* c : open) {
            int k = 0;
            auto taken = [&](int colour) {
                for (PlatformPiece* n : c->neighbor)
                    if (auto it = top.find(n); it != top.end() && it->second == colour) return true;
                return false;
            };
            while (taken(k)) ++k;
            top[c] = k;
        }
        // Pairs: two cells with the same top colour that are not neighbours.
        std::vector<PlatformPiece*> free = open;
        while (static_cast<int>(pairs_.size()) < kPairs && !free.empty()) {
            PlatformPiece* a = free.front();
            free.erase(free.begin());
            for (auto it = free.begin(); it != free.end(); ++it) {
                PlatformPiece* b = *it;
                bool adjacent = std::find(a->neighbor.begin(), a->neighbor.end(), b) != a->neighbor.end();
                if (top[b] == top[a] && !adjacent) {
                    pairs_.push_back({a, b});
                    free.erase(it);
                    break;
                }
            }
        }
        auto inPair = [&](PlatformPiece* c) {
            for (const Pair& p : pairs_)
                if (p.from == c || p.to == c) return true;
            return false;
        };
        // Stacks: one or two lower groups in colours 4-6, then the top group. A pair's source has
        // 9 on top and its destination 1, so every transfer of 8 leaves the top colours as they were
        // and no group ever reaches the clearing size.
        int n = 0;
        for (PlatformPiece* c : open) {
            int k = top[c];
            int lower = 2 + n % 4, middle = n % 3 == 0 ? 0 : 1 + n % 3;
            int head = 1 + (n * 2) % 5;
            for (const Pair& p : pairs_) {
                if (p.from == c) head = kAmount + 1;
                if (p.to == c) head = 1;
            }
            if (inPair(c)) middle = 0;
            c->slots.assign(static_cast<std::size_t>(lower), 4 + n % 3);
            c->slots.insert(c->slots.end(), static_cast<std::size_t>(middle), 4 + (n + 1) % 3);
            c->slots.insert(c->slots.end(), static_cast<std::size_t>(head), k);
            c->LoadData();
            c->tile->ClearColorIDs();
            c->tile->UpdateColorIDs();
            c->UpdateCountText();
            ++n;
        }
        stacks_ = n;
        for (int i = 0; i < static_cast<int>(pairs_.size()); ++i) pairs_[i].next = Time::time() + 0.1 * i;
    }

    bool ok() const { return board_ && static_cast<int>(pairs_.size()) == kPairs; }
    int stacks() const { return stacks_; }

    // Starts the transfers that are due; then one presented frame.
    bool Frame(std::string* error) {
        double now = Time::time();
        for (Pair& p : pairs_) {
            if (now < p.next) continue;
            board_->PushInMovingStack(MovingPiece{p.from, p.to, kAmount});
            board_->StartRoutine(board_->Move());
            std::swap(p.from, p.to);
            p.next += kPeriod;
        }
        return level_.Frame(error);
    }

    int InFlight() const {
        int n = 0;
        for (const Pair& p : pairs_)
            for (PlatformPiece* c : {p.from, p.to})
                for (PiecePro* piece : c->tile->piecePros)
                    if (tween::Manager().IsTweeningTarget(&piece->object())) ++n;
        return n;
    }
    bool Playing() const {
        GameController* game = GameController::Instance();
        return game && game->isGamePlaying;
    }

  private:
    struct Pair {
        PlatformPiece* from;
        PlatformPiece* to;
        double next = 0;
    };
    Level50& level_;
    Board* board_ = nullptr;
    std::vector<Pair> pairs_;
    int stacks_ = 0;
};

void BM_FrameLevel50FullBoardInFlight(benchmark::State& state) {
    Level50 level;
    FullBoardInFlight scene(level);
    if (!scene.ok()) {
        state.SkipWithError("level 50 has no board to fill");
        return;
    }
    std::string error;
    for (int i = 0; i < 90; ++i) scene.Frame(&error);  // the air fills up
    long long frames = 0, inFlight = 0;
    int fewest = 1 << 30;
    for (auto _ : state) {
        if (!scene.Frame(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        int n = scene.InFlight();
        inFlight += n;
        fewest = std::min(fewest, n);
        ++frames;
        state.ResumeTiming();
        if (!scene.Playing()) {
            state.SkipWithError("the level ended during the benchmark");
            break;
        }
    }
    if (const char* shot = std::getenv("TMP_SHOT"))
        level.host().platform().Screenshot(level.host().world(), shot, &error);
    state.counters["in_flight"] = frames ? static_cast<double>(inFlight) / static_cast<double>(frames) : 0;
    state.counters["in_flight_min"] = fewest;
    state.counters["stacks"] = scene.stacks();
    state.counters["triangles"] =
        static_cast<double>(level.host().platform().drawList().indices().size() / 3);
}
BENCHMARK(BM_FrameLevel50FullBoardInFlight)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same full board with the clears' effects on top: every quarter second three stacks throw
// their burst of chips in their top colour and the HUD flashes, as a cascade of clears would, so
// about 70 chips are in the air besides the ~30 flying pieces.
void BM_FrameLevel50FullBoardClearBursts(benchmark::State& state) {
    Level50 level;
    FullBoardInFlight scene(level);
    GameController* game = GameController::Instance();
    UIController* ui = UIController::Instance();
    GameplayUI* hud = ui ? ui->gameplayUI.get() : nullptr;
    if (!scene.ok() || !game || !game->board || !hud) {
        state.SkipWithError("level 50 has no board or HUD");
        return;
    }
    std::vector<PlatformPiece*> cells;
    for (PlatformPiece* c : game->board->platformPieces)
        if (c->breakPieceParticle && c->IsHavePiece()) cells.push_back(c);
    std::string error;
    for (int i = 0; i < 90; ++i) scene.Frame(&error);
    long long frames = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        if (frames % 15 == 0 && !cells.empty()) {
            for (int k = 0; k < 3; ++k, ++next) {
                PlatformPiece* c = cells[next % cells.size()];
                c->breakPieceParticle->settings.colors =
                    BoardLook::ClearBurst(game->MainColorOf(c->GetHeadID()));
                c->breakPieceParticle->Play();
            }
            hud->Pulse();
        }
        if (!scene.Frame(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        ++frames;
    }
    state.counters["triangles"] =
        static_cast<double>(level.host().platform().drawList().indices().size() / 3);
}
BENCHMARK(BM_FrameLevel50FullBoardClearBursts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
