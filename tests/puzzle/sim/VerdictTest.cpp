// The verdict of a level whose clears land on a full board or meet the last targets, played through
// `hexstack sim` (the command's own entry point, a scenario file in, JSON out): a clear that meets
// the goal wins, a clear that frees a cell plays on, a clear that meets nothing loses; one clear (or
// two pending together) meeting every target finishes early; `result` and the end event agree.
#include <gtest/gtest.h>

#include <sstream>

#include "puzzle/PuzzleTestSupport.h"

namespace {

using namespace puzzle_test;
using Json = nlohmann::json;

struct VerdictCase {
    const char* name;
    const char* scenario;
    const char* result;  // "won", "lost" or "playing"
    int score;
    std::vector<int> progress;             // per target, in order
    std::vector<std::vector<int>> cells;   // pieces per cell, bottom to top, at the end
    std::vector<std::string> openCells;    // "2": cell 2 is open at the end
    std::vector<std::string> noTransfers;  // "1>2": no transfer from cell 1 to cell 2 was made
    int clears;
};

void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, IsTheOneTheRoundsClearsEarn) {
    const VerdictCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir.path() / "scenario.json";
    WriteFile(file, c.scenario);
    std::ostringstream out, err;
    ASSERT_EQ(RunSim(file.string(), out, err), 0) << err.str();
    const Json run = Json::parse(out.str());

    EXPECT_EQ(run["result"], c.result);
    EXPECT_EQ(run["score"], c.score);
    std::vector<int> progress;
    for (const auto& t : run["targets"]) progress.push_back(t["progress"]);
    EXPECT_EQ(progress, c.progress);
    std::vector<std::vector<int>> cells;
    for (const auto& cell : run["cells"]) cells.push_back(cell["pieces"]);
    EXPECT_EQ(cells, c.cells);
    for (const std::string& id : c.openCells) EXPECT_EQ(run["cells"][std::stoi(id)]["type"], "Open") << id;

    // One end event at most, saying what `result` says.
    std::vector<std::string> ends;
    int clears = 0;
    for (const auto& e : run["events"]) {
        if (e["event"] == "end") ends.push_back(e["result"]);
        if (e["event"] == "clear") ++clears;
        if (e["event"] != "transfer") continue;
        const std::string made =
            std::to_string(e["from"].get<int>()) + ">" + std::to_string(e["to"].get<int>());
        for (const std::string& t : c.noTransfers)
            EXPECT_NE(made, t) << "a transfer was made after the early finish";
    }
    if (std::string(c.result) == "playing")
        EXPECT_TRUE(ends.empty());
    else
        EXPECT_EQ(ends, std::vector<std::string>{c.result});
    EXPECT_EQ(clears, c.clears);
}

INSTANTIATE_TEST_SUITE_P(
    Sim, Verdict,
    ::testing::Values(
        // Six pour onto four on the only free cell, ten clear and the score reaches 10 of 10: the
        // board is full, but the clear's win check comes first.
        VerdictCase{
            "AClearMeetingTheLastTargetOnAFullBoardWins",
            R"({"board": {"cells": [{"pieces": [0, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]}]},
                        "targets": [{"target": "Score", "goalScore": 10}], "stacks": ["2 1 1 1 1"],
                        "moves": [{"stack": 1, "cell": 1}]})",
            "won",
            10,
            {10},
            {{}, {}},
            {},
            {},
            1},
        // The same with a goal of 100: nothing is met, nothing frees a cell.
        VerdictCase{
            "AClearMeetingNothingOnAFullBoardLoses",
            R"({"board": {"cells": [{"pieces": [0, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]}]},
                        "targets": [{"target": "Score", "goalScore": 100}], "stacks": ["2 1 1 1 1"],
                        "moves": [{"stack": 1, "cell": 1}]})",
            "lost",
            10,
            {10},
            {{0}, {2}},
            {},
            {},
            1},
        // The score of 10 passes the lock of 5 at the clear's win check: the freed cell plays on.
        VerdictCase{
            "AClearOpeningAScoreLockOnAFullBoardPlaysOn",
            R"({"board": {"cells": [{"pieces": [0, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]},
                        {"type": "Lock", "lockNumber": 5, "neighbors": []}]},
                        "targets": [{"target": "Score", "goalScore": 100}], "stacks": ["2 1 1 1 1"],
                        "moves": [{"stack": 1, "cell": 1}]})",
            "playing",
            10,
            {10},
            {{0}, {2}, {}},
            {"2"},
            {},
            1},
        // The score lock is the last target: opening it wins.
        VerdictCase{
            "AClearWhoseScoreLockMeetsTheLastTargetOnAFullBoardWins",
            R"({"board": {"cells": [{"pieces": [0, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]},
                        {"type": "Lock", "lockNumber": 5, "neighbors": []}]},
                        "targets": [{"target": "Score", "goalScore": 10}, {"target": "OpenLocker", "goalScore": 1}],
                        "stacks": ["2 1 1 1 1"], "moves": [{"stack": 1, "cell": 1}]})",
            "won",
            10,
            {10, 1},
            {{}, {}, {}},
            {"2"},
            {},
            1},
        // The clear beside the plank opens the wood lock.
        VerdictCase{
            "AClearOpeningAWoodLockOnAFullBoardPlaysOn",
            R"({"board": {"cells": [{"pieces": [0, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0, 2]},
                        {"type": "WoodLock", "lockNumber": 1, "neighbors": [1]}]},
                        "targets": [{"target": "Score", "goalScore": 100}], "stacks": ["2 1 1 1 1"],
                        "moves": [{"stack": 1, "cell": 1}]})",
            "playing",
            10,
            {10},
            {{0}, {2}, {}},
            {"2"},
            {},
            1},
        // The clear uncovers a 3 that takes the two 3s of cell 0, which empties.
        VerdictCase{
            "AClearUncoveringAMergeOnAFullBoardPlaysOn",
            R"({"board": {"cells": [{"pieces": [3, 3, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]}]},
                        "targets": [{"target": "Score", "goalScore": 100}], "stacks": ["3 1 1 1 1"],
                        "moves": [{"stack": 1, "cell": 1}]})",
            "playing",
            10,
            {10},
            {{}, {3, 3, 3}},
            {},
            {},
            1},
        // Ten of colour 1 on cell 0 meet the score and the collect target at once: the transfer of
        // the 0s from cell 1 onto cell 2, queued behind, is dropped, so no second clear pays twice.
        VerdictCase{
            "OneClearMeetingTheScoreAndTheCollectTargetFinishesEarly",
            R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1, 0, 0, 0], "neighbors": [1, 3]}, {"neighbors": [0, 2]},
                        {"pieces": [0, 0, 0, 0, 0], "neighbors": [1]}, {"pieces": [1, 1, 1, 1], "neighbors": [0]}]},
                        "targets": [{"target": "Score", "goalScore": 10},
                                    {"target": "CollectColor", "goalScore": 10, "additionalRequirement": 1}],
                        "stacks": ["2 0 0"], "moves": [{"stack": 1, "cell": 1}]})",
            "won",
            10,
            {10, 10},
            {{}, {}, {}, {}},
            {},
            {"1>2"},
            1},
        // Ten of colour 1 on cell 0, then ten of colour 0 on cell 2: together they meet the score of
        // 20 and the collect target, so the 0s of cell 4 do not pour after them.
        VerdictCase{
            "AnEarlyFinishSumsTwoPendingClears",
            R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1, 0, 0, 0], "neighbors": [1, 3]}, {"neighbors": [0, 2]},
                        {"pieces": [0, 0, 0, 0, 0], "neighbors": [1, 4]}, {"pieces": [1, 1, 1, 1], "neighbors": [0]},
                        {"pieces": [2, 0, 0], "neighbors": [2]}]},
                        "targets": [{"target": "Score", "goalScore": 20},
                                    {"target": "CollectColor", "goalScore": 10, "additionalRequirement": 1}],
                        "stacks": ["2 0 0"], "moves": [{"stack": 1, "cell": 1}]})",
            "won",
            20,
            {20, 10},
            {{}, {}, {}, {}, {}},
            {},
            {"4>2"},
            2},
        // A collect target the pending clear does not meet keeps the transfers going: both clears
        // are made and the level is still on.
        VerdictCase{
            "AnOpenCollectTargetOfAnotherColourKeepsTheTransfersGoing",
            R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1, 0, 0, 0], "neighbors": [1, 3]}, {"neighbors": [0, 2]},
                        {"pieces": [0, 0, 0, 0, 0], "neighbors": [1]}, {"pieces": [1, 1, 1, 1], "neighbors": [0]}]},
                        "targets": [{"target": "Score", "goalScore": 10},
                                    {"target": "CollectColor", "goalScore": 30, "additionalRequirement": 0}],
                        "stacks": ["2 0 0"], "moves": [{"stack": 1, "cell": 1}]})",
            "playing",
            20,
            {20, 10},
            {{}, {2}, {}, {}},
            {},
            {},
            2}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

}  // namespace
