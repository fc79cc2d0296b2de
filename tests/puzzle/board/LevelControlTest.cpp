// Choosing, building, restoring and saving the level, on the real level screen with the player
// store on a temporary data folder and a content folder made for each test.
#include <gtest/gtest.h>

#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/levels/LevelPost.h"

namespace {

using namespace puzzle_test;

// The same text is written into the content folder and parsed again for the expected resource, so
// both sides of that comparison start from identical bytes.
const std::string kLevel7 = ReadFile(fs::path(kFixtures) / "Level/Level 7.json");

// SetUp only prepares the content folder. Each test then calls StartLevel7 with the save it wants,
// because the record has to exist before the store and the screen are created. Cells and Slot turn
// the running level into plain lists of colour ids that can be compared whole.
class LevelScreen : public LevelScreenTest {
  protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        CopyConfig(content.path());
        WriteFile(content.path() / "Level/Level 7.json", kLevel7);
        engine::Paths::SetContentPath(content.path().string());
    }
    // Level 7 (stored index 6) with an unfinished level in the save.
    void StartLevel7(const LevelData& saved = LevelData{}, LoseLevelData losses = {}) {
        GameData save;
        save.LevelIndex = 6;
        save.LevelData = saved;
        save.LoseLevelData = losses;
        // The order matters: the save is written before the store is created, and the store exists
        // before the screen opens, so the level starts from this record.
        WriteSave(save);
        CreateStore();
        OpenLevelScreen();
        RunUntilPlaying();
    }
    // The outer index is the position in platformPieces, which the expectations use as the cell
    // number.
    std::vector<std::vector<int>> Cells() const {
        std::vector<std::vector<int>> out;
        for (const PlatformPiece* c : board()->platformPieces) out.push_back(Ids(c->tile));
        return out;
    }
    // Looks the slot up by the tile's own id, counted from 1, not by its place among the children.
    // Children without a Tile are skipped, and an absent slot gives an empty list just as an empty
    // one does.
    std::vector<int> Slot(int k) const {
        for (engine::Object* child : level()->tileContainer->object().Children())
            if (Tile* t = child->Get<Tile>(); t && t->id == k) return Ids(t);
        return {};
    }
    TempDir content;
};

TEST_F(LevelScreen, StoredIndexSixLoadsTheResourceLevelSlashLevelSeven) {
    StartLevel7();
    EXPECT_EQ(level()->GetCurrentLevelIndex(), 7);
    auto expected = ParseLevelResource(kLevel7);
    // Stops here on a parse failure, since the next line dereferences the optional.
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(level()->loadedResource, *expected);
    ASSERT_EQ(board()->platformPieces.size(), 7u);
    // The designed pieces are built when the cells first run; the scripted stacks are offered.
    EXPECT_EQ(Cells(), (std::vector<std::vector<int>>{{}, {1, 1, 1}, {}, {}, {2, 2}, {}, {}}));
    EXPECT_EQ(Slot(1), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Slot(2), (std::vector<int>{2, 2}));
    EXPECT_EQ(Slot(3), (std::vector<int>{3}));
    // The three slots have used up the level's scripted stacks, so the live list has nothing left.
    EXPECT_TRUE(level()->level.controlledGenPieces.empty());
    EXPECT_TRUE(game()->isGamePlaying);
}

TEST_F(LevelScreen, ASavedRecordOfAnotherLevelIsIgnored) {
    LevelData other;
    other.level = 3;
    other.currentConditionPoint = {50};
    // Seven entries match the seven cells of level 7, so the level number is what sets this record
    // apart. If it were applied, the score would be 50 and cell 0 would hold two pieces.
    other.platInfo = {"0 0 ", "", "", "", "", "", ""};
    StartLevel7(other);
    EXPECT_FALSE(game()->isOldDataLoaded);
    EXPECT_EQ(game()->GetCurrentScore(), 0);
    EXPECT_EQ(Cells()[1], (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Slot(1), (std::vector<int>{0, 0, 1}));
}

TEST_F(LevelScreen, ARecordOfThisLevelIsRestoredWithItsStacksProgressAndLocks) {
    LevelData saved;
    saved.level = 7;
    saved.currentConditionPoint = {50};
    // One entry per cell in board order, holding colour ids separated by spaces. An empty entry
    // means an empty cell.
    saved.platInfo = {"0 ", "", "", "1 1 ", "", "", "3 "};
    // The first number is the slot and the rest are its colour ids: slot 1 gets 0 0 and slot 3
    // gets 2. Slot 2 has no entry and stays empty; the scripted stack 2 2 is not dealt into it.
    saved.pieces = {"1 0 0", "3 2"};
    // Cell id, underscore, then the score that opens the lock.
    saved.locker = {"2_40"};
    saved.numRevive = 3;
    StartLevel7(saved, LoseLevelData{7, 1});
    EXPECT_TRUE(game()->isOldDataLoaded);
    EXPECT_EQ(game()->GetCurrentScore(), 50);
    EXPECT_EQ(Cells(), (std::vector<std::vector<int>>{{0}, {}, {}, {1, 1}, {}, {}, {3}}));
    EXPECT_EQ(Slot(1), (std::vector<int>{0, 0}));
    EXPECT_EQ(Slot(2), std::vector<int>{});
    EXPECT_EQ(Slot(3), (std::vector<int>{2}));
    EXPECT_EQ(level()->numRevive, 3);  // the loss counter belongs to this level, so it stays
    // The score lock's saved value 40 is below the restored score 50: it opens at once.
    EXPECT_EQ(board()->Cell(2)->platType, PlatType::Open);
    EXPECT_EQ(board()->GetUnlockedPlatformData(), std::vector<int>{2});
}

TEST_F(LevelScreen, AnEmptyCellIsSavedAsEmptyTextAndRestoredEmptyOverTheDesign) {
    StartLevel7();
    LevelData fresh = game()->BuildCurrentData();
    EXPECT_EQ(fresh.level, 7);
    // Every id on a cell is followed by a space, including the last one, while the slot texts
    // below have no trailing space. The comparison is exact, so a change of format shows up here.
    EXPECT_EQ(fresh.platInfo, (std::vector<std::string>{"", "1 1 1 ", "", "", "2 2 ", "", ""}));
    EXPECT_EQ(fresh.locker, std::vector<std::string>{"2_20"});
    EXPECT_EQ(fresh.pieces, (std::vector<std::string>{"1 0 0 1", "2 2 2", "3 3"}));
    EXPECT_EQ(fresh.currentConditionPoint, std::vector<int>{0});
    game()->SaveCurrentData();
    // Nothing is played between the two calls, so the stored record must equal the one built
    // above.
    EXPECT_EQ(DataControl::Instance()->gameData.LevelData, fresh);
}

TEST_F(LevelScreen, AnEmptySavedCellStaysEmptyWhereTheDesignPlacesPieces) {
    LevelData saved;
    saved.level = 7;
    // The design fills cells 1 and 4, and the empty entries here must clear both.
    saved.platInfo = {"", "", "", "", "", "", "3 "};
    StartLevel7(saved);
    EXPECT_EQ(Cells(), (std::vector<std::vector<int>>{{}, {}, {}, {}, {}, {}, {3}}));
    // Saving again gives back the text that was loaded, so repeated restores do not bring the
    // designed pieces back.
    EXPECT_EQ(game()->BuildCurrentData().platInfo, (std::vector<std::string>{"", "", "", "", "", "", "3 "}));
}

struct PrefixCase {
    const char* name;
    std::vector<std::string> platInfo;
    std::vector<std::vector<int>> cells;
};

class PlatInfoPrefix : public LevelScreen, public ::testing::WithParamInterface<PrefixCase> {};

// Entries and cells are paired by index up to the shorter of the two lists. With two entries,
// cells 0 and 1 follow the record, so cell 1 loses its designed pieces, while cell 4 keeps 2 2.
// With nine entries, the last two have no cell and are dropped.
TEST_P(PlatInfoPrefix, OnlyTheCommonPrefixIsRestored) {
    LevelData saved;
    saved.level = 7;
    saved.platInfo = GetParam().platInfo;
    StartLevel7(saved);
    EXPECT_EQ(Cells(), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Restore, PlatInfoPrefix,
                         ::testing::Values(PrefixCase{"ShorterKeepsTheDesignBeyond",
                                                      {"0 ", ""},
                                                      {{0}, {}, {}, {}, {2, 2}, {}, {}}},
                                           PrefixCase{"LongerIgnoresTheRest",
                                                      {"", "", "", "1 ", "", "", "", "3 ", "3 "},
                                                      {{}, {}, {}, {1}, {}, {}, {}}},
                                           PrefixCase{"TokensThatAreNotNumbersAreSkipped",
                                                      {"0 x 1 ", "", "", "", "", "", ""},
                                                      {{0, 1}, {}, {}, {}, {}, {}, {}}}),
                         [](const ::testing::TestParamInfo<PrefixCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             return std::string(info.param.name);
                         });

class ReviveCounter : public LevelScreen, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The first number is set on the running level and the second is expected in the save: 0 is raised
// to 1 and 9 is lowered to 5. The values 1, 3 and 5 must pass through unchanged.
TEST_P(ReviveCounter, IsSavedBetweenOneAndFive) {
    StartLevel7();
    level()->numRevive = GetParam().first;
    game()->SaveCurrentData();
    EXPECT_EQ(DataControl::Instance()->gameData.LevelData.numRevive, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Save, ReviveCounter,
                         ::testing::Values(std::pair{0, 1}, std::pair{9, 5}, std::pair{1, 1}, std::pair{3, 3},
                                           std::pair{5, 5}));

TEST_F(LevelScreen, ALossCounterOfAnotherLevelStartsAgainAndResetsTheRevives) {
    LevelData saved;
    saved.level = 7;
    saved.numRevive = 4;
    StartLevel7(saved, LoseLevelData{3, 2});
    // The counter is already moved to level 7 with no losses once the level has started; no
    // explicit save is needed.
    EXPECT_EQ(DataControl::Instance()->gameData.LoseLevelData, (LoseLevelData{7, 0}));
    // The saved counter belonged to another round of losses: the level's fresh value applies.
    LevelControl fresh;
    // The unattached LevelControl only supplies the field's default, so the number is not repeated
    // here.
    EXPECT_EQ(level()->numRevive, fresh.numRevive);
}

// --- the post-game ring --------------------------------------------------------------------------

class PostGame : public LevelScreenTest {
  protected:
    // Builds just the two components on a bare object, without opening the level screen. The
    // descriptions and the save are written before the store and the components are created.
    void SetUp() override {
        LevelScreenTest::SetUp();
        const std::map<int, const char*> difficulty{{40, "Hard"},   {41, "Easy"}, {42, "Normal"},
                                                    {43, "Easy"},   {44, "easy"}, {45, "Hard"},
                                                    {46, "Normal"}, {47, "Easy"}, {49, "Normal"}};
        for (const auto& [n, text] : difficulty)
            WriteFile(content.path() / ("Data/AllData/Level " + std::to_string(n) + ".json"),
                      std::string("{\"levelDifficulty\": \"") + text + "\"}");
        engine::Paths::SetContentPath(content.path().string());
        GameData save;
        // With this stored index GetCurrentLevelIndex answers from the ring, not with index plus
        // one as it does for level 7.
        save.LevelIndex = 50;
        save.PostLevelIndex = 49;
        WriteSave(save);
        store = CreateStore();
        engine::Object* o = world->Create("LevelControl");
        post = o->Add<LevelPost>();
        control = o->Add<LevelControl>();
    }
    TempDir content;
    DataControl* store = nullptr;
    LevelPost* post = nullptr;
    LevelControl* control = nullptr;
};

TEST_F(PostGame, LevelsFortyToFortyNineAreOrderedByDifficultyThenByNumber) {
    // "easy" is not a difficulty text and a missing description reads as Easy too.
    std::vector<int> order;
    for (const auto& e : post->levelPosts) order.push_back(e.index);
    // Easy is 41, 43, 44, 47, 48, then Normal 42, 46, 49, then Hard 40, 45.
    EXPECT_EQ(order, (std::vector<int>{41, 43, 44, 47, 48, 42, 46, 49, 40, 45}));
}

TEST_F(PostGame, TheRingIsWalkedInOrderAndStartsAgain) {
    std::vector<int> played;
    // Index 49 is the first of the ten entries and 58 the last, so 59 comes back to level 41.
    for (int index = 49; index <= 59; ++index) {
        store->gameData.PostLevelIndex = index;
        played.push_back(control->GetCurrentLevelIndex());
    }
    EXPECT_EQ(played, (std::vector<int>{41, 43, 44, 47, 48, 42, 46, 49, 40, 45, 41}));
}

}  // namespace
