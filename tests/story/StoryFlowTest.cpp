// The story on the home screen: loading a chapter for a new player and for a finished save, the
// build button's flow rules, milestone and chapter chests, saving on release, and the chapter whose
// cut-scene was seen in an earlier run.
#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "progress/rewards/RewardUI.h"
#include "progress/store/PrefInfo.h"
#include "progress/store/SaveFileFormat.h"
#include "story/StoryFixture.h"
#include "story/screen/StoryPopups.h"
#include "story/talk/ConversationPlayer.h"

using story_test::StoryTest;

namespace {

class StoryFlow : public StoryTest {
  protected:
    // A player who has seen the opening conversation and the hammer tip, with `hammers` to spend.
    void Returning(int hammers) {
        Data().doneIntro = Data().doneIntroBeginGameplay = true;
        PrefInfo::SetDoneTutDecoration();
        store->SetResource("c_5", hammers, true);
    }
    void Repair(int upTo) {
        Data().doneRepairs.assign(8, false);
        Data().repairProgress.assign(8, 0);
        for (int i = 0; i < upTo; ++i) Data().doneRepairs[static_cast<std::size_t>(i)] = true;
        Data().doneStories.assign(5, {});
    }
};

}  // namespace

TEST_F(StoryFlow, ANewPlayerGetsTheFirstChapterWithEmptyLists) {
    Open();
    ASSERT_NE(Chapter(), nullptr);
    EXPECT_EQ(Chapter()->id, IDScene::Scene1);
    EXPECT_EQ(Data().doneStories.size(), 5u);
    for (const DoneStory& s : Data().doneStories) EXPECT_FALSE(s.done);
    EXPECT_EQ(Data().doneRepairs, std::vector<bool>(8, false));
    EXPECT_EQ(Data().repairProgress, std::vector<int>(8, 0));
    EXPECT_EQ(tracked, std::vector<std::string>{"start 1_1"});
    EXPECT_FALSE(screen->repairMode()) << "no hammers: the home screen stays";
    for (::Repair* r : Chapter()->repairs) EXPECT_EQ(r->animator->CurrentState(), "HomeOld");
}

TEST_F(StoryFlow, ASavedFinishedChapterReopensWithEveryItemDone) {
    Repair(2);
    Data().doneStories[0].done = true;
    Data().repairProgress = {1, 2, 3};  // shorter than the chapter: brought to its length
    Open(20);
    EXPECT_EQ(Data().doneRepairs, std::vector<bool>(8, true));
    EXPECT_EQ(Data().repairProgress.size(), 8u);
    for (::Repair* r : Chapter()->repairs) EXPECT_EQ(r->animator->CurrentState(), "HomeNew");
    EXPECT_TRUE(button->newStoryObject->activeSelf());
    EXPECT_FALSE(button->helpObject->activeSelf());
}

TEST_F(StoryFlow, TheFlowTakesItsWholeAmountAndAddsWhatTheItemNeeds) {
    struct Row {
        int balance, progress;
        float speed;
        int balanceAfter, progressAfter;
        bool done;
    } rows[] = {
        {100, 77, 5.0f, 95, 80, true},  // needs 3 at a flow of 5: takes 5, finishes
        {2, 0, 4.0f, 0, 4, false},      // a balance of 2 at a flow of 4: all gone, 4 added
        {50, 10, 1.9f, 49, 11, false},  // the flow is truncated
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.balance);
        TearDown();
        SetUp();
        Returning(r.balance);
        Repair(0);
        Open();
        ::Repair* door = Item(0);
        ASSERT_EQ(door->Cost(), 80);
        Data().repairProgress[0] = r.progress;
        door->valueResource = door->Cost();
        door->speedIncreaseRate = r.speed;
        door->OnAddProgress();
        EXPECT_EQ(Hammers(), r.balanceAfter);
        EXPECT_EQ(Data().repairProgress[0], r.progressAfter);
        EXPECT_EQ(Data().doneRepairs[0], r.done);
    }
}

TEST_F(StoryFlow, HoldingBuildsTheFirstItemAndReleaseSavesBalanceAndProgress) {
    Returning(120);
    Repair(0);
    Open();
    ASSERT_TRUE(screen->repairMode()) << "home with hammers opens the story";
    ASSERT_EQ(Chapter()->IsRepairing, Item(0));
    screen->buildButton->Press();
    Frames(40);
    screen->buildButton->Release();
    // One a frame for the first half second, then two: the flow grows with the hold.
    EXPECT_GT(Data().repairProgress[0], 40);
    EXPECT_GT(screen->flightsStarted(), 0);
    EXPECT_GT(screen->buildButton->pulses(), 0);
    auto bytes = engine::Files::ReadAll(store->FilePath());
    ASSERT_TRUE(bytes);
    auto text = SaveFileFormat::Decode(*bytes);
    ASSERT_TRUE(text);
    auto saved = GameData::FromJsonText(*text);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->storyData.repairProgress[0], Data().repairProgress[0]);
    int savedHammers = 0;
    for (const ItemValue& v : saved->resources)
        if (v.id == "c_5") savedHammers = v.number;
    EXPECT_EQ(savedHammers, Hammers());
    EXPECT_EQ(Hammers() + Data().repairProgress[0], 120);
}

TEST_F(StoryFlow, TheThirdItemOpensTheIronChestWithOneBoosterLine) {
    Returning(1000);
    Repair(2);
    Open();
    Data().repairProgress[2] = Item(2)->Cost() - 1;
    screen->buildButton->Press();
    ASSERT_TRUE(Until([&] { return Data().doneRepairs[2]; }, 2));
    screen->buildButton->Release();
    // The milestone conversation after three items, then the chest.
    ASSERT_TRUE(Until([&] { return Chapter()->conversationOpen(); }, 5));
    Chapter()->introGameplay->Hide();
    ASSERT_TRUE(Until([&] { return ui->rewardUI.get() != nullptr; }, 5));
    EXPECT_EQ(ui->rewardUI->typeChest, 1);
    ASSERT_EQ(ui->rewardUI->items.size(), 1u);
    int lines = 0;
    for (const char* b : {"b_1", "b_2", "b_3"}) {
        if (store->GetResource(b) == 3) ++lines;
        EXPECT_TRUE(store->GetResource(b) == 0 || store->GetResource(b) == 3);
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Data().currentReward, 1);
    EXPECT_EQ(Chapter()->IsRepairing, Item(3));
    EXPECT_EQ(tracked.back(), "start 1_4");
}

TEST_F(StoryFlow, TheLastItemPaysNoMilestoneButTheChapterChest) {
    Returning(1000);
    Repair(7);
    Open();
    Data().repairProgress[7] = Item(7)->Cost() - 1;
    screen->buildButton->Press();
    ASSERT_TRUE(Until([&] { return Data().doneRepairs[7]; }, 2));
    EXPECT_EQ(tracked.back(), "win 1_8");
    ASSERT_TRUE(Until([&] { return Chapter()->conversationOpen(); }, 6)) << "the closing conversation";
    EXPECT_EQ(ui->rewardUI.get(), nullptr) << "no milestone chest";
    Chapter()->introGameplay->Hide();
    ASSERT_TRUE(Until([&] { return screen->winPopup.get() != nullptr; }, 3));
    screen->winPopup->Hide();
    ASSERT_TRUE(Until([&] { return ui->rewardUI.get() != nullptr; }, 2));
    EXPECT_EQ(ui->rewardUI->typeChest, 3);
    for (const char* b : {"b_1", "b_2", "b_3"}) EXPECT_EQ(store->GetResource(b), 3);
    EXPECT_EQ(store->GetResource("c_2"), 15);
    EXPECT_EQ(Data().currentReward, 3);
    ui->rewardUI->OnClickHide();
    Seconds(1);
    EXPECT_FALSE(screen->repairMode());
    EXPECT_NE(button->listStoryPopup.get(), nullptr) << "the chapter list opens";
}

TEST_F(StoryFlow, ACutSceneSeenInAnEarlierRunDoesNotHoldBackTheOpeningConversation) {
    // The chapter has an intro cut-scene, seen before; its opening conversation was never seen.
    Data().doneIntro = true;
    Data().doneIntroBeginGameplay = false;
    PrefInfo::SetDoneTutDecoration();
    store->SetResource("c_5", 500, true);
    Data().indexCurrentStory = 1;  // Scene2 has its cut-scene configured
    Open();
    ASSERT_EQ(Chapter()->id, IDScene::Scene2);
    ASSERT_TRUE(Chapter()->config.useIntroStory);
    EXPECT_TRUE(Chapter()->isCutSceneDone);
    ASSERT_TRUE(Until([&] { return Chapter()->conversationOpen(); }, 3));
    Chapter()->introGameplay->Hide();
    Frames(2);
    EXPECT_TRUE(Data().doneIntroBeginGameplay);
    EXPECT_EQ(Chapter()->IsRepairing, Item(0)) << "building starts";
}
