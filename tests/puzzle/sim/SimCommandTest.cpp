// `hexstack sim`: the documented examples give their documented output, and scenarios that cannot
// be played end with a message and exit code 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "puzzle/PuzzleTestSupport.h"

namespace {

using namespace puzzle_test;

// One run's exit code with what it wrote to each stream, kept apart so that tests can require one
// of them to be empty.
struct SimRun {
    int code;
    std::string out, err;
};

// Calls RunSim inside the test process with string streams in place of the console, so no shell or
// program start is involved.
SimRun Sim(const std::string& path) {
    std::ostringstream out, err;
    int code = RunSim(path, out, err);
    return {code, out.str(), err.str()};
}

class SimExamples : public ::testing::TestWithParam<const char*> {};

TEST_P(SimExamples, GiveTheirDocumentedOutput) {
    const std::string base = kFixtures + "/sim/" + GetParam();
    SimRun r = Sim(base + ".json");
    // Stops here on failure and shows the simulator's own message; parsing an empty or partial
    // output below would throw instead.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(ReadFile(base + ".out.json")));
    // docs/sim.md shows these files.
    EXPECT_NE(
        ReadFile(std::string(HEXSTACK_SOURCE_DIR) + "/docs/sim.md").find(std::string(GetParam()) + ".json"),
        std::string::npos);
}

// Each name stands for a pair of fixtures, name.json and name.out.json, and must also be mentioned
// in docs/sim.md.
INSTANTIATE_TEST_SUITE_P(Docs, SimExamples, ::testing::Values("merge-and-clear", "lock-and-win", "boosters"));

struct BadCase {
    const char* name;
    const char* scenario;
    // A fragment to be found in the error output, not the whole message.
    const char* message;
};

class BadScenarios : public ::testing::TestWithParam<BadCase> {};

// A failed scenario writes nothing to standard output, even when an earlier move could be played,
// so a caller never mistakes part of a result for a whole one.
TEST_P(BadScenarios, EndWithAMessageAndExitCodeTwo) {
    TempDir dir;
    const fs::path file = dir.path() / "scenario.json";
    WriteFile(file, GetParam().scenario);
    SimRun r = Sim(file.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// In MoveFromAnEmptySlot the first move is valid and takes the stack from slot 1. The second asks
// for the same slot while slots 2 and 3 still hold theirs, so it is the one refused.
INSTANTIATE_TEST_SUITE_P(
    Sim, BadScenarios,
    ::testing::Values(
        BadCase{"MalformedJson", R"({"board": {"cells": [}})", "not valid JSON"},
        BadCase{"NeitherLevelNorBoard", R"({"moves": []})", "either \"level\""},
        BadCase{"UnknownLevel", R"({"level": 999})", "level 999"},
        BadCase{"UnknownKey", R"({"level": 1, "mvoes": []})", "unknown key \"mvoes\""},
        BadCase{"UnknownCellInAMove", R"({"board": {"cells": [{}, {}]}, "moves": [{"stack": 1, "cell": 5}]})",
                "unknown cell 5"},
        BadCase{"UnknownNeighbour", R"({"board": {"cells": [{"neighbors": [3]}]}})", "unknown cell 3"},
        BadCase{"BadSlot", R"({"board": {"cells": [{}]}, "moves": [{"stack": 4, "cell": 0}]})", "1, 2 or 3"},
        BadCase{"BadCellType", R"({"board": {"cells": [{"type": "Wall"}]}})", "not a cell type"},
        BadCase{"BadStack", R"({"board": {"cells": [{}]}, "stacks": ["1  2"]})", "empty token"},
        BadCase{"MoveOntoAClosedCell",
                R"({"board": {"cells": [{"type": "Ads"}, {}]}, "moves": [{"stack": 1, "cell": 0}]})",
                "closed (Ads)"},
        BadCase{"MoveOntoAFullCell",
                R"({"board": {"cells": [{"pieces": [1]}, {}]}, "moves": [{"stack": 1, "cell": 0}]})",
                "already holds a stack"},
        BadCase{"MoveFromAnEmptySlot",
                R"({"board": {"cells": [{}, {}, {}, {}, {}]}, "stacks": ["1", "2", "3"],
                    "moves": [{"stack": 1, "cell": 0}, {"stack": 1, "cell": 4}]})",
                "no stack is offered in that slot"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Runs the built program through the shell, which also covers argument handling and the exit code
// of the process itself.
TEST(SimCommand, TheCommandLinePrintsJsonAndExitsWithTheCode) {
    const std::string binary = HEXSTACK_BINARY;
    const std::string good = kFixtures + "/sim/merge-and-clear.json";
    TempDir dir;
    const std::string out = (dir.path() / "out.json").string();
    EXPECT_EQ(std::system(("\"" + binary + "\" sim \"" + good + "\" > \"" + out + "\"").c_str()), 0);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(out))["result"], "playing");
    WriteFile(dir.path() / "bad.json", "[1, 2");
    int status = std::system(
        ("\"" + binary + "\" sim \"" + (dir.path() / "bad.json").string() + "\" 2> /dev/null").c_str());
    // std::system returns a wait status, not the exit code, so WEXITSTATUS has to extract the 2.
    // The comparison with 0 above needs no such step.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // Leaving out the scenario path altogether ends with the same code as a broken file.
    status = std::system(("\"" + binary + "\" sim 2> /dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
