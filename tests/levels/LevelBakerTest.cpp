/*
 * Tests the baker that turns a level description in JSON into a finished board with cells,
 * positions, neighbours and lock data. Small grids with results worked out by hand check the
 * geometry, and a table of faulty descriptions checks that each is refused with a telling message.
 * The later tests work on folders: they bake whole trees in temporary directories and compare the
 * committed resources with a fresh bake, text against text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "levels/LevelTestSupport.h"
#include "puzzle/leveltools/LevelBaker.h"

using namespace level_tests;

namespace {

// The smallest full hexagon: rows of 2, 3 and 2 cells.
const char* kHexagon7 = R"({
  "size": {"x": 3, "y": 3},
  "winConditions": [{"target": 0, "goalScore": 20, "additionalRequirement": -1}],
  "excludeTile": [{"x": 0, "y": 0}, {"x": 0, "y": 2}],
  "levelDifficulty": "Normal"
})";

// Bakes a text that should succeed and reports the baker's message if it does not. The check is
// not fatal and the result may be empty, so callers assert on it before using it.
std::optional<LevelResource> Bake(const std::string& text) {
    std::string error;
    auto level = BakeLevelText(text, &error);
    EXPECT_TRUE(level) << error;
    return level;
}

TEST(LevelBaker, GridBecomesCellsInBoardOrderWithAxialCoordinatesPositionsAndNeighbours) {
    auto level = Bake(kHexagon7);
    ASSERT_TRUE(level);
    // Centres in a row are 1 apart, so rows are half the square root of 3 apart.
    const float h = 0.866f;  // one row step
    // Ids run row by row over the cells that are left, skipping excluded positions. The column q
    // is x less half of y rounded down, so grid (1, 2) has q 0. Neighbours keep the direction
    // order with gaps closed up: cell 0 has just east, south-west and south-east, hence 1, 2, 3.
    const struct {
        GridPosition grid;
        int q, r;
        float x, z;
        std::vector<int> neighbors;  // east, north-east, north-west, west, south-west, south-east
    } rows[] = {
        {{1, 0}, 1, 0, -0.5f, h, {1, 2, 3}}, {{2, 0}, 2, 0, 0.5f, h, {0, 3, 4}},
        {{0, 1}, 0, 1, -1, 0, {3, 0, 5}},    {{1, 1}, 1, 1, 0, 0, {4, 1, 0, 2, 5, 6}},
        {{2, 1}, 2, 1, 1, 0, {1, 3, 6}},     {{1, 2}, 0, 2, -0.5f, -h, {6, 3, 2}},
        {{2, 2}, 1, 2, 0.5f, -h, {4, 3, 5}},
    };
    const auto& cells = level->board.cells;
    // Fatal, because the loop below indexes the table by cell number.
    ASSERT_EQ(cells.size(), std::size(rows));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(cells[i].id, static_cast<int>(i));
        EXPECT_EQ(cells[i].grid, rows[i].grid);
        EXPECT_EQ(cells[i].q, rows[i].q);
        EXPECT_EQ(cells[i].r, rows[i].r);
        EXPECT_NEAR(cells[i].position.x, rows[i].x, 1e-4);
        EXPECT_EQ(cells[i].position.y, 0.0f);
        EXPECT_NEAR(cells[i].position.z, rows[i].z, 1e-4);
        EXPECT_EQ(cells[i].neighbors, rows[i].neighbors);
        EXPECT_EQ(cells[i].type, PlatType::Open);
        EXPECT_EQ(cells[i].requiredColor, -1);
    }
    // A regular hexagon measures the same at every rest angle.
    ASSERT_EQ(level->levelInformation.sizeOfMap.size(), 3u);
    // Width is three cells of 1. Depth is two row steps plus the height of one cell, 1.732 +
    // 1.1548, or about 2.887.
    for (engine::Vec2 s : level->levelInformation.sizeOfMap) {
        EXPECT_NEAR(s.x, 3.0, 1e-4);
        EXPECT_NEAR(s.y, 2.8869, 1e-4);
    }
    EXPECT_EQ(level->levelInformation.levelDifficulty, LevelDifficulty::Normal);
    // The description names no colours, so this value is supplied by the baker.
    EXPECT_EQ(level->levelInformation.maxcolorStart, 3);
}

TEST(LevelBaker, OddRowsSitHalfACellEast) {
    auto level = Bake(R"({"size": {"x": 2, "y": 2}, "levelDifficulty": "Easy"})");
    ASSERT_TRUE(level);
    const auto& c = level->board.cells;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c[2].position.x - c[0].position.x, 0.5, 1e-4);  // row 1 starts east of row 0
    EXPECT_EQ(c[2].neighbors, (std::vector<int>{3, 1, 0}));     // so its north-east is cell 1
    EXPECT_EQ(c[3].neighbors, (std::vector<int>{1, 2}));
    // Row 1 is shifted east, so cell 0 touches only one cell below it, while cell 1 touches both.
    EXPECT_EQ(c[0].neighbors, (std::vector<int>{1, 2}));
    EXPECT_EQ(c[1].neighbors, (std::vector<int>{0, 2, 3}));
}

TEST(LevelBaker, SizeOfMapFollowsTheBoardAsItTurns) {
    // Two rows of three: wide at rest, narrower and deeper turned by 60 degrees. Worked by hand
    // from the cell centres turned about +y.
    auto level = Bake(R"({"size": {"x": 3, "y": 2}, "levelDifficulty": "Easy"})");
    ASSERT_TRUE(level);
    const auto& s = level->levelInformation.sizeOfMap;
    // One size per rest angle, with index 0 the board as described.
    ASSERT_EQ(s.size(), 3u);
    // Three cells and the half-cell shift of the second row make 3.5.
    EXPECT_NEAR(s[0].x, 3.5, 1e-4);
    EXPECT_NEAR(s[0].y, 0.866 + 1.1548, 1e-3);
    EXPECT_NEAR(s[1].x, 2.5, 1e-4);
    // The turned board spans three row steps (2.598) between its outermost centres, plus the
    // height of one cell.
    EXPECT_NEAR(s[1].y, 2.598 + 1.1548, 1e-3);
    EXPECT_NEAR(s[2].x, 3.0, 1e-4);
    // At this angle the span is two row steps, 1.732, again plus one cell.
    EXPECT_NEAR(s[2].y, 1.732 + 1.1548, 1e-3);
}

TEST(LevelBaker, SpecialTilesSetTypeLockColourAndPieces) {
    auto level = Bake(R"({
      "size": {"x": 4, "y": 1},
      "specialTile": [
        {"position": {"x": 0, "y": 0}, "type": "Lock", "scoreOpen": 40},
        {"position": {"x": 1, "y": 0}, "type": "ColorLock", "scoreOpen": 12, "requireColor": 3},
        {"position": {"x": 2, "y": 0}, "type": "Open", "preList": "2 2 5"},
        {"position": {"x": 3, "y": 0}, "type": "IceLock", "scoreOpen": 2}
      ],
      "levelDifficulty": "Hard"
    })");
    ASSERT_TRUE(level);
    const auto& c = level->board.cells;
    // The board is a single row with nothing excluded, so a cell's index equals its x in the
    // description.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].type, PlatType::Lock);
    // The lock number comes from scoreOpen, whatever the type of lock.
    EXPECT_EQ(c[0].lockNumber, 40);
    EXPECT_EQ(c[0].requiredColor, -1);  // absent means none
    EXPECT_EQ(c[1].type, PlatType::ColorLock);
    EXPECT_EQ(c[1].lockNumber, 12);
    EXPECT_EQ(c[1].requiredColor, 3);
    EXPECT_EQ(c[2].type, PlatType::Open);
    // The piece list is carried over as text and not parsed into ids here.
    EXPECT_EQ(c[2].pieces, "2 2 5");
    EXPECT_EQ(c[3].type, PlatType::IceLock);
    EXPECT_EQ(c[3].lockNumber, 2);
}

TEST(LevelBaker, RefusesDescriptionsItCannotBakeAndSaysWhy) {
    // Each row carries one fault and the part of the message that must name it. Unknown keys are
    // refused at each nesting level, so a misspelt key cannot quietly drop a setting. Type and
    // difficulty names are matched with their case: "lock" and "hard" fail.
    const struct {
        const char* text;
        const char* reason;
    } rows[] = {
        {"{", "not valid JSON"},
        {R"({"size": {"x": 2, "y": 2}, "columnRatio": []})", "unknown key \"columnRatio\""},
        {R"({"size": {"x": 2, "y": 2}, "columnRatios": [{"progres": 0}]})", "unknown key \"progres\""},
        {R"({"size": {"x": 2, "y": 2}, "specialTile": [{"position": {"x": 0, "y": 0}, "type": "Lock", "score": 3}]})",
         "unknown key \"score\""},
        {R"({"size": {"x": 2, "y": 2}, "specialTile": [{"position": {"x": 0, "y": 0}, "type": "lock"}]})",
         "unknown type \"lock\""},
        {R"({"size": {"x": 2, "y": 2}, "specialTile": [{"type": "Lock"}]})", "no \"position\""},
        {R"({"size": {"x": 2, "y": 2}, "specialTile": [{"position": {"x": 0, "y": 0}}]})", "no \"type\""},
        {R"({"size": {"x": 2, "y": 2}, "specialTile": [{"position": {"x": 2, "y": 0}, "type": "Lock"}]})",
         "(2, 0) is outside the grid"},
        {R"({"size": {"x": 2, "y": 2}, "excludeTile": [{"x": 1, "y": 1}],
             "specialTile": [{"position": {"x": 1, "y": 1}, "type": "Ads"}]})",
         "(1, 1) is on an excluded position"},
        {R"({"size": {"x": 2, "y": 2}, "specialTile": [{"position": {"x": 1, "y": 1}, "type": "Ads"},
             {"position": {"x": 1, "y": 1}, "type": "None"}]})",
         "(1, 1) is listed twice"},
        {R"({"size": {"x": 2, "y": 2}, "excludeTile": [{"x": 0, "y": -1}]})", "(0, -1) is outside the grid"},
        {R"({"size": {"x": 2, "y": 2}, "excludeTile": [{"x": 0, "y": 1}, {"x": 0, "y": 1}]})",
         "listed twice"},
        {R"({"size": {"x": 1, "y": 1}, "excludeTile": [{"x": 0, "y": 0}]})", "no cell"},
        {R"({"size": {"x": 0, "y": 3}})", "size 0 x 3"},
        {R"({"size": {"x": 2, "y": 2}, "levelDifficulty": "hard"})", "levelDifficulty \"hard\""},
        {R"({"size": {"x": 2, "y": 2}, "winConditions": [{"target": 0, "goalScore": "many"}]})", "goalScore"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::string error;
        EXPECT_FALSE(BakeLevelText(row.text, &error));
        // Looks for a fragment only, so the wording around it may change as long as the cause is
        // still named.
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

TEST(LevelBaker, LevelFileNamesAreLevelSpaceNumber) {
    TempDir dir;
    for (const char* name : {"Level 1.json", "Level 12.json", "Level 3.json", "Level 01.json", "Level 4.txt",
                             "level 5.json", "Level .json", "Level 6a.json", "Level  7.json", "README.md"})
        WriteFile(dir.path() / name, "{}");
    fs::create_directories(dir.path() / "Level 8.json");  // a folder is not a level
    // Leading zeros, a second space, trailing letters, another extension and a lower-case name are
    // all rejected. The result is ordered by number: 3 comes before 12, although as text "12"
    // sorts first.
    EXPECT_EQ(ListLevelNumbers(dir.str()), (std::vector<int>{1, 3, 12}));
}

TEST(LevelBaker, BakeAllWritesEveryResourceAndReportsWhatItCannotBake) {
    TempDir dir;
    // Only the descriptions are copied, so the Level folder and its files must come from the bake
    // itself.
    CopyTree(kFixtures + "/levels-small/Data", dir.path() / "Data");
    BakeAllResult first = BakeAllLevels(dir.str());
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(first.baked, 2);
    EXPECT_EQ(first.unchanged, 0);
    for (const char* name : {"Level 1.json", "Level 2.json"})
        EXPECT_EQ(ReadFile(dir.path() / "Level" / name),
                  ReadFile(fs::path(kFixtures) / "levels-small/Level" / name))
            << name;

    BakeAllResult again = BakeAllLevels(dir.str());
    // An unchanged level still counts as baked, so a second run over the same data reports 2 and
    // 2.
    EXPECT_EQ(again.baked, 2);
    EXPECT_EQ(again.unchanged, 2);

    // A resource nothing can rebuild, and a description that does not bake: both named; the good
    // level is still baked.
    WriteFile(dir.path() / "Level/Level 5.json", "{}");
    WriteFile(dir.path() / "Data/AllData/Level 2.json",
              R"({"size": {"x": 2, "y": 2}, "levelDifficulty": "Sometimes"})");
    BakeAllResult broken = BakeAllLevels(dir.str());
    // Level 1 still bakes although level 2 fails, so one bad description does not stop the run.
    EXPECT_EQ(broken.baked, 1);
    // Fatal, since the next two lines index the list. The messages are expected in level order.
    ASSERT_EQ(broken.errors.size(), 2u);
    EXPECT_EQ(broken.errors[0], "Level 2: levelDifficulty \"Sometimes\" is not Easy, Normal or Hard");
    EXPECT_EQ(broken.errors[1], "Level 5: the resource has no description to bake it from");

    TempDir empty;
    // A folder without descriptions is reported as an error, so a wrong path does not look like a
    // successful run with nothing to do.
    EXPECT_EQ(BakeAllLevels(empty.str()).errors.size(), 1u);
}

// The committed resources are build products of the committed descriptions; this keeps them equal.
TEST(LevelBaker, CommittedResourcesMatchAFreshBakeOfTheirDescriptions) {
    for (const std::string& root : {kContent, kFixtures + "/levels-small", kFixtures + "/level-record"}) {
        SCOPED_TRACE(root);
        const fs::path descriptions = fs::path(root) / "Data/AllData";
        const fs::path resources = fs::path(root) / "Level";
        std::vector<int> levels = ListLevelNumbers(descriptions.string());
        // An empty list would make the comparisons below pass without checking a level.
        ASSERT_FALSE(levels.empty());
        // Equal lists catch both a description that was never baked and a resource whose
        // description was removed.
        EXPECT_EQ(ListLevelNumbers(resources.string()), levels)
            << "every resource needs a description and back";
        for (int n : levels) {
            const std::string name = "Level " + std::to_string(n) + ".json";
            std::string error;
            auto baked = BakeLevelText(ReadFile(descriptions / name), &error);
            ASSERT_TRUE(baked) << name << ": " << error;
            const std::string fresh = LevelResourceToText(*baked);
            const std::string committed = ReadFile(resources / name);
            if (fresh == committed) continue;
            // Passing both ends stops the search at the shorter text, so a file that is merely cut
            // off is handled too.
            std::size_t at =
                std::mismatch(fresh.begin(), fresh.end(), committed.begin(), committed.end()).first -
                fresh.begin();
            std::size_t line = static_cast<std::size_t>(
                                   std::count(fresh.begin(), fresh.begin() + static_cast<long>(at), '\n')) +
                               1;
            // Not fatal, so the loop goes on and names each stale resource in one run, together
            // with the command that rebuilds them.
            ADD_FAILURE() << name << " differs from a fresh bake from line " << line
                          << "; run: levelbake --all " << root;
        }
    }
}

}  // namespace
