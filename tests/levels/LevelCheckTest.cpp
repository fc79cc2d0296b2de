/*
 * Runs the level checker over good and deliberately damaged content and matches the reported
 * faults against expected text. Two of the tests call CheckLevels on a clean content tree; two
 * others build a fresh copy of the small fixture for each table row, damage it, point the content
 * path at it and look for the row's message. Single-value rules skip the disk and pass an edited
 * LevelResource to CheckLevelResource. The last test runs the built binary and pins its exit codes
 * and standard output. Expected texts are matched as substrings except for the binary's output,
 * which must match exactly.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <functional>

#include "levels/LevelTestSupport.h"
#include "puzzle/leveltools/LevelBaker.h"
#include "puzzle/leveltools/LevelCheck.h"

using namespace level_tests;

#include "support/RunCommand.h"

namespace {

// Used as the message of failed expectations, so a red test shows each reported fault on a line of
// its own. An empty list gives an empty string.
std::string Lines(const std::vector<LevelFault>& faults) {
    std::string out;
    for (const LevelFault& f : faults) out += f.ToString() + "\n";
    return out;
}

// The valid two-level fixture with one broken case laid over it, in a temporary folder.
class BrokenContent {
  public:
    // The order of the two copies matters: the broken case goes in second so that its files land
    // on top of the valid ones. A case folder therefore needs to hold just the files that differ.
    // An empty case name skips the overlay and leaves the plain valid fixture.
    explicit BrokenContent(const std::string& brokenCase) {
        CopyTree(kFixtures + "/levels-small", dir_.path());
        if (!brokenCase.empty()) CopyTree(kFixtures + "/levels-broken/" + brokenCase, dir_.path());
    }
    std::string str() const { return dir_.str(); }
    const fs::path& path() const { return dir_.path(); }

  private:
    // Tests declare their ContentPathGuard after the BrokenContent, so the guard is destroyed
    // first and the folder object outlives the path that points into it. Keep that order when
    // adding a test.
    TempDir dir_;
};

struct RunResult {
    // Stays -1 until a command has run, a value none of the tests expects as an exit code.
    int exitCode = -1;
    std::string out;
};

// The arguments are pasted into a shell command as they are, so a caller must quote a path that
// may contain spaces. Standard error is thrown away, so out can be compared with the exact text
// the command prints on standard output.
RunResult RunBinary(const std::string& args) {
    auto run = testing_support::RunCommand(
        std::string("\"") + HEXSTACK_BINARY + "\" " + args + " 2>/dev/null", false);
    RunResult r;
    r.exitCode = run.code;
    r.out = run.output;
    return r;
}

// Covers the shipped content itself, so a bad edit to a real level fails here with its faults
// listed.
TEST(LevelCheck, EveryPackagedLevelIsClean) {
    ContentPathGuard content(kContent);
    std::vector<LevelFault> faults = CheckLevels();
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// The baseline for the damaged copies below: since the plain fixture has no faults, whatever they
// report comes from the overlay or the rewritten file.
TEST(LevelCheck, TheSmallFixtureIsClean) {
    BrokenContent content("");
    ContentPathGuard guard(content.str());
    std::vector<LevelFault> faults = CheckLevels();
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// Each row gives the overlay folder, the name the fault must carry and a piece of its message. The
// 1.732 in the too-far row is the square root of 3, the distance between two hex cells that are
// two steps apart around a corner when one step is 1. The level-missing row expects Level 3
// because the levels run to 4, so the gap lies inside the range.
TEST(LevelCheck, EachBrokenFixtureIsReportedWithItsLevelAndFault) {
    const struct {
        const char* fixture;
        const char* level;
        const char* fault;
    } rows[] = {
        {"neighbours-one-way", "Level 2",
         "cell 0 lists cell 4 as a neighbour, but cell 4 does not list cell 0"},
        {"neighbours-out-of-order", "Level 2",
         "cell 5 lists its north-east neighbour cell 2 after its north-west one"},
        {"neighbour-too-far", "Level 2",
         "cell 4 lists cell 9 as a neighbour, but they are 1.732 apart, not one step"},
        {"ids-not-contiguous", "Level 2", "the cell at board position 7 has id 8"},
        {"colour-outside-list", "Level 2", "uses colour 9, outside the colour list (0..3)"},
        {"table-not-from-zero", "Level 2", "columnRatios has no entry that applies from score 0"},
        {"table-entry-never-applies", "Level 2", "matchRatios entry 1 (from score 40) never applies"},
        {"controlled-double-space", "Level 2",
         "controlledGenPieces entry 0 is not single-space-separated integers"},
        {"two-score-targets", "Level 2", "the level has 2 Score targets; it needs exactly one"},
        {"size-of-map-two-entries", "Level 2", "sizeOfMap has 2 entries; it needs 3"},
        {"difficulty-text", "Level 2", "levelDifficulty \"normal\" is not Easy, Normal or Hard"},
        {"level-missing", "Level 3", "missing, but levels run to 4"},
        {"wood-above-cover-cap", "Level 2",
         "cell 6 (WoodLock) has lockNumber 7, more than the 6 planks a cell can show"},
        // Eight targets (10, six of 15, 20 stars): only the seven without the 20 reach 100.
        {"weekly-pool-no-set", "Json/WeeklyQuestPool",
         "(7 such groups of targets in all); every 7 targets need one task each whose stars add up to 100"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        BrokenContent content(row.fixture);
        // Has to be in place before CheckLevels runs, because the checker takes no path argument
        // and reads from the current content path.
        ContentPathGuard guard(content.str());
        std::vector<LevelFault> faults = CheckLevels();
        // Without this an empty result would pass the loop below unnoticed. As an ASSERT it also
        // ends the whole test, so later rows are not tried once one row reports nothing.
        ASSERT_FALSE(faults.empty());
        bool found = false;
        for (const LevelFault& f : faults) {
            // This holds for each fault, while the message text need match just one of them. One
            // mistake may break several rules, but a fault that names another level means the
            // checker blames a sound one.
            EXPECT_EQ(f.level, row.level) << "only the broken level is named: " << f.ToString();
            found = found || f.message.find(row.fault) != std::string::npos;
        }
        EXPECT_TRUE(found) << Lines(faults);
    }
}

// Rules that need a specific value, shown on a baked copy of the fixture's level 2 (11 cells:
// a score lock of 30 on cell 0, "2 2 1" on cell 5, a yellow colour lock on cell 10; targets Score
// 60, collect 10 of colour 2, open 1 lock; colours 0..3).
TEST(LevelCheck, LevelRulesNameWhatIsWrong) {
    std::string error;
    // Parsed once and then left untouched; the rows below work on copies of it.
    auto base = ParseLevelResource(ReadFile(kFixtures + "/levels-small/Level/Level 2.json"), &error);
    ASSERT_TRUE(base) << error;
    // Proves the unedited level clean with 4 colours, ids 0 to 3. Otherwise a row could pass on a
    // fault that was there before its edit.
    ASSERT_TRUE(CheckLevelResource(*base, 4).empty());
    using Edit = std::function<void(LevelResource&)>;
    // Several edits sit exactly on a limit: a score lock of 60 or a collect goal of 60 against the
    // score goal of 60 must already be refused, and neighbour 11 is the first id past cells 0 to
    // 10. Edits use fixed indexes into the fixture, so changing its cells, targets or tables means
    // revisiting these rows.
    const struct {
        const char* what;
        Edit edit;
        const char* fault;
    } rows[] = {
        {"score lock at the goal", [](LevelResource& l) { l.board.cells[0].lockNumber = 60; },
         "cell 0 is a score lock that opens above 60, not below the score goal 60"},
        {"ice above the cover cap",
         [](LevelResource& l) {
             // Type and number are set together because the cap of 6 is about ice layers; cell 3
             // is a plain Open cell in the fixture.
             l.board.cells[3].type = PlatType::IceLock;
             l.board.cells[3].lockNumber = 9;
         },
         "cell 3 (IceLock) has lockNumber 9, more than the 6 ice layers a cell can show"},
        {"lock that opens at once", [](LevelResource& l) { l.board.cells[10].lockNumber = 0; },
         "cell 10 (ColorLock) has lockNumber 0, so it opens at once"},
        {"colour lock without a colour", [](LevelResource& l) { l.board.cells[10].requiredColor = -1; },
         "cell 10 is a ColorLock whose requiredColor -1 is not in the colour list"},
        {"colour on a plain cell", [](LevelResource& l) { l.board.cells[3].requiredColor = 2; },
         "cell 3 (Open) has requiredColor 2"},
        {"colour in two groups", [](LevelResource& l) { l.board.cells[5].pieces = "2 1 2"; },
         "has colour 2 in two separate groups"},
        {"ten on top",
         [](LevelResource& l) { l.levelInformation.controlledGenPieces[1] = "3 3 3 3 3 3 3 3 3 3"; },
         "starts with 10 pieces of its top colour"},
        {"empty controlled stack", [](LevelResource& l) { l.levelInformation.controlledGenPieces[0] = ""; },
         "controlledGenPieces entry 0 is empty"},
        {"Score not credited",
         [](LevelResource& l) { l.levelInformation.condition[0].additionalRequirement = 0; },
         "(Score) has additionalRequirement 0"},
        {"collect colour never generated",
         [](LevelResource& l) { l.levelInformation.colorAppearances[2] = 0; },
         "asks for colour 2, which the generator never offers"},
        {"collect as big as the goal",
         [](LevelResource& l) { l.levelInformation.condition[1].goalScore = 60; },
         "needs 60 pieces, not fewer than the score goal 60"},
        {"open more locks than exist",
         [](LevelResource& l) { l.levelInformation.condition[2].goalScore = 3; },
         "needs 3 cells opened but the board has 2 locks"},
        {"open-all short of all",
         [](LevelResource& l) {
             // Replaces the whole target with one asking for 1 opened cell. The board has two
             // locks, on cells 0 and 10, so a goal of 1 falls short of all of them.
             l.levelInformation.condition[2] = {LevelTarget::OpenAllLocker, 1, -1};
         },
         "opening all means all"},
        {"open-locker never credited",
         [](LevelResource& l) { l.levelInformation.condition[2].additionalRequirement = -1; },
         "(OpenLocker) has additionalRequirement -1"},
        {"unknown target kind",
         [](LevelResource& l) { l.levelInformation.condition[2].target = static_cast<LevelTarget>(9); },
         "target kind 9"},
        {"more weights than colours",
         [](LevelResource& l) { l.levelInformation.colorAppearances.push_back(5); },
         "colorAppearances has 5 weights but the colour list has 4 colours"},
        {"no weight to draw",
         [](LevelResource& l) {
             // A sum of 1 is refused, not just a sum of 0. The edit also takes the weight from
             // colour 2, which the level collects, so other rules may report this row as well.
             l.levelInformation.colorAppearances = {1, 0, 0, 0};
         },
         "colorAppearances adds up to 1"},
        {"unlocked colour weightless", [](LevelResource& l) { l.levelInformation.colorAppearances[3] = 0; },
         "unlocks colour 3, which has no weight in colorAppearances"},
        {"unlock outside the list",
         [](LevelResource& l) { l.levelInformation.unlockColorConditions[3].newColor = 4; },
         "unlocks colour 4, outside the colour list (0..3)"},
        {"no colour at score 0",
         [](LevelResource& l) {
             // Moves each unlock to score 5, so at score 0 no colour is available. Changing a
             // single entry could leave another one that still applies from 0.
             for (auto& u : l.levelInformation.unlockColorConditions) u.progress = 5;
         },
         "unlockColorConditions has no entry that applies from score 0"},
        {"zero column weights",
         [](LevelResource& l) {
             // The first number is the score the entry applies from and stays 0, so the table
             // still covers score 0 and only the three weights are wrong: they add up to 0.
             l.levelInformation.columnRatios[1] = {0, 0, 0, 0};
         },
         "columnRatios entry 1 needs weights of 0 or more that add up to 1 or more"},
        {"percentage above 100", [](LevelResource& l) { l.levelInformation.matchRatios[0].ratio = 120; },
         "matchRatios entry 0 has ratio 120"},
        {"empty match table", [](LevelResource& l) { l.levelInformation.matchRatios.clear(); },
         "matchRatios is empty"},
        {"stale sizeOfMap", [](LevelResource& l) { l.levelInformation.sizeOfMap[1].x += 1; },
         "sizeOfMap entry 1 is (5, 4.6189) but the board measures (4, 4.6189) at 60 degrees"},
        {"moved cell", [](LevelResource& l) { l.board.cells[6].position.z += 0.5f; },
         "cell 6 is at (1, 0, 0.5) but its axial coordinates put it at (1, 0, 0)"},
        {"axial off the grid", [](LevelResource& l) { l.board.cells[8].q = 1; },
         "cell 8 has axial (1, 2) but its grid position gives (0, 2)"},
        {"rows out of order",
         [](LevelResource& l) { std::swap(l.board.cells[3].grid, l.board.cells[4].grid); },
         "cell 4 at grid (3, 0) is out of board order"},
        {"neighbour twice", [](LevelResource& l) { l.board.cells[7].neighbors.push_back(8); },
         "cell 7 lists cell 8 twice as a neighbour"},
        {"neighbour that is no cell", [](LevelResource& l) { l.board.cells[7].neighbors.push_back(11); },
         "cell 7 lists the neighbour 11, which is not a cell"},
        {"other spacing", [](LevelResource& l) { l.board.cellSpacing = 1.2; },
         "cellSpacing 1.2 is not the game's 1"},
        {"no cells", [](LevelResource& l) { l.board.cells.clear(); }, "the board has no cells"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh copy for each row keeps one edit from leaking into the next.
        LevelResource level = *base;
        row.edit(level);
        std::vector<std::string> faults = CheckLevelResource(level, 4);
        std::string all;
        bool found = false;
        for (const std::string& f : faults) {
            all += f + "\n";
            // Other faults are allowed, since one edit can break more than one rule. Moving a
            // cell, for example, can also upset its distances to its neighbours.
            found = found || f.find(row.fault) != std::string::npos;
        }
        EXPECT_TRUE(found) << all;
    }
}

// Each row swaps one file under Json for a faulty text and expects the fault to be filed under the
// resource name, which is the path without its .json ending. The first row sets MaxPieces equal to
// MinPieces, the smallest violation of the rule that it must be above.
TEST(LevelCheck, ConfigurationFaultsNameTheirResource) {
    const struct {
        const char* file;
        const char* text;
        const char* where;
        const char* fault;
    } rows[] = {
        {"Json/GameConfig.json", R"({"GameMaxColor": 3, "MaxPieces": 4, "MinPieces": 4})", "Json/GameConfig",
         "MaxPieces 4 must be above MinPieces 4"},
        {"Json/GameConfig.json", R"({"GameMaxColor": 6, "MaxPieces": 6, "MinPieces": 2})", "Json/GameConfig",
         "GameMaxColor 6 must be 1..4"},
        {"Json/GameConfig.json", R"({"GameMaxColor": 3, "MaxPieces": "six", "MinPieces": 2})",
         "Json/GameConfig", "\"MaxPieces\" is not a whole number"},
        {"Json/DefaultChangeTitleColorNum.json", R"({"progressToApply": 0})",
         "Json/DefaultChangeTitleColorNum", "needs weights"},
        {"Json/ColorData.json",
         R"({"colors": [{"idName": 1, "mainColor": "#000000", "colorMaterialLock": "#000000"}]})",
         "Json/ColorData", "colour 0 has idName 1"},
        {"Json/ColorData.json",
         R"({"colors": [{"idName": 0, "mainColor": "blue", "colorMaterialLock": "#000000"}]})",
         "Json/ColorData", "\"mainColor\" \"blue\" is not a \"#RRGGBBAA\" text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        BrokenContent content("");
        // Written before the check and over the valid file in a fresh copy, so a row does not see
        // the file an earlier row replaced.
        WriteFile(content.path() / row.file, row.text);
        ContentPathGuard guard(content.str());
        std::vector<LevelFault> faults = CheckLevels();
        bool found = false;
        // Name and message must match on the same fault. Unlike the broken level fixtures, faults
        // filed under other names are tolerated here.
        for (const LevelFault& f : faults)
            found = found || (f.level == row.where && f.message.find(row.fault) != std::string::npos);
        EXPECT_TRUE(found) << Lines(faults);
    }
}

TEST(LevelCheck, TheCommandExitsZeroWhenCleanOneWhenFaultyTwoOnBadUsage) {
    // Passes no --content, so this checks the content the binary uses by default.
    RunResult clean = RunBinary("levels --check");
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(clean.out, "levels: all clean\n");

    BrokenContent content("neighbours-one-way");
    // The folder path is quoted for the shell. content has to stay alive until the command has
    // returned, because the binary reads the files from that folder.
    RunResult broken = RunBinary("levels --check --content \"" + content.str() + "\"");
    EXPECT_EQ(broken.exitCode, 1);
    // One missing link gives two lines: the link from cell 0 to 4 has no answer, and cell 4 lacks
    // the neighbour its position calls for. The full text is compared, so wording and order are
    // part of what the command promises.
    EXPECT_EQ(broken.out,
              "Level 2: cell 0 lists cell 4 as a neighbour, but cell 4 does not list cell 0\n"
              "Level 2: cell 4 does not list its north-west neighbour cell 0\n");

    // No option, an extra unknown option and a word without its dashes are each refused with 2,
    // which keeps bad usage apart from the 1 of faulty levels. Standard output must stay empty.
    for (const char* args : {"levels", "levels --check --all", "levels check"}) {
        SCOPED_TRACE(args);
        RunResult bad = RunBinary(args);
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.out, "");
    }
}

}  // namespace
