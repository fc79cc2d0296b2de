// The chapter list and the ways out of the story: the list's looks after a confirmed chapter, the
// completion it plays for a finished one, starting the next chapter, the last chapter, and the back
// key in repair mode.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "progress/store/PrefInfo.h"
#include "story/StoryFixture.h"
#include "story/list/InforElementStoryUI.h"
#include "story/list/InforStoryComingSoon.h"
#include "story/list/ListStoryPopup.h"
#include "story/talk/ConversationPlayer.h"
#include "ui/BackKeyHandler.h"

using story_test::StoryTest;
using Look = InforElementStoryUI::Look;

namespace {

// Runs the chapter list against saved story states. A test writes the state with Finished(), loads
// it with Open(), brings up the popup with List(), then compares the entries' looks or the saved
// data. Finished() has to come before Open(), which builds the story screen on that data, and
// List() after it, because the button is null until then. The back-key case leaves the list out
// and drives repair mode from the same fixture.
class StoryList : public StoryTest {
  protected:
    // Chapter `index` current with every item finished; `confirmed`: the list already marked it.
    void Finished(int index, bool confirmed) {
        // The index must be 0 to 4, to fit both the five chapters and the five item counts below.
        // With index 2, chapters 0 and 1 are marked done, chapter 2 takes `confirmed`, and nine
        // items are set as built.
        Data().indexCurrentStory = index;
        Data().doneStories.assign(5, {});
        for (int i = 0; i < index; ++i) Data().doneStories[static_cast<std::size_t>(i)].done = true;
        Data().doneStories[static_cast<std::size_t>(index)].done = confirmed;
        Data().doneIntro = Data().doneIntroBeginGameplay = true;
        int items[] = {8, 8, 9, 7, 10};
        Data().doneRepairs.assign(static_cast<std::size_t>(items[index]), true);
        Data().repairProgress.assign(static_cast<std::size_t>(items[index]), 0);
    }
    ListStoryPopup* List() {
        button->OpenList();
        Frames(2);
        return button->listStoryPopup.get();
    }
    std::vector<Look> Looks(ListStoryPopup* list) {
        std::vector<Look> looks;
        for (InforElementStoryUI* e : list->listInfor) looks.push_back(e->look());
        return looks;
    }
};

}  // namespace

// The done flag of chapter 0 is already saved, so no completion has to play: two frames after
// opening, the second entry is unlocked and the popup can be closed.
TEST_F(StoryList, AConfirmedChapterShowsTheNextUnlockedAtOnce) {
    Finished(0, true);
    Open();
    ListStoryPopup* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Looks(list),
              (std::vector<Look>{Look::Completed, Look::Unlocked, Look::Locked, Look::Locked, Look::Locked}));
    EXPECT_TRUE(list->closable());
    EXPECT_FALSE(list->completing());
    EXPECT_EQ(list->listInfor[0]->txtTitle->text, "Chapter 1");
    // The first chapter is at the bottom, the coming-soon entry at the top.
    EXPECT_EQ(list->listInfor[0]->object().GetSiblingIndex(), 5);
    EXPECT_EQ(list->storyComingSoon->object().GetSiblingIndex(), 0);
}

// The items are all built but the chapter's done flag is off, so the list has to play the
// completion and set the flag itself.
TEST_F(StoryList, AFinishedChapterIsCompletedThenTheNextUnlocks) {
    Finished(0, false);
    Open();
    ListStoryPopup* list = List();
    EXPECT_FALSE(list->closable()) << "closing waits for the completion";
    // This call must have no effect while the completion runs.
    list->Hide();
    EXPECT_FALSE(list->IsHiding());
    EXPECT_EQ(list->listInfor[0]->look(), Look::Old);
    EXPECT_EQ(list->listInfor[1]->look(), Look::Locked);
    ASSERT_TRUE(Until([&] { return list->listInfor[1]->look() == Look::Unlocked; }, 5));
    EXPECT_TRUE(Data().doneStories[0].done);
    EXPECT_EQ(list->listInfor[0]->look(), Look::Completed);
    EXPECT_TRUE(list->closable());
}

TEST_F(StoryList, StartingTheNextChapterLoadsItWithFreshLists) {
    Finished(0, true);
    Open();
    ListStoryPopup* list = List();
    list->listInfor[1]->OnHelp();
    list->listInfor[1]->OnHelp();  // once per showing
    // Chapter() is checked before its id is read, so a frame without a current chapter counts as
    // not ready yet.
    ASSERT_TRUE(Until([&] { return Chapter() && Chapter()->id == IDScene::Scene2; }, 3));
    // An index of 1 after two OnHelp() calls shows that the second one did not move the story on
    // again.
    EXPECT_EQ(Data().indexCurrentStory, 1);
    EXPECT_EQ(Data().doneRepairs, std::vector<bool>(8, false));
    EXPECT_FALSE(Data().doneIntro) << "the new chapter's intro is to come";
    EXPECT_EQ(tracked.back(), "start 2_1");
    EXPECT_TRUE(list->IsHiding() || list->object().IsPendingDestroy());
}

TEST_F(StoryList, TheLastChapterFinishedLeavesOnlyTheComingSoonEntry) {
    Finished(4, true);
    Open();
    ListStoryPopup* list = List();
    EXPECT_EQ(Looks(list), std::vector<Look>(5, Look::Completed));
    EXPECT_TRUE(list->closable());
    EXPECT_FLOAT_EQ(list->scrollRect->offset(), std::max(0.0f, list->SlotOffset(0)));
    // Index 4 is the last of five chapters. The two seconds give a delayed start time to show
    // before the index is checked.
    list->listInfor[4]->OnHelp();
    Seconds(2);
    EXPECT_EQ(Data().indexCurrentStory, 4) << "no further chapter to start";
}

// Finished() is not used here: the opening conversation must still be unseen so that it comes up
// over repair mode. The hammers make the home screen enter that mode by itself.
TEST_F(StoryList, TheBackKeyClosesTheConversationThenLeavesRepairMode) {
    world->Create("BackKey")->Add<BackKeyHandler>();
    PrefInfo::SetDoneTutDecoration();
    store->SetResource("c_5", 300, true);
    Open();
    ASSERT_TRUE(screen->repairMode());
    ASSERT_TRUE(Until([&] { return Chapter()->conversationOpen(); }, 2));
    world->input().KeyDown(engine::Key::Escape);
    Frames(2);
    EXPECT_FALSE(Chapter()->conversationOpen());
    EXPECT_TRUE(Data().doneIntroBeginGameplay);
    EXPECT_TRUE(screen->repairMode());
    // One press takes away one layer, so leaving repair mode needs a second.
    world->input().KeyDown(engine::Key::Escape);
    Frames(2);
    EXPECT_FALSE(screen->repairMode());
}
