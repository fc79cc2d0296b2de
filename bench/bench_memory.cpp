// Peak memory while a level is played, every frame drawn: the game starts on the headless host
// (virtual clock, SDL's software renderer at 540x960), opens level 50 (37 cells, every kind of
// lock, the HUD) and plays it stack by stack through the pointer, as the script's drag does, onto
// the first free cell until the board is full and the level is lost, then stays on the end screen
// for a few seconds. The counters are the process's peak resident set as the kernel keeps it
// (VmHWM in /proc/self/status) and getrusage's ru_maxrss, both in MB. This binary holds nothing
// else, so the peak is the game's.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Headless.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/script/Script.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "shell/StageControl.h"

namespace {

// The kernel's peak resident set of this process, in kB (0 when /proc is not there).
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream in(line.substr(6));
            long kb = 0;
            in >> kb;
            return kb;
        }
    return 0;
}

// A headless host that draws every frame, as a window does.
class DrawingHost : public hexstack::app::HeadlessHost {
  public:
    using HeadlessHost::HeadlessHost;
    void RunFrames(int frames) override {
        for (int i = 0; i < frames; ++i) {
            HeadlessHost::RunFrames(1);
            std::string error;
            if (!platform().Render(world(), &error)) failed = error;
            ++drawn;
        }
    }
    long long drawn = 0;
    std::string failed;
};

PlatformPiece* FreeCell() {
    GameController* game = GameController::Instance();
    if (!game || !game->board) return nullptr;
    for (PlatformPiece* c : game->board->platformPieces)
        if (c->IsAllowToPlace()) return c;
    return nullptr;
}

void BM_PeakMemoryPlayingLevel50(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("hexstack-bench-memory-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    GameData data;
    data.LevelIndex = 49;
    engine::Files::WriteAtomic((dir / "data.dat").string(), SaveFileFormat::Encode(data.ToJsonText()), false);
    hexstack::app::Options options;
    options.headless = options.fast = true;
    options.dataDir = dir.string();
    options.seed = 7;
    hexstack::app::ApplyCommonOptions(options);
    int placed = 0;
    bool ended = false;
    long long frames = 0;
    for (auto _ : state) {
        DrawingHost host(options);
        host.RunSeconds(14);
        if (StageControl* stage = StageControl::Instance()) stage->StartGame();
        host.RunSeconds(4);
        std::ostringstream quiet;
        for (int tries = 0; tries < 200; ++tries) {
            GameController* game = GameController::Instance();
            if (!game || !game->isGamePlaying) break;
            PlatformPiece* cell = FreeCell();
            if (!cell) {
                host.RunSeconds(1);
                continue;
            }
            bool dropped = false;
            for (int slot = 1; slot <= 3 && !dropped; ++slot) {
                std::string drag =
                    "drag slot:" + std::to_string(slot) + " cell:" + std::to_string(cell->id) + " 0.3\n";
                dropped = engine::ScriptRunner::Run(host, drag, "bench", quiet) == 0;
            }
            if (dropped) ++placed;
            host.RunSeconds(1.5);  // transfers and clears play out
        }
        GameController* game = GameController::Instance();
        ended = game && !game->isGamePlaying;
        host.RunSeconds(5);  // the end screen
        frames = host.drawn;
        if (!host.failed.empty()) state.SkipWithError(host.failed.c_str());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKb()) / 1024.0;
    state.counters["maxrss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["stacks_placed"] = placed;
    state.counters["level_ended"] = ended ? 1 : 0;
    state.counters["frames_drawn"] = static_cast<double>(frames);
    engine::Prefs::ResetForTests();
    engine::Paths::SetPersistentDataPath("");
    fs::remove_all(dir);
}
BENCHMARK(BM_PeakMemoryPlayingLevel50)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
