// The level screen driven by a headless script: "drag slot:K cell:N", "tap cell:N" and "swipe"
// act through the real pointer dispatch; the dump shows the board, the waiting stacks and targets.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Headless.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/script/Script.h"
#include "puzzle/PuzzleTestSupport.h"

namespace {

using namespace puzzle_test;

class LevelScript : public ::testing::Test {
  protected:
    void SetUp() override {
        options.headless = true;
        options.fast = true;
        options.dataDir = data.path().string();
        options.seed = 5;
        engine::Prefs::ResetForTests();
        hexstack::app::ApplyCommonOptions(options);
        host = std::make_unique<hexstack::app::HeadlessHost>(options);
    }
    void TearDown() override {
        host.reset();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    int Run(const std::string& script) {
        err.str("");
        return engine::ScriptRunner::Run(*host, script, "test", err);
    }
    TempDir data;
    hexstack::app::Options options;
    std::unique_ptr<hexstack::app::HeadlessHost> host;
    std::ostringstream err;
};

TEST_F(LevelScript, ADraggedStackMergesAndClearsAndTheDumpShowsIt) {
    // A new player goes straight into level 1: four of colour 0 next to six of colour 0 on cell 11.
    const char* script = R"(wait 12
expect scenes.active Game
expect level.number 1
expect level.playing true
expect board.cells[1].pieces [1,1,1,1,1]
expect board.cells[11].headCount 6
expect waiting[0].pieces [0,0,0,0]
expect waiting[0].offered true
tap cell:3
drag slot:1 cell:7
wait 4
expect waiting[0].offered false
expect board.cells[7].pieces []
expect board.cells[11].pieces []
expect targets.score 10
expect targets.list[0].remaining 20
expect board.quiet true
)";
    EXPECT_EQ(Run(script), 0) << err.str();
}

TEST_F(LevelScript, ASwipeInThePlayBandTurnsTheBoardAndOneBelowItDoesNot) {
    // The lesson's drop first: the board does not turn while the level-1 hand is up.
    const char* script = R"(wait 12
drag slot:1 cell:7
wait 3
swipe 0.1 0.95 0.9 0.95 0.3
wait 0.5
expect level.angle 0
swipe 0.1 0.3 0.9 0.3 0.3
wait 0.5
expect level.angle 60
)";
    EXPECT_EQ(Run(script), 0) << err.str();
}

TEST_F(LevelScript, AnUnknownCellOrAnEmptySlotIsABadArgument) {
    EXPECT_EQ(Run("wait 12\ntap cell:99\n"), 2);
    EXPECT_NE(err.str().find("no cell 99"), std::string::npos) << err.str();
    EXPECT_EQ(Run("drag slot:4 cell:1\n"), 2);
    EXPECT_NE(err.str().find("1, 2 or 3"), std::string::npos) << err.str();
}

}  // namespace
