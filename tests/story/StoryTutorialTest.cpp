// The story's tutorials on the home scene: the story-button hand with the story's line, the
// first-repair hand until the first item is built, and the hammer tip shown once.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/store/PrefInfo.h"
#include "story/StoryFixture.h"
#include "story/data/StoryConfigService.h"
#include "story/repair/StoryTutorialController.h"
#include "tutorial/StoryButtonTutorial.h"
#include "ui/widgets/InfoPanel.h"

using story_test::StoryTest;

namespace {

// Checks when the story's tutorial hands and the hammer tip appear and when they are used up. The
// tests set saved flags and the hammer balance "c_5" first, since Open() may enter the story by
// itself on the strength of them. They then act through the story button, the build button or the
// tip's close button, and read both what is showing and which flag was saved.
class StoryTutorial : public StoryTest {
  protected:
    // Past the opening conversation and the hammer tip, with `hammers` to spend.
    void Returning(int hammers) {
        // doneTutClickStory stays unset, so the story-button tutorial is still to come unless a
        // test marks it done.
        Data().doneIntro = Data().doneIntroBeginGameplay = true;
        PrefInfo::SetDoneTutDecoration();
        store->SetResource("c_5", hammers, true);
    }
    // Valid after Open(), which creates the button that carries the tutorial.
    StoryButtonTutorial* Tut() const { return button->object().Get<StoryButtonTutorial>(); }
    void PressStoryButton() {
        // Raises onClick directly, without a pointer event, so the button's listeners run even
        // where a hand is on screen.
        button->object().Get<engine::ui::Button>()->onClick.Invoke();
        Frames(2);
    }
};

TEST_F(StoryTutorial, TheStoryButtonHandShowsAtHomeWithHammersUntilThePlayerTapsIt) {
    Returning(120);
    Open();
    ASSERT_TRUE(screen->repairMode()) << "home with hammers enters the story by itself";
    EXPECT_FALSE(Tut()->showing()) << "not over the story";
    EXPECT_FALSE(Data().doneTutClickStory) << "entering by itself is not the player's tap";

    // Leaving the story brings back the home screen with the hammers unspent, the state in which
    // the hand is due. The 60 frames are one second at the fixture's 60 frames a second.
    screen->ExitRepairMode();
    Frames(60);
    ASSERT_TRUE(Tut()->showing());
    EXPECT_EQ(Tut()->line->text, StoryConfigService::Instance()->storyConfig().firstStoryTutorial);
    EXPECT_FALSE(Tut()->line->text.empty());

    PressStoryButton();
    EXPECT_TRUE(Data().doneTutClickStory);
    EXPECT_FALSE(Tut()->showing());
    EXPECT_TRUE(screen->repairMode()) << "the press goes on into the story";
    // Same state as after the first exit, hammers included, so the saved tap is what keeps the
    // hand away.
    screen->ExitRepairMode();
    Frames(60);
    EXPECT_FALSE(Tut()->showing()) << "done once";
}

TEST_F(StoryTutorial, TheStoryButtonHandWaitsForHammers) {
    Returning(0);
    Open();
    Frames(60);
    EXPECT_FALSE(screen->repairMode());
    EXPECT_FALSE(Tut()->showing()) << "nothing to build with";
    // A press without the hand is no tutorial tap.
    PressStoryButton();
    EXPECT_FALSE(Data().doneTutClickStory);
    screen->ExitRepairMode();
    // The first item costs 80, so 50 hammers show that the hand asks for some balance and not for
    // the price of a whole item.
    store->SetResource("c_5", 50, true);
    Frames(60);
    EXPECT_TRUE(Tut()->showing()) << "hammers won: the hand points the way";
}

TEST_F(StoryTutorial, AfterTheStoryButtonTheFirstRepairHandShowsUntilTheFirstItemIsBuilt) {
    Returning(200);
    // The first-repair hand depends on this flag being set before Open(); the next test leaves it
    // out and gets no hand.
    Data().doneTutClickStory = true;
    Open();
    ASSERT_TRUE(screen->repairMode());
    EXPECT_FALSE(Data().doneTutFirstRepair);
    ASSERT_TRUE(Item(0)->hand);
    EXPECT_TRUE(Item(0)->hand->activeSelf());
    EXPECT_TRUE(Item(0)->buildable());
    EXPECT_FALSE(Item(1)->buildable()) << "one item at a time during the tutorial";

    screen->buildButton->Press();
    // The 200 hammers cover the first item's cost of 80, so holding the button can finish it well
    // within the default limit of 30 seconds.
    ASSERT_TRUE(Until([&] { return Item(0)->IsDone(); }));
    screen->buildButton->Release();
    EXPECT_TRUE(Data().doneTutFirstRepair) << "the first repair ends the tutorial";
    EXPECT_FALSE(Item(0)->hand->activeSelf());
    // The next items come up without the hand, several at once.
    ASSERT_TRUE(Until([&] { return Item(1)->buildable(); }));
    EXPECT_FALSE(Item(1)->hand->activeSelf());
    EXPECT_TRUE(Item(2)->buildable());
}

// With the story-button tutorial still open, the first-repair one is marked done on entry, before
// an item has been built.
TEST_F(StoryTutorial, WithoutTheStoryButtonTutorialTheFirstRepairOneIsSkipped) {
    Returning(200);
    Open();
    EXPECT_TRUE(Data().doneTutFirstRepair);
    EXPECT_FALSE(Item(0)->hand->activeSelf());
}

TEST_F(StoryTutorial, TheHammerTipShowsOnceEver) {
    // Returning() would mark the tip as seen, so the flags are set by hand here.
    Data().doneIntro = Data().doneIntroBeginGameplay = true;
    store->SetResource("c_5", 120, true);
    ASSERT_FALSE(PrefInfo::IsDoneTutDecoration());
    Open();
    auto panels = world->FindObjectsOfType<InfoPanel>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(PrefInfo::IsDoneTutDecoration());
    // A reference is kept because closing may destroy the panel; the check below accepts a null
    // reference, a hiding panel or an inactive one.
    engine::Ref<InfoPanel> panel(panels[0]);
    ASSERT_TRUE(panel->closeButton);
    panel->closeButton->onClick.Invoke();
    Frames(60);
    EXPECT_TRUE(!panel.get() || panel->IsHiding() || !panel->object().activeInHierarchy()) << "closed";
    // Shown again for a later item or visit: no second tip.
    StoryTutorialController::Instance()->ShowInfoPanelOnce();
    Frames(2);
    int showing = 0;
    // A closed panel can still be found in the world for a while, so hidden, inactive and
    // soon-to-be-destroyed ones are not counted.
    for (InfoPanel* p : world->FindObjectsOfType<InfoPanel>())
        if (p->object().activeInHierarchy() && !p->IsHiding() && !p->object().IsPendingDestroy()) ++showing;
    EXPECT_EQ(showing, 0);
}

}  // namespace
