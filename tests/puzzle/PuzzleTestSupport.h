// Support for the puzzle tests: temporary folders, a content folder made from the packaged content
// with fixtures laid over it, a level screen on a fresh world (with or without the player store),
// and scenarios for the simulator written as compact JSON.
#pragma once

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/sim/Sim.h"
#include "shell/MessageManager.h"
#include "shell/Scenes.h"

namespace puzzle_test {

namespace fs = std::filesystem;

inline const std::string kFixtures = std::string(HEXSTACK_FIXTURES_DIR) + "/puzzle";
inline const std::string kContent = std::string(HEXSTACK_SOURCE_DIR) + "/content";

using testing_support::ReadFile;
using testing_support::WriteFile;

using TempDir = testing_support::TempDir;

// The colour list and generator configuration of the packaged content, plus whatever a test adds.
inline void CopyConfig(const fs::path& to) {
    for (const char* name :
         {"Json/ColorData.json", "Json/GameConfig.json", "Json/DefaultChangeTitleColorNum.json"})
        WriteFile(to / name, ReadFile(fs::path(kContent) / name));
}

// The pieces of a tile, bottom first.
inline std::vector<int> Ids(const Tile* tile) {
    std::vector<int> ids;
    if (tile)
        for (const PiecePro* p : tile->piecePros) ids.push_back(p->id);
    return ids;
}

// Colour counts agree with the pieces, and every colour forms one contiguous group.
inline ::testing::AssertionResult StackIsSound(const Tile* tile) {
    std::map<int, int> counted;
    std::vector<int> ids = Ids(tile);
    for (int id : ids) ++counted[id];
    if (counted != tile->ColorIDs)
        return ::testing::AssertionFailure() << "colour counts do not match the pieces";
    std::vector<int> seen;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (i == 0 || ids[i] != ids[i - 1]) {
            if (std::find(seen.begin(), seen.end(), ids[i]) != seen.end())
                return ::testing::AssertionFailure() << "colour " << ids[i] << " forms two groups";
            seen.push_back(ids[i]);
        }
    return ::testing::AssertionSuccess();
}

// A level screen ("Game") on a fresh world with its own data folder. The store is created only
// when a test asks for it (after writing the save it wants).
class LevelScreenTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.path().string());
        engine::Prefs::ResetForTests();
        engine::Random::Seed(7);
        world = std::make_unique<engine::World>();
        world->tweens().SetCapacity(1000);
        MessageManager::Ensure(*world);
        RegisterScenes(*world);
    }
    void TearDown() override {
        world.reset();
        LevelControl::OverrideNextLevel(std::nullopt);
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        engine::Paths::SetContentPath("");
    }

    void WriteSave(const GameData& save) {
        ASSERT_TRUE(engine::Files::WriteAtomic((data.path() / DataControl::FileName).string(),
                                               SaveFileFormat::Encode(save.ToJsonText()), false));
    }
    DataControl* CreateStore() { return world->Create("DataControl")->Add<DataControl>(); }
    // Loads "Game" and runs until its components have first run (the level is built).
    void OpenLevelScreen() {
        world->scenes().Load("Game");
        Frames(2);
    }
    // Runs until the start sequence has ended and the stacks can be picked up.
    void RunUntilPlaying() {
        for (int i = 0; i < 600 && !(game() && game()->isGamePlaying && Offered()); ++i) Frames(1);
        Frames(30);  // the last slot's slide-in
    }
    bool Offered() const {
        LevelControl* l = level();
        return l && !l->IsWaitListEmpty();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    LevelControl* level() const { return world->FindObjectOfType<LevelControl>(); }
    GameController* game() const { return world->FindObjectOfType<GameController>(); }
    Board* board() const { return level() ? level()->board : nullptr; }
    PlatformPiece* Cell(int id) const { return board() ? board()->Cell(id) : nullptr; }

    TempDir data;
    std::unique_ptr<engine::World> world;
};

// A scenario from its JSON text, through the simulator's own reader.
inline SimScenario Scenario(const std::string& json) {
    std::string error;
    auto s = ParseSimScenario(json, &error);
    if (!s) ADD_FAILURE() << "scenario does not parse: " << error << "\n" << json;
    return s.value_or(SimScenario{});
}

// Events of one kind from a simulator log.
inline std::vector<nlohmann::ordered_json> EventsOf(const nlohmann::ordered_json& events,
                                                    const std::string& kind) {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : events)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

// A session on the scenario, started (a failed start is a test failure).
inline std::unique_ptr<SimSession> Started(const char* json) {
    auto session = std::make_unique<SimSession>(Scenario(json));
    std::string error;
    EXPECT_TRUE(session->Start(&error)) << error;
    return session;
}

}  // namespace puzzle_test
