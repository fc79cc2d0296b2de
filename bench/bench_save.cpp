// One save of a typical player record: the JSON text, the binary string record around it, the
// previous save turned into the second generation, the atomic replace of "data.dat" and its
// checksum file (no fsync; saves are synced on pause and quit). Saves happen on
// nearly every resource change, so this should stay well under a frame's budget.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"

namespace {

// Mid-game: every resource key, an unfinished level on a 37-cell board, a chapter in progress and a
// full weekly set.
void FillTypicalRecord(GameData& d) {
    d.LevelIndex = 23;
    for (const char* key : {"c_3", "c_2", "c_1", "c_5", "b_1", "b_2", "b_3", "c_4"}) d.SetResource(key, 37);
    d.LevelData.level = 24;
    d.LevelData.condition = {{LevelTarget::Score, 180, -1}, {LevelTarget::CollectColor, 30, 4}};
    d.LevelData.currentConditionPoint = {96, 12};
    for (int cell = 0; cell < 37; ++cell) d.LevelData.platInfo.push_back(cell % 3 ? "1 1 4 4 4 6 " : "");
    d.LevelData.pieces = {"1 2 2 5", "2 3 3", "3 6"};
    d.LevelData.locker = {"5_40", "12_3", "30_2"};
    d.LevelData.unlockedPlatform = {7, 19};
    d.LevelData.numRevive = 2;
    d.tutorialData.completedTutorials = {1, 2, 3, 4, 6};
    d.storyData.indexCurrentStory = 2;
    d.storyData.doneRepairs.assign(12, true);
    d.storyData.repairProgress.assign(12, 45);
    d.storyData.doneStories.assign(10, DoneStory{});
    d.lastUseHeartTime = "2024-05-17 08:12:40";
    d.lastAddInfiniteHeartTime = "2024-05-16 19:00:00";
    for (int i = 0; i < 7; ++i)
        d.weeklyQuestData.tasks.push_back({static_cast<WeeklyTarget>(i + 3 > 9 ? 9 : i + 3), 20 + i, 10 + i});
    d.weeklyQuestData.process = {3, 20, 0, 5, 1, 7, 2};
    d.LoseLevelData = {24, 1};
}

void BM_SaveTypicalRecord(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    std::string dir = (std::filesystem::temp_directory_path() / "hexstack-bench-save-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    engine::Paths::SetPersistentDataPath(dir);
    {
        engine::World world;
        world.scenes().CreateEmpty("Bench");
        MessageManager::Ensure(world);
        DataControl* store = world.Create("DataControl")->Add<DataControl>();
        FillTypicalRecord(store->gameData);
        store->SaveData();
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store->FilePath()));
        for (auto _ : state) store->SaveData();
        if (store->LastSaveFailed()) state.SkipWithError("a save failed");
    }
    engine::Paths::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveTypicalRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
