// One presented frame of the story screen at 540x960 on SDL's software renderer: the home scene in
// repair mode with the whole first chapter on screen (the room and its eight items, their markers,
// the reward track), the build button held and hammers flying into the current item every 0.1 s.
// The item's progress is put back each frame so the flow never ends in an unlock.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Headless.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "shell/UICanvas.h"
#include "story/repair/BuildButton.h"
#include "story/repair/Repair.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryLoad.h"
#include "story/screen/StoryScreen.h"
#include "ui/BackKeyHandler.h"

namespace {

using namespace engine;

class StoryHome {
  public:
    StoryHome() {
        Log::SetEchoLevel(LogLevel::Error);
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("hexstack-bench-story-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        GameData data;
        data.LevelIndex = 10;
        data.resources = {{"c_5", 1000000}};
        data.storyData.doneIntro = data.storyData.doneIntroBeginGameplay = true;
        Files::WriteAtomic((dir_ / "data.dat").string(), SaveFileFormat::Encode(data.ToJsonText()), false);
        hexstack::app::Options options;
        options.headless = options.fast = true;
        options.dataDir = dir_.string();
        options.seed = 7;
        hexstack::app::ApplyCommonOptions(options);
        host_ = std::make_unique<hexstack::app::HeadlessHost>(options);
        host_->RunSeconds(15);
        // The first visit's hammer tip.
        while (Popup* p = BackKeyHandler::TopPopup(host_->world())) {
            p->Hide();
            host_->RunSeconds(0.5);
        }
        screen_ = StoryScreen::Instance();
        if (screen_ && screen_->buildButton) screen_->buildButton->Press();
    }
    ~StoryHome() {
        host_.reset();
        Prefs::ResetForTests();
        Paths::SetPersistentDataPath("");
        std::filesystem::remove_all(dir_);
    }
    bool ready() const { return screen_ && screen_->repairMode() && Chapter() && Chapter()->IsRepairing; }
    RepairController* Chapter() const { return screen_ ? screen_->loader->GetCurrentStory() : nullptr; }
    StoryScreen* screen() const { return screen_; }
    bool Frame(std::string* error) {
        // Keep the flow steady: the item never gets paid, the flow never grows past a few a frame.
        if (Repair* item = Chapter()->IsRepairing) {
            item->speedIncreaseRate = std::min(item->speedIncreaseRate, 3.0f);
            if (DataControl* store = DataControl::Instance()) store->gameData.storyData.repairProgress[0] = 0;
        }
        host_->RunFrames(1);
        return host_->platform().Render(host_->world(), error);
    }
    hexstack::app::HeadlessHost& host() { return *host_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<hexstack::app::HeadlessHost> host_;
    StoryScreen* screen_ = nullptr;
};

void BM_FrameStoryChapterWithHammerFlights(benchmark::State& state) {
    StoryHome home;
    if (!home.ready()) {
        state.SkipWithError("the story screen did not open in repair mode");
        return;
    }
    std::string error;
    for (int i = 0; i < 30; ++i) home.Frame(&error);  // the flights get going
    int started = home.screen()->flightsStarted();
    for (auto _ : state) {
        if (!home.Frame(&error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["triangles"] = static_cast<double>(home.host().platform().drawList().indices().size() / 3);
    state.counters["flights_in_air"] = home.screen()->flightsInAir();
    state.counters["flights_per_frame"] = static_cast<double>(home.screen()->flightsStarted() - started) /
                                          static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameStoryChapterWithHammerFlights)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
