// The story's configuration and saved progress: the clamping cost lookups, the id lookups, the
// post-game goal rule, the chapter assets and the StoryData operations.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "story/StoryData.h"
#include "story/data/ChapterAsset.h"
#include "story/data/StoryConfigService.h"
#include "story/list/ButtonPlayStory.h"

namespace {

// The ids run 1, 3, 2, so a chapter's position and its id differ and a lookup that mixes them up
// is caught. The last chapter has a coefficient of 0 to exercise the division.
const char* kConfig = R"({"firstStoryTutorial": "Tap here",
    "storyDataConfigs": [
        {"id": 1, "hammerNeedToRepair": [10, 20, 30, 40, 50], "requireForReward": [1, 3, 5], "divisionCoefficient": 2},
        {"id": 3, "hammerNeedToRepair": [100, 201], "divisionCoefficient": 2},
        {"id": 2, "hammerNeedToRepair": [7], "divisionCoefficient": 0}]})";

}  // namespace

TEST(StoryConfigService, LookupsClampCostsButNotIds) {
    auto config = StoryConfigService::FromText(kConfig);
    ASSERT_TRUE(config->loaded());
    EXPECT_EQ(config->storyConfig().firstStoryTutorial, "Tap here");
    // Both indexes are clamped to the nearest valid one: item 7 of chapter 0 costs 50 like its
    // last item, item -3 of chapter 1 costs 100 like its first, and chapter 9 falls back to the
    // last chapter, which costs 7.
    struct Row {
        int chapter, item, cost;
    } rows[] = {{0, 0, 10}, {0, 4, 50}, {0, 7, 50}, {-1, 0, 10}, {1, -3, 100}, {9, 0, 7}, {2, 5, 7}};
    for (const Row& r : rows)
        EXPECT_EQ(config->GetAmountStory(r.chapter, r.item), r.cost) << r.chapter << "," << r.item;
    EXPECT_EQ(config->GetIdStory(1), IDScene::Scene3);
    EXPECT_EQ(static_cast<int>(config->GetIdStory(3)), 0) << "no clamping for ids";
    EXPECT_EQ(static_cast<int>(config->GetIdStory(-1)), 0);
    EXPECT_EQ(config->GetIndexStory(IDScene::Scene2), 2);
    // The first chapter's index is 0 as well, so the result alone does not tell an unknown id from
    // the first chapter.
    EXPECT_EQ(config->GetIndexStory(IDScene::Scene9), 0) << "an unknown id is chapter 0";
}

TEST(StoryConfigService, PostGameGoalIsTwiceTheCostsPerCoefficient) {
    // The division comes first and truncates toward zero, then the result is doubled: 301 / 2 is
    // 150 and gives 300, where doubling first would give 301; -7 / 2 is -3 and gives -6. A
    // coefficient of 0 gives 0 instead of dividing.
    struct Row {
        int sum, coefficient, goal;
    } rows[] = {{301, 2, 300}, {301, 0, 0}, {60, 4, 30}, {7, 3, 4}, {-7, 2, -6}};
    for (const Row& r : rows) EXPECT_EQ(StoryConfigService::PostGameGoal(r.sum, r.coefficient), r.goal);
    auto config = StoryConfigService::FromText(kConfig);
    // The costs 100 and 201 add up to 301, and the coefficient is 2.
    EXPECT_EQ(config->PostGameGoal(1), 300);
    EXPECT_EQ(config->PostGameGoal(2), 0);
    EXPECT_EQ(config->PostGameGoal(12), 0) << "clamped to the last chapter";
    // With no chapters there is no goal at all, which callers can tell apart from a goal of 0.
    EXPECT_FALSE(StoryConfigService::FromText("not json")->PostGameGoal(0).has_value());
}

TEST(StoryConfigService, ABadFileGivesNoChapters) {
    // The root is not an object, the chapter list is not an array, or an id is not a number; in
    // each case the lookups still answer, with 0.
    for (const char* text :
         {"[]", R"({"storyDataConfigs": 3})", R"({"storyDataConfigs": [{"id": "one"}]})"}) {
        auto config = StoryConfigService::FromText(text);
        EXPECT_FALSE(config->loaded()) << text;
        EXPECT_EQ(config->ChapterCount(), 0);
        EXPECT_EQ(config->GetAmountStory(0, 0), 0);
    }
}

TEST(StoryData, OperationsResetWhatANewChapterOrStoryNeeds) {
    StoryData d;
    EXPECT_TRUE(d.IsCompleteAllRepair()) << "no item is unfinished";
    d.indexCurrentStory = 2;
    d.doneIntro = d.doneIntroBeginGameplay = d.doneTutClickStory = d.doneTutFirstRepair = true;
    d.doneRepairs = {true, false};
    d.repairProgress = {5, 1};
    d.doneStories = {{true}, {true}};
    d.currentReward = 2;
    EXPECT_FALSE(d.IsCompleteAllRepair());
    // A copy, so that both operations start from the same state.
    StoryData chapter = d;
    // Restarts the current chapter only: the intro flags and repairs are cleared, while the
    // chapter index and the finished stories stay.
    chapter.AgainStartIntro();
    EXPECT_FALSE(chapter.doneIntro || chapter.doneIntroBeginGameplay);
    EXPECT_TRUE(chapter.doneRepairs.empty() && chapter.repairProgress.empty());
    EXPECT_EQ(chapter.indexCurrentStory, 2);
    EXPECT_EQ(chapter.doneStories.size(), 2u);
    // Starts the whole story over, so the index, the finished stories and the tutorial flags go
    // too.
    d.SetNewStory();
    EXPECT_EQ(d.indexCurrentStory, 0);
    EXPECT_TRUE(d.doneStories.empty());
    EXPECT_FALSE(d.doneTutClickStory || d.doneTutFirstRepair);
}

TEST(ChapterAsset, EveryPackagedChapterLoadsWithSixToTenItems) {
    auto config = StoryConfigService::Instance();
    ASSERT_GE(config->ChapterCount(), 5);
    for (int i = 0; i < config->ChapterCount(); ++i) {
        std::string error;
        const ChapterAsset* a = ChapterAsset::Get(config->GetIdStory(i), &error);
        ASSERT_NE(a, nullptr) << error;
        EXPECT_GE(a->items.size(), 6u);
        EXPECT_LE(a->items.size(), 10u);
        const StoryDataConfig* c = config->Chapter(i);
        // The cost lookup clamps the item index, so a missing cost would silently repeat the last
        // one; only this comparison reveals it.
        EXPECT_EQ(c->hammerNeedToRepair.size(), a->items.size()) << "chapter " << i;
        ASSERT_EQ(c->requireForReward.size(), 3u);
        EXPECT_EQ(c->requireForReward[2], static_cast<int>(a->items.size()))
            << "the gold chest ends the track";
        EXPECT_FALSE(a->dataConversation.conversations.empty());
        EXPECT_FALSE(a->dataConversation.conversationsEndGame.empty());
        for (const ChapterItem& item : a->items) EXPECT_FALSE(item.art.shapes.empty()) << item.name;
    }
}

TEST(ChapterAsset, MistakesNameTheItemAndTheShape) {
    // Each text carries one mistake, and the message must contain the given word: a rect with
    // three numbers is reported under its item's name, an unknown shape or colour by its own text,
    // and a repair condition by the number 4, which points past a list of one.
    struct Row {
        const char* text;
        const char* says;
    } rows[] = {
        {R"({"items": []})", "items"},
        {R"({"items": [{"name": "Door", "rect": [0, 0, 1]}]})", "Door"},
        {R"({"items": [{"name": "Door", "rect": [0, 0, 1, 1], "shapes": [["blob", 1, "#FFFFFF"]]}]})",
         "blob"},
        {R"({"items": [{"name": "Door", "rect": [0, 0, 1, 1], "shapes": [["rect", 0, 0, 1, 1, "red"]]}]})",
         "red"},
        {R"({"items": [{"name": "Door", "rect": [0, 0, 1, 1], "displayRepairConditions": [4]}]})", "item 4"},
    };
    for (const Row& r : rows) {
        try {
            ChapterAsset::Parse(r.text);
            // Reached only when Parse accepts the text. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << r.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
        }
    }
}

TEST(ButtonPlayStory, BadgeCountsWhatTheBalancePaysFor) {
    // With three or more items the costs are sorted, count - 2 of them (at most four) are
    // considered, and the badge is how many the balance covers in total. For 50, 10, 20, 30 and a
    // balance of 35, the two cheapest cost 30, so the badge is 2. With two items the first cost in
    // the given order decides: 39 does not pay for 40, although it would pay for the 10.
    struct Row {
        std::vector<int> costs;
        int balance, badge;
    } rows[] = {
        {{30, 10, 20}, 45, 1},  // only count - 2 items are counted
        {{30, 10, 20}, 5, 0},
        {{50, 10, 20, 30, 40, 60, 70}, 1000, 4},  // capped at four
        {{50, 10, 20, 30}, 35, 2},                // 10 + 20, sorted
        {{40, 10}, 39, 0},                        // two items: the next one's cost only
        {{40, 10}, 40, 1},
        {{25}, 30, 1},
        {{}, 100, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ButtonPlayStory::BadgeNumber(r.costs, r.balance), r.badge) << r.balance;
}
