// Runs the real hexstack binary headless with small scripts and checks exit codes and messages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;

class HeadlessScript : public testing_support::HeadlessRunTest {};

TEST_F(HeadlessScript, Script_ExitCodesAndLineNumbers) {
    struct Case {
        const char* what;
        std::string script;
        int code;
        const char* mentions;
    } cases[] = {
        {"a clean run", "# comment\n\nwait 0.5\nframes 2\nexpect frame 32\n", 0, ""},
        {"quit ends early", "quit\nexpect frame 999\n", 0, ""},
        {"a failed expectation", "frames 1\nexpect frame 5\n", 1, "line 2: expect frame: wanted 5, got 1"},
        {"a missing path", "expect nothing.here 1\n", 1, "'nothing' not found"},
        {"an unknown command stops before running", "frames 1\nfly away\n", 2,
         "line 2: unknown command 'fly'"},
        {"a malformed argument", "wait soon\n", 2, "line 1: wait needs a number"},
        {"too many arguments", "frames 1 2\n", 2, "usage: frames N"},
        {"an unterminated quote", "expect scenes.active \"Home\n", 2, "line 1: unterminated quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r = RunScript(c.script);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

// The command list a bad script prints is the one the run really has (every room registers its
// own); each of them must have its row in docs/scripting.md, so a new command cannot go undocumented.
TEST_F(HeadlessScript, Script_EveryCommandIsDocumented) {
    RunResult r = RunScript("no-such-command\n");
    ASSERT_EQ(r.code, 2) << r.output;
    std::ifstream in(std::string(HEXSTACK_SOURCE_DIR) + "/docs/scripting.md");
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(doc.empty());
    std::istringstream lines(r.output);
    int commands = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) != 0) continue;  // the usage lines are indented
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        ++commands;
        EXPECT_NE(doc.find("| `" + name), std::string::npos)
            << "docs/scripting.md has no row for '" << name << "'";
    }
    EXPECT_GE(commands, 10) << r.output;
}

TEST_F(HeadlessScript, Script_DumpWritesTheObservableState) {
    fs::path dump = dir / "state.json";
    RunResult r = RunScript("frames 3\ndump " + dump.string() + "\n");
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(dump);
    nlohmann::json doc = nlohmann::json::parse(in);
    EXPECT_EQ(doc["frame"], 3);
    EXPECT_TRUE(doc.contains("scenes"));
    EXPECT_TRUE(doc["scenes"].contains("active"));
    EXPECT_TRUE(doc["objects"].is_object());
}

TEST_F(HeadlessScript, Script_TheShellSectionFollowsTheScreenStage) {
    // A first start goes straight into level 1: the stage becomes InGame once the level is up.
    RunResult r = RunScript(
        "frames 1\nexpect shell.CurrentStage None\nwait 14\nexpect scenes.active Game\n"
        "expect shell.CurrentStage InGame\nexpect shell.stage.callEnd false\n");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(HeadlessScript, Script_MissingScriptFileIsAClearError) {
    RunResult r = RunBinary("--headless --script " + (dir / "nope.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("cannot read the script"), std::string::npos) << r.output;
}

}  // namespace
