// The tutorials in the running game on a virtual clock: the level-1 hand as a new player meets it,
// a replay, post-game, and the idle hint with its count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/World.h"
#include "progress/store/GameData.h"
#include "puzzle/board/GameController.h"
#include "shell/MessageManager.h"
#include "shell/StageControl.h"
#include "support/HeadlessRun.h"
#include "tutorial/InstructionTutorial.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialSequence.h"
#include "tutorial/UserIdleTimer.h"

namespace {

namespace fs = std::filesystem;

struct Counter : IMessageHandle {
    int count = 0;
    void Handle(const Message&) override { ++count; }
};

class TutorialFlow : public testing_support::HeadlessRunTest {
  protected:
    void Start() {
        hexstack::app::Options options = HostOptions();
        options.seed = 7;
        StartHost(options);
    }
    int Hands() {
        int n = 0;
        for (InstructionTutorial* h : host->world().FindObjectsOfType<InstructionTutorial>())
            if (h->isRunning) ++n;
        return n;
    }
    bool Playing() {
        GameController* g = GameController::Instance();
        return g && g->isGamePlaying;
    }
    // A placement as the board announces it.
    void Place() {
        Publish(GameEventType::OnPiecePlaced, {MessageValue(1)});
        host->RunFrames(2);
    }
};

TEST_F(TutorialFlow, LevelOneShowsTheHandEveryTimeItStarts) {
    Start();
    host->RunSeconds(14);
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Hands(), 1);
    EXPECT_TRUE(TutorialController::IsTutorialActive());
    EXPECT_FALSE(UserIdleTimer::Instance()->allowTimerHandTut) << "the hand holds the idle count";
    TutorialController* controller = TutorialController::Instance();

    Place();
    EXPECT_EQ(Hands(), 0);
    EXPECT_FALSE(TutorialController::IsTutorialActive());
    EXPECT_TRUE(UserIdleTimer::Instance()->allowTimerHandTut);

    // Started again (the level reloads, with a new controller in the new scene): the hand is back,
    // and the first controller is still the one.
    StageControl::Instance()->ReStart();
    host->RunSeconds(5);
    ASSERT_TRUE(Playing());
    EXPECT_EQ(TutorialController::Instance(), controller);
    EXPECT_EQ(host->world().FindObjectsOfType<TutorialController>().size(), 1u);
    EXPECT_EQ(Hands(), 1);
    EXPECT_TRUE(TutorialController::IsTutorialActive());
}

TEST_F(TutorialFlow, PostGameFiresNoTutorial) {
    GameData data;
    data.LevelIndex = 50;
    WriteSave(data);
    Start();
    host->RunSeconds(14);
    ASSERT_NE(StageControl::Instance(), nullptr);
    StageControl::Instance()->StartGame();
    host->RunSeconds(5);
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Hands(), 0);
    // Even a start announced with a lesson's level number shows nothing in post-game: no hand, no
    // booster lesson.
    Publish(GameEventType::OnGameStart, {MessageValue(1)});
    Publish(GameEventType::OnGameStart, {MessageValue(5)});
    host->RunFrames(2);
    EXPECT_EQ(Hands(), 0);
    EXPECT_EQ(TutorialSequence::Current(), nullptr);
    EXPECT_FALSE(TutorialController::IsTutorialActive());
}

TEST_F(TutorialFlow, IdlingShowsOneHintAndAPlacementDismissesItAndRestartsTheCount) {
    Start();
    host->RunSeconds(14);
    ASSERT_TRUE(Playing());
    Counter idle;
    MessageManager::Instance()->AddSubcriber(GameEventType::OnUserIdle, &idle);
    UserIdleTimer* timer = UserIdleTimer::Instance();
    EXPECT_FLOAT_EQ(timer->WaitToTrigger(), 15.0f) << "the hand asset's wait";

    // While the lesson's hand is up the count stands still.
    host->RunSeconds(30);
    EXPECT_EQ(idle.count, 0);
    EXPECT_FLOAT_EQ(timer->timer, 0.0f);
    Place();  // the lesson's drop

    host->RunSeconds(14);
    EXPECT_EQ(idle.count, 0);
    host->RunSeconds(1.5);
    EXPECT_EQ(idle.count, 1);
    EXPECT_EQ(Hands(), 1) << "the idle hint";
    EXPECT_FALSE(TutorialController::IsTutorialActive()) << "a hint does not narrow input";
    host->RunSeconds(40);
    EXPECT_EQ(idle.count, 1) << "one hint at a time";
    EXPECT_EQ(Hands(), 1);

    Place();
    EXPECT_EQ(Hands(), 0);
    EXPECT_LT(timer->timer, 0.1f) << "the count starts again from 0";
    host->RunSeconds(14);
    EXPECT_EQ(idle.count, 1);
    host->RunSeconds(1.5);
    EXPECT_EQ(idle.count, 2);
    MessageManager::Instance()->RemoveEverywhere(&idle);
}

TEST_F(TutorialFlow, TheIdleCountStandsStillWhilePlayIsStopped) {
    Start();
    host->RunSeconds(14);
    Place();  // past the lesson
    Counter idle;
    MessageManager::Instance()->AddSubcriber(GameEventType::OnUserIdle, &idle);
    // A popup that stops play (the new-element popups do this) holds the count.
    GameController::Instance()->isGamePlaying = false;
    host->RunSeconds(30);
    EXPECT_EQ(idle.count, 0);
    GameController::Instance()->isGamePlaying = true;
    host->RunSeconds(15.5);
    EXPECT_EQ(idle.count, 1);
    MessageManager::Instance()->RemoveEverywhere(&idle);
}

// Through the real binary and the pointer: while the hand is up only the first stack onto cell 7
// is taken; that drop ends the lesson.
TEST_F(TutorialFlow, OnlyTheLessonsStackAndCellTakeInput) {
    auto r = RunScript(
        "wait 14\n"
        "expect tutorial.active true\n"
        "expect tutorial.hands 1\n"
        "drag slot:2 cell:4\nwait 1\n"
        "expect board.cells[4].pieces []\n"
        "drag slot:1 cell:8\nwait 1\n"
        "expect board.cells[8].pieces []\n"
        "expect tutorial.active true\n"
        "drag slot:1 cell:7\nwait 3\n"
        "expect tutorial.active false\n"
        "expect tutorial.hands 0\n"
        "expect targets.score 10\n"
        // Free again: any stack, any cell.
        "drag slot:2 cell:4\nwait 2\n"
        "expect board.cells[4].pieces [1,1,1,1,1,1,1,1]\n",
        "--seed 7");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace

namespace {

// The new-element popups, as a new player meets each on its level (seed 7): it opens over the
// level with its own text, play stops, the back key closes it and play resumes, and after a
// restart the level starts without it. Level 16 keeps its popup a moment for the wood demo.
TEST_F(TutorialFlow, EachNewElementLevelIntroducesItsCellOnce) {
    struct Case {
        int level;
        const char* title;
        const char* close;  // "key Back" or a tap on a control
    };
    const Case cases[] = {
        {4, "Score lock", "key Back"},
        {7, "Ad cell", "tap ui:Controllers/InstructionDemoPopupUI/Content/OkButton"},
        {13, "Colour lock", "tap ui:Controllers/InstructionDemoPopupUI/Content/CloseButton"},
        {16, "Wood", "key Back"},
        {18, "Ice", "key Back"},
    };
    for (const Case& c : cases) {
        fs::path data = dir / ("data-" + std::to_string(c.level));
        GameData save;
        save.LevelIndex = c.level - 1;
        WriteSave(save, data);
        std::ostringstream script;
        script << "wait 14\n"
                  "expect scenes.active Home\n"
                  "tap ui:Play\nwait 5\n"
                  "expect ui.top InstructionDemoPopupUI\n"
                  "expect ui.screens.InstructionDemoPopupUI.texts[\"Content/Title\"] \""
               << c.title
               << "\"\n"
                  "expect level.playing false\n"
                  "wait 3\n"
                  "expect level.playing false\n"
               << c.close
               << "\nwait 1\n"
                  "expect ui.top GameplayUI\n"
                  "expect level.playing true\n"
                  "restart\nwait 14\n"
                  "tap ui:Play\nwait 5\n"
                  "expect ui.top GameplayUI\n"
                  "expect level.playing true\n";
        auto r = RunScriptIn(data, script.str(), "--seed 7");
        EXPECT_EQ(r.code, 0) << "level " << c.level << ": " << r.output;
    }
}

}  // namespace

namespace {

// The booster lessons as a new player meets each on its unlock level (seed 7): the unlock popup
// first, then the focus on the new booster, under which nothing else takes input and the idle
// count stands still; the booster's board step, where only the lesson's cells answer; the lesson
// ends with its action, and a restart of the level starts without it.
TEST_F(TutorialFlow, EachBoosterLevelTeachesItsBoosterOnce) {
    struct Case {
        int level;
        const char* key;     // the booster's resource
        const char* button;  // the focus button
        const char* step;    // the board step, ending in the lesson's action
    };
    const Case cases[] = {
        {5, "b_1", "HammerFocus",
         // An empty cell and an unmarked stack ignore the hammer; the marked first stack is hit.
         "tap cell:5\nwait 0.5\nexpect tutorial.sequence.state 1\n"
         "tap cell:9\nwait 1.5\nexpect board.cells[9].pieces [1,1,1,1]\nexpect tutorial.active true\n"
         "tap cell:1\nwait 0.5\nexpect tutorial.active true\nwait 1\n"
         "expect board.cells[1].pieces []\n"},
        {8, "b_2", "SwapFocus",
         // A drag from an unmarked stack does nothing; the pair 6 and 12 trade places and clear.
         "expect tutorial.hands 1\n"
         "drag cell:5 cell:12 0.6\nwait 0.5\nexpect board.cells[12].pieces [2,2,2]\n"
         "expect tutorial.sequence.state 1\n"
         "drag cell:6 cell:12 0.6\nwait 0.3\nexpect tutorial.hands 0\n"},
        {12, "b_3", "RerollFocus",
         // The reroll acts at once; any free cell then takes the next stack.
         "expect tutorial.active true\n"
         "drag slot:1 cell:3 0.6\nwait 0.5\n"},
    };
    for (const Case& c : cases) {
        fs::path data = dir / ("data-" + std::to_string(c.level));
        GameData save;
        save.LevelIndex = c.level - 1;
        WriteSave(save, data);
        const std::string level = std::to_string(c.level), key = c.key;
        std::ostringstream script;
        script << "wait 14\nexpect scenes.active Home\ntap ui:Play\nwait 4\n"
                  // The unlock popup over the lesson; the gift is paid when it closes.
                  "expect ui.top RewardPopupUI\n"
                  "expect tutorial.sequence.id "
               << level
               << "\nexpect tutorial.sequence.state 0\nexpect tutorial.active true\n"
                  "tap ui:Claim\nwait 2\nexpect ui.top GameplayUI\nexpect store.resources."
               << key
               << " 2\n"
                  // Under the focus: no drop, no HUD control, no idle count.
                  "drag slot:1 cell:3\nwait 1\nexpect board.cells[3].pieces []\n"
                  "expect ui.screens.GameplayUI.buttons[\"Content/Header/SettingButton\"].reachable false\n"
                  "expect ui.screens.GameplayUI.buttons[\"Content/BoosterBar/Hammer\"].reachable false\n"
                  "wait 20\nexpect tutorial.idle.timer 0\nexpect tutorial.hands 0\n"
                  // The back key opens the settings over the lesson and closes them again.
                  "key Back\nwait 1\nexpect ui.top SettingPopup\nkey Back\nwait 1\n"
                  "expect ui.top GameplayUI\nexpect tutorial.sequence.state 0\n"
                  "tap ui:Controllers/TutorialSequence/Steps/Step0/Bar/"
               << c.button
               << "\nwait 1\nexpect tutorial.sequence.state 1\nexpect tutorial.sequence.last true\n"
               << c.step
               << "expect tutorial.sequence null\nexpect tutorial.active false\n"
                  "expect store.resources."
               << key << " 1\nexpect store.completedTutorials[0] " << level
               << "\n"
                  // Play goes on freely, with the idle count running again.
                  "wait 2\nexpect tutorial.idle.allowTimerHandTut true\n"
                  "restart\nwait 14\ntap ui:Play\nwait 4\n"
                  "expect ui.top GameplayUI\nexpect tutorial.sequence null\nexpect tutorial.active false\n";
        auto r = RunScriptIn(data, script.str(), "--seed 7");
        EXPECT_EQ(r.code, 0) << "level " << c.level << ": " << r.output;
    }
}

}  // namespace
