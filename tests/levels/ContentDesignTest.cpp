// The packaged levels keep the promises other parts of the game rely on: the tutorial cells, the
// order obstacles are introduced in, a real difficulty curve and a mixed post-game ring.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "levels/LevelTestSupport.h"
#include "puzzle/levels/ConfigLoader.h"
#include "puzzle/levels/LevelDescription.h"
#include "puzzle/levels/LevelResource.h"

using namespace level_tests;

namespace {

// Loads the fifty packaged levels once and shares them between the tests, which only read them.
// This saves parsing the files again for each test.
class PackagedContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Lasts only while the levels load. A test that reads other packaged files later has to
        // set a guard of its own.
        ContentPathGuard content(kContent);
        for (int n = 1; n <= 50; ++n) {
            std::string error;
            auto level = LoadLevelResource(n, &error);
            ASSERT_TRUE(level) << error;
            levels.push_back(std::move(*level));
        }
    }
    static void TearDownTestSuite() { levels.clear(); }
    // Levels are numbered from 1 and were stored in that order, so level n sits at index n - 1.
    // There is no range check: n must be 1 to 50.
    static const LevelResource& Level(int n) { return levels[static_cast<std::size_t>(n - 1)]; }
    static int OpenCells(const LevelResource& l) {
        int open = 0;
        for (const LevelCell& c : l.board.cells) open += c.type == PlatType::Open ? 1 : 0;
        return open;
    }
    // Returns the colours unlocked at the given score as a set, so a repeated colour counts once.
    static std::set<int> ColorsAt(const LevelResource& l, int score) {
        auto colors = l.levelInformation.GetUnlockedColor(score);
        return {colors.begin(), colors.end()};
    }
    static inline std::vector<LevelResource> levels;
};

TEST_F(PackagedContent, Level1HandTutorialCellIsAnOpenEmptyInnerCellBesideTheFirstStacksColour) {
    const LevelResource& l = Level(1);
    // Guards the access to index 7 below; a smaller board would otherwise be read past its end.
    ASSERT_GT(l.board.cells.size(), 7u);
    const LevelCell& seven = l.board.cells[7];
    EXPECT_EQ(seven.type, PlatType::Open);
    EXPECT_TRUE(seven.pieces.empty());
    // Only a cell with all six sides occupied has six neighbours, which is what makes it an inner
    // cell.
    EXPECT_EQ(seven.neighbors.size(), 6u) << "the hand points into the board, not at its rim";
    // The first offered stack lands there and completes a ten with a neighbour.
    auto first = l.levelInformation.GetControlledGenPieces(0);
    ASSERT_TRUE(first);
    std::vector<int> ids;
    ASSERT_TRUE(ParsePieceIds(*first, ids));
    int best = 0;
    // A neighbour counts when its last slot has the same id as the last piece of the offered
    // stack, and the tallest such stack is kept. A neighbour of 7 and an offered stack of 3 would
    // just reach the ten.
    for (int n : seven.neighbors) {
        std::vector<int> slots = l.board.cells[static_cast<std::size_t>(n)].Slots();
        if (!slots.empty() && slots.back() == ids.back())
            best = std::max(best, static_cast<int>(slots.size()));
    }
    EXPECT_GE(best + static_cast<int>(ids.size()), 10);
}

TEST_F(PackagedContent, SwapLessonCells6And12BothHoldStacksOnOpenCells) {
    const LevelResource& l = Level(8);
    ASSERT_GT(l.board.cells.size(), 12u);
    for (int id : {6, 12}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(l.board.cells[static_cast<std::size_t>(id)].type, PlatType::Open);
        EXPECT_FALSE(l.board.cells[static_cast<std::size_t>(id)].pieces.empty());
    }
}

TEST_F(PackagedContent, HammerLessonStartsWithATangledStackFirstInBoardOrder) {
    // Only the first cell holding pieces is judged, after which the test returns. Falling out of
    // the loop means the level has no stack at all.
    for (const LevelCell& c : Level(5).board.cells) {
        if (c.pieces.empty()) continue;
        std::vector<int> ids = c.Slots();
        // The set drops repeats, so this counts different colours and not pieces: "2 2 5" would
        // count as 2 and fail.
        EXPECT_GE(std::set<int>(ids.begin(), ids.end()).size(), 3u);
        return;
    }
    FAIL() << "no pre-placed stack";
}

TEST_F(PackagedContent, EachObstacleArrivesAloneOnItsOwnLevelAndReturnsLater) {
    const struct {
        PlatType type;
        int introducedOn;
    } rows[] = {
        {PlatType::Lock, 4},      {PlatType::Ads, 7},      {PlatType::ColorLock, 13},
        {PlatType::WoodLock, 16}, {PlatType::IceLock, 18},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(PlatTypeName(row.type)));
        // Zero means not seen yet, which works because level numbers start at 1.
        int first = 0, uses = 0;
        for (int n = 1; n <= 50; ++n) {
            bool has = false;
            // One flag for the whole board, so a level adds one use however many cells of the type
            // it has.
            for (const LevelCell& c : Level(n).board.cells) has = has || c.type == row.type;
            if (has && !first) first = n;
            uses += has ? 1 : 0;
        }
        EXPECT_EQ(first, row.introducedOn);
        EXPECT_GE(uses, 5);
        // Open cells are left out, so the set must hold just the new obstacle. A second kind of
        // lock on its introductory level fails the test.
        std::set<PlatType> types;
        for (const LevelCell& c : Level(row.introducedOn).board.cells)
            if (c.type != PlatType::Open) types.insert(c.type);
        EXPECT_EQ(types, std::set<PlatType>{row.type});
    }
}

TEST_F(PackagedContent, BoardsAndColoursGrowFromSmallAndThreeToLargeAndEight) {
    EXPECT_EQ(ColorsAt(Level(1), 0).size(), 3u);
    EXPECT_LE(Level(1).board.cells.size(), 16u);
    std::size_t largest = 0;
    std::set<int> allColors;
    for (int n = 1; n <= 50; ++n) {
        largest = std::max(largest, Level(n).board.cells.size());
        // The high score also brings in the colours that unlock late in a level, not just those
        // offered at the start.
        for (int c : ColorsAt(Level(n), 100000)) allColors.insert(c);
    }
    EXPECT_EQ(largest, 37u);
    EXPECT_EQ(allColors.size(), 8u);
    // Totals over ten-level bands never fall (breathers included) and end far above the start.
    double previousColors = 0, previousCells = 0, firstColors = 0, firstCells = 0;
    for (int band = 0; band < 5; ++band) {
        double colors = 0, cells = 0;
        // Band 0 covers levels 1 to 10 and band 4 covers 41 to 50.
        for (int n = band * 10 + 1; n <= band * 10 + 10; ++n) {
            colors += static_cast<double>(ColorsAt(Level(n), 0).size());
            cells += static_cast<double>(Level(n).board.cells.size());
        }
        SCOPED_TRACE("levels " + std::to_string(band * 10 + 1) + "-" + std::to_string(band * 10 + 10));
        EXPECT_GE(colors, previousColors - 1);  // one breather colour less at most
        // Cells must grow strictly from band to band, unlike colours, which may dip by one. The
        // zero start lets the first band pass.
        EXPECT_GT(cells, previousCells);
        if (band == 0) firstColors = colors, firstCells = cells;
        previousColors = colors;
        previousCells = cells;
    }
    // After the loop the previous totals are those of the last band. If the first band summed to
    // 35 colours, the last would need at least 63.
    EXPECT_GE(previousColors, 1.8 * firstColors);
    EXPECT_GE(previousCells, 1.5 * firstCells);
}

TEST_F(PackagedContent, TheRerollsColoursAreOfferedFromTheStartOnceItIsTaught) {
    ContentPathGuard content(kContent);
    // Read from the packaged config, so the test follows a change there. A value of 4 requires the
    // colour ids 0 to 3 at score 0.
    const int rerollColors = ConfigLoader::LoadGameConfig().GameMaxColor;
    // With zero the inner loop would not run and the test would pass without checking a thing.
    ASSERT_GT(rerollColors, 0);
    for (int n = 8; n <= 50; ++n) {
        std::set<int> colors = ColorsAt(Level(n), 0);
        for (int c = 0; c < rerollColors; ++c)
            EXPECT_TRUE(colors.count(c)) << "Level " << n << " colour " << c;
    }
}

TEST_F(PackagedContent, TargetsMixAndEveryLevelHasOneScoreTarget) {
    std::map<LevelTarget, int> kinds;
    for (int n = 1; n <= 50; ++n) {
        int scores = 0;
        for (const WinCondition& w : Level(n).levelInformation.condition) {
            // A kind not met before starts at 0 in the map, so no set-up is needed, and a missing
            // kind fails the minimums below.
            ++kinds[w.target];
            scores += w.target == LevelTarget::Score ? 1 : 0;
        }
        EXPECT_EQ(scores, 1) << "Level " << n;
    }
    EXPECT_EQ(kinds[LevelTarget::Score], 50);
    EXPECT_GE(kinds[LevelTarget::CollectColor], 5);
    EXPECT_GE(kinds[LevelTarget::OpenLocker], 3);
    EXPECT_GE(kinds[LevelTarget::OpenAllLocker], 3);
    // The first levels are taught with scripted stacks.
    for (int n = 1; n <= 3; ++n) EXPECT_GE(Level(n).levelInformation.controlledGenPieces.size(), 3u) << n;
}

TEST_F(PackagedContent, DifficultyTagsMakeASawtoothAndMixThePostGameRing) {
    std::set<LevelDifficulty> ring;
    for (int n = 40; n <= 49; ++n) ring.insert(Level(n).levelInformation.levelDifficulty);
    // Three different values among levels 40 to 49 means that Easy, Normal and Hard all occur
    // there.
    EXPECT_EQ(ring.size(), 3u);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(Level(n).levelInformation.levelDifficulty, LevelDifficulty::Easy) << n;
    // Levels 10, 15 and so on up to 35 are the peaks, each followed by an Easy level: 11, 16 and
    // up to 36.
    for (int n = 10; n <= 35; n += 5) {
        EXPECT_EQ(Level(n).levelInformation.levelDifficulty, LevelDifficulty::Hard) << n;
        EXPECT_EQ(Level(n + 1).levelInformation.levelDifficulty, LevelDifficulty::Easy) << n + 1;
    }
    EXPECT_EQ(Level(50).levelInformation.levelDifficulty, LevelDifficulty::Hard);
    // Hard levels ask for more than the Easy ones around them.
    for (int n = 10; n <= 35; n += 5)
        EXPECT_GT(Level(n).levelInformation.DesignedGoalScore(),
                  Level(n + 1).levelInformation.DesignedGoalScore())
            << n;

    // The post-game ring as the game reads it: all ten, Easy first.
    ContentPathGuard content(kContent);
    std::vector<LevelPostEntry> order = LoadPostGameOrder();
    ASSERT_EQ(order.size(), 10u);
    // Compares the enumerators as numbers, so it relies on Easy, Normal and Hard being declared in
    // ascending order.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(static_cast<int>(order[i - 1].difficulty), static_cast<int>(order[i].difficulty));
    // The difficulty in the post-game order and the one in the level resource are loaded
    // separately and must agree.
    for (const LevelPostEntry& e : order)
        EXPECT_EQ(e.difficulty, Level(e.index).levelInformation.levelDifficulty);
}

TEST_F(PackagedContent, EveryLevelStartsWithRoomToPlay) {
    // Counts cells of type Open, including those that start with pieces; locked cells do not help
    // a level reach 12.
    for (int n = 1; n <= 50; ++n) EXPECT_GE(OpenCells(Level(n)), 12) << "Level " << n;
}

}  // namespace
