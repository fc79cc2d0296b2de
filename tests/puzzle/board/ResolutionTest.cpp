// Placement and merge resolution, played through the simulator's own path: a scenario is read by
// the simulator's reader and played on the real level screen; the event log is compared line by
// line.
#include <gtest/gtest.h>

#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/sim/Sim.h"

namespace {

using namespace puzzle_test;
using Json = nlohmann::ordered_json;

// "place 1@3" (stack 1 on cell 3), "transfer 1>0 x2", "dropped 1>0 x2", "clear 0 c1 x10",
// "end won"; the log up to the end of the level.
std::vector<std::string> Lines(const Json& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        const std::string kind = e["event"];
        // Event kinds without a branch here, such as "hammer", fall through and add no line, so a
        // case states only placements, transfers, drops, clears and the end.
        if (kind == "place")
            out.push_back("place " + std::to_string(e["stack"].get<int>()) + "@" +
                          std::to_string(e["cell"].get<int>()));
        else if (kind == "transfer" || kind == "dropped")
            out.push_back(kind + " " + std::to_string(e["from"].get<int>()) + ">" +
                          std::to_string(e["to"].get<int>()) + " x" + std::to_string(e["amount"].get<int>()));
        else if (kind == "clear")
            out.push_back("clear " + std::to_string(e["cell"].get<int>()) + " c" +
                          std::to_string(e["color"].get<int>()) + " x" +
                          std::to_string(e["amount"].get<int>()));
        else if (kind == "end") {
            // Nothing after the end event reaches the result. A test that cares about later events
            // has to read the full event list, as AMatchMadeAfterTheFinishDoesNotPour does when it
            // counts transfers.
            out.push_back("end " + e["result"].get<std::string>());
            break;
        }
    }
    return out;
}

// One row of the table: a scenario with the exact log, result and score it must give. The order of
// the fields matters, because the cases below are written as plain positional lists.
struct Case {
    const char* name;
    // Cells are numbered from 0 in the order they are listed, stacks from 1, and pieces run from
    // bottom to top. So [1, 2, 2, 2, 2, 2, 2] shows six 2s lying on one 1, and "stack": 1 is the
    // first entry of "stacks".
    const char* scenario;
    std::vector<std::string> log;
    const char* result;
    int score;
    int clearPhases;  // -1: not checked
    // The number of settle checks the board must have started. As with clearPhases, a negative
    // value turns the comparison off.
    int settleChecks;
};

class Resolution : public ::testing::TestWithParam<Case> {};

// Apply returns with the board settled, which is why the log, the result and the score can be read
// straight after the last move.
TEST_P(Resolution, PlaysAsTheRulesSay) {
    const Case& c = GetParam();
    SimScenario scenario = Scenario(c.scenario);
    // The moves are copied out first, because the next line moves the scenario into the session
    // and its own list can no longer be relied on.
    std::vector<SimMove> moves = scenario.moves;
    SimSession session(std::move(scenario));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    for (const SimMove& m : moves) ASSERT_TRUE(session.Apply(m, &error)) << error;
    // The whole vector is compared, so the order counts and one extra transfer or dropped line
    // fails the case. This is how a row that expects just "place 1@1" proves that no piece moved.
    EXPECT_EQ(Lines(session.Events()), c.log);
    EXPECT_EQ(session.Result(), c.result);
    EXPECT_EQ(session.game()->GetCurrentScore(), c.score);
    // The two counts tell how many rounds the board went through. A placement that matches nothing
    // expects 1 of each, while the row with the stale transfers expects 2 of each.
    if (c.clearPhases >= 0) {
        EXPECT_EQ(session.board()->ClearPhases(), c.clearPhases);
    }
    if (c.settleChecks >= 0) {
        EXPECT_EQ(session.board()->SettleChecksStarted(), c.settleChecks);
    }
}

// In the row lost after its last transfer, the four dropped 1s take cell 0's six, 4 + 6 = 10
// clear, and [3] is left beside [2, 3, 3]. Cell 0 has more colours, so it gives its two 3s but
// keeps the 2: both cells stay filled and the level is lost. The row before it has no 2 at the
// bottom, so the same transfer empties cell 0 and play goes on. A row's name becomes its test's
// name, so it has to be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Board, Resolution,
    ::testing::Values(
        Case{
            "NoMatchingNeighbourMovesNothingAndChecksOnce",
            R"({"board": {"cells": [{"pieces": [0, 0], "neighbors": [1]}, {"neighbors": [0, 2]}, {"neighbors": [1]}]},
                 "stacks": ["1 1"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1"},
            "playing",
            0,
            1,
            1},
        Case{
            "TopsOfSixAndFourMergeIntoTenAndClearAfterTheTransfers",
            R"({"board": {"cells": [{"pieces": [1, 2, 2, 2, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0, 2]}, {"neighbors": [1]}]},
                 "stacks": ["3 2 2 2 2"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1", "transfer 0>1 x6", "clear 1 c2 x10"},
            "playing",
            10,
            -1,
            -1},
        Case{"ACellWithFourMatchingNeighboursMovesNothingItself",
             R"({"board": {"cells": [{"neighbors": [1, 2, 3, 4, 5]},
                 {"pieces": [1, 0], "neighbors": [0]}, {"pieces": [2, 0], "neighbors": [0]},
                 {"pieces": [3, 0], "neighbors": [0]}, {"pieces": [1, 0], "neighbors": [0]}, {"neighbors": [0]}]},
                 "stacks": ["0"], "moves": [{"stack": 1, "cell": 0}]})",
             {"place 1@0"},
             "playing",
             0,
             1,
             1},
        Case{"ACellWithThreeMatchingNeighboursTakesFromTheFirst",
             R"({"board": {"cells": [{"neighbors": [1, 2, 3, 5]},
                 {"pieces": [1, 0], "neighbors": [0]}, {"pieces": [2, 0], "neighbors": [0]},
                 {"pieces": [3, 0], "neighbors": [0]}, {"neighbors": []}, {"neighbors": [0]}]},
                 "stacks": ["0"], "moves": [{"stack": 1, "cell": 0}]})",
             {"place 1@0", "transfer 1>0 x1", "transfer 2>0 x1", "transfer 3>0 x1"},
             "playing",
             0,
             -1,
             -1},
        Case{
            "MoveSingleGivesFromTheStackWithMoreColours",
            R"({"board": {"cells": [{"pieces": [2], "neighbors": [1]}, {"neighbors": [0, 2]}, {"neighbors": [1]}]},
                 "stacks": ["1 3 2"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1", "transfer 1>0 x1"},
            "playing",
            0,
            -1,
            -1},
        Case{
            "MoveSingleTieTheNeighbourGivesToTheExaminedCell",
            R"({"board": {"cells": [{"pieces": [3, 2], "neighbors": [1]}, {"neighbors": [0, 2]}, {"neighbors": [1]}]},
                 "stacks": ["1 2"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1", "transfer 0>1 x1"},
            "playing",
            0,
            -1,
            -1},
        Case{"MoveDoubleExaminedCellFewestColoursTheFirstNeighbourGives",
             R"({"board": {"cells": [{"neighbors": [1, 2, 3]}, {"pieces": [1, 2], "neighbors": [0]},
                 {"pieces": [3, 2], "neighbors": [0]}, {"neighbors": [0]}]},
                 "stacks": ["2"], "moves": [{"stack": 1, "cell": 0}]})",
             {"place 1@0", "transfer 1>0 x1", "transfer 2>0 x1"},
             "playing",
             0,
             -1,
             -1},
        Case{"MoveDoubleFirstNeighbourFewestColoursTheSecondGives",
             R"({"board": {"cells": [{"neighbors": [1, 2, 3]}, {"pieces": [2], "neighbors": [0]},
                 {"pieces": [1, 2], "neighbors": [0]}, {"neighbors": [0]}]},
                 "stacks": ["1 3 2"], "moves": [{"stack": 1, "cell": 0}]})",
             {"place 1@0", "transfer 2>0 x1", "transfer 0>1 x2"},
             "playing",
             0,
             -1,
             -1},
        Case{"MoveDoubleOtherwiseTheFirstNeighbourGives",
             R"({"board": {"cells": [{"neighbors": [1, 2, 3]}, {"pieces": [1, 2], "neighbors": [0]},
                 {"pieces": [2], "neighbors": [0]}, {"neighbors": [0]}]},
                 "stacks": ["1 3 2"], "moves": [{"stack": 1, "cell": 0}]})",
             {"place 1@0", "transfer 1>0 x1", "transfer 0>2 x2"},
             "playing",
             0,
             -1,
             -1},
        Case{
            "AStaleTransferIsDroppedWhenPopped",
            R"({"board": {"cells": [{"pieces": [0, 0, 0], "neighbors": [1, 2]}, {"pieces": [1, 0, 0], "neighbors": [0]},
                 {"pieces": [1, 0], "neighbors": [0]}, {"neighbors": []}, {"neighbors": []}]},
                 "stacks": ["2"], "moves": [{"stack": 1, "cell": 3}]})",
            {"place 1@3", "transfer 1>0 x2", "transfer 2>0 x1", "dropped 1>0 x2", "dropped 1>0 x2"},
            "playing",
            0,
            2,
            2},
        Case{
            "TheEarlyFinishDiscardsQueuedTransfers",
            R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1, 0, 0, 0], "neighbors": [1, 3]}, {"neighbors": [0, 2]},
                 {"pieces": [0], "neighbors": [1]}, {"pieces": [1, 1, 1, 1], "neighbors": [0]}]},
                 "targets": [{"target": "Score", "goalScore": 10}], "stacks": ["2 0 0"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1", "transfer 0>1 x3", "transfer 3>0 x4", "clear 0 c1 x10", "end won"},
            "won",
            10,
            -1,
            -1},
        // After the clear, cell 1's remaining 3 takes cell 0's two 3s: the board is full while the
        // pieces fly, but cell 0 ends empty, so the level goes on.
        Case{
            "AFullBoardIsNotLostWhileItsLastTransferIsStillFreeingACell",
            R"({"board": {"cells": [{"pieces": [3, 3, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]}]},
                 "stacks": ["3 1 1 1 1"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1", "transfer 0>1 x6", "clear 1 c1 x10", "transfer 0>1 x2"},
            "playing",
            10,
            -1,
            -1},
        Case{
            "AFullBoardIsLostOnceItsLastTransferHasLandedWithoutFreeingACell",
            R"({"board": {"cells": [{"pieces": [2, 3, 3, 1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]}]},
                 "stacks": ["3 1 1 1 1"], "moves": [{"stack": 1, "cell": 1}]})",
            {"place 1@1", "transfer 0>1 x6", "clear 1 c1 x10", "transfer 0>1 x2", "end lost"},
            "lost",
            10,
            -1,
            -1},
        Case{"AFullBoardWithNothingToMergeIsLostAfterTheClearPhase",
             R"({"board": {"cells": [{"pieces": [1], "neighbors": [1]}, {"neighbors": [0]}]},
                 "stacks": ["2"], "moves": [{"stack": 1, "cell": 1}]})",
             {"place 1@1", "end lost"},
             "lost",
             0,
             1,
             1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The early finish waits while another target is still open: stopping the transfers then would
// leave the level unwinnable.
TEST(ResolutionEarlyFinish, AnOpenCollectTargetKeepsTheTransfersGoing) {
    // The dropped [2, 0, 0] takes cell 0's three 0s, which uncovers six 1s there. Cell 3's four 1s
    // join them, 6 + 4 = 10 clear, and the score goal of 10 is met. The cleared colour is 1, so
    // the collect target for colour 2 still stands at 0 of 30 and the level may not finish.
    SimScenario scenario = Scenario(
        R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1, 0, 0, 0], "neighbors": [1, 3]}, {"neighbors": [0, 2]},
        {"pieces": [0], "neighbors": [1]}, {"pieces": [1, 1, 1, 1], "neighbors": [0]}]},
        "targets": [{"target": "Score", "goalScore": 10}, {"target": "CollectColor", "goalScore": 30, "additionalRequirement": 2}],
        "stacks": ["2 0 0"], "moves": [{"stack": 1, "cell": 1}]})");
    // The scenario is passed without a move, since the test still takes its one move from
    // scenario.moves below.
    SimSession session(scenario);
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ASSERT_TRUE(session.Apply(scenario.moves[0], &error)) << error;
    // The met score goal alone must not set gameOver, the flag that the next test expects once a
    // level has finished early.
    EXPECT_FALSE(session.board()->gameOver);
    EXPECT_EQ(session.Result(), "playing");
    EXPECT_EQ(session.game()->GetCurrentScore(), 10) << "the clear still scores";
    EXPECT_TRUE(EventsOf(session.Events(), "dropped").empty()) << "no queued transfer is thrown away";
}

// The six 1s leaving cell 0 for cell 3 make ten there and finish the level early; they uncover
// cell 0's 3 beside the two 3s of cell 4, a match made after the finish: it is never queued, so
// nothing pours, and the win animation finds one piece on cell 0 and three on cell 4.
TEST(ResolutionEarlyFinish, AMatchMadeAfterTheFinishDoesNotPour) {
    // Once its 0s are gone, cell 0 holds two colours, a 3 under six 1s, against the single colour
    // of cell 3, so here cell 0 gives and the ten clear on cell 3. Without the 3 at the bottom the
    // two cells tie and the transfer runs 3>0, as in the scenario of the test above.
    SimScenario scenario = Scenario(
        R"({"board": {"cells": [{"pieces": [3, 1, 1, 1, 1, 1, 1, 0, 0, 0], "neighbors": [1, 3, 4]}, {"neighbors": [0, 2]},
        {"pieces": [0], "neighbors": [1]}, {"pieces": [1, 1, 1, 1], "neighbors": [0]}, {"pieces": [2, 3, 3], "neighbors": [0]}]},
        "targets": [{"target": "Score", "goalScore": 10}], "stacks": ["2 0 0"], "moves": [{"stack": 1, "cell": 1}]})");
    SimSession session(scenario);
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ASSERT_TRUE(session.Apply(scenario.moves[0], &error)) << error;
    EXPECT_EQ(Lines(session.Events()),
              (std::vector<std::string>{"place 1@1", "transfer 0>1 x3", "transfer 0>3 x6", "clear 3 c1 x10",
                                        "end won"}));
    EXPECT_TRUE(session.board()->gameOver);
    // The queue has to end empty: neither cell 2's 0, which also matched cell 1, nor the late
    // match of the 3s may be left waiting for a pour.
    EXPECT_TRUE(session.board()->movingStack.empty());
    // Lines stops at "end won" and could not show a transfer that came later, so the transfers are
    // counted again over the full event list.
    EXPECT_EQ(EventsOf(session.Events(), "transfer").size(), 2u);
    // The hammer events read here come from the win animation taking the remaining stacks away.
    // They are keyed by cell, so the order of removal does not matter.
    std::map<int, int> removed;
    for (const auto& e : EventsOf(session.Events(), "hammer")) removed[e["cell"]] = e["amount"];
    // Cell 0 keeps its 3, cell 1 has its [2, 0, 0] and the three 0s it took, 3 + 3 = 6, cell 2
    // still has the 0 that never poured, and cell 4 has its [2, 3, 3]. Cell 3 is absent because
    // its ten were cleared before the end.
    EXPECT_EQ(removed, (std::map<int, int>{{0, 1}, {1, 6}, {2, 1}, {4, 3}}));
    // The eleven pieces the animation removes, 1 + 6 + 1 + 3, add nothing to the ten points of the
    // clear.
    EXPECT_EQ(session.game()->GetCurrentScore(), 10);
}

// The clear phase waits until the last flight of the transfers has landed.
TEST(ResolutionTiming, TheClearWaitsForTheLastFlight) {
    // The dropped [3, 2, 2, 2, 2] and cell 0 have two colours each. On this tie the placed cell
    // takes, so there is one transfer of six, 4 + 6 = 10, and then one clear.
    SimScenario scenario =
        Scenario(R"({"board": {"cells": [{"pieces": [1, 2, 2, 2, 2, 2, 2], "neighbors": [1]},
        {"neighbors": [0, 2]}, {"neighbors": [1]}]}, "stacks": ["3 2 2 2 2"], "moves": [{"stack": 1, "cell": 1}]})");
    SimSession session(scenario);
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ASSERT_TRUE(session.Apply(scenario.moves[0], &error)) << error;
    auto transfers = EventsOf(session.Events(), "transfer");
    auto clears = EventsOf(session.Events(), "clear");
    // Both sizes are asserted, not just expected, because the lines below index the first entry of
    // each list.
    ASSERT_EQ(transfers.size(), 1u);
    ASSERT_EQ(clears.size(), 1u);
    // Six pieces 0.05 s apart, 0.4 s each; the clear itself takes 0.1 s, ten takes and the shrinks.
    double landed = transfers[0]["time"].get<double>() + 5 * 0.05 + 0.4;
    // With the transfer logged at t, the last piece lands at t + 0.25 + 0.4 = t + 0.65. The clear
    // must be logged later than t + 1.05, after its 0.1 s wait and ten takes of 0.03 s. The
    // shrinks are left out of the sum, so this is a lower bound and not the exact time.
    EXPECT_GT(clears[0]["time"].get<double>(), landed + 0.1 + 10 * 0.03);
    // The cleared group is gone, what lay under it stays.
    EXPECT_EQ(Ids(session.board()->Cell(1)->tile), std::vector<int>{3});
    // Cell 0 gave only its top group of six, so the 1 below it is still there.
    EXPECT_EQ(Ids(session.board()->Cell(0)->tile), std::vector<int>{1});
}

}  // namespace
