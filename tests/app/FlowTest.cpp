// The start-up and screen flow, driven in-process through the headless host on a virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Headless.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/boosters/BoosterInfo.h"
#include "shell/IMessageHandle.h"
#include "shell/MessageManager.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "support/HeadlessRun.h"
#include "tutorial/UserIdleTimer.h"
#include "ui/hud/GameplayUI.h"

namespace {

namespace fs = std::filesystem;

// Drives the whole game inside the test process and checks the flow from start-up to a scene, a
// pause, a loss, a refused start and an idle hint. A test writes its save first if it needs one,
// then calls Start, then lets virtual time pass and looks at the active scene. The singletons and
// the host world are used only after Start. Results are read either from those live objects or
// from the save file in the data folder, decoded again. Lives are the resource c_3 throughout.
class Flow : public testing_support::HeadlessRunTest {
  protected:
    void SetUp() override {
        HeadlessRunBase::SetUp();
        options = HostOptions();
    }
    // Starts the game with `options` as the test has set them.
    void Start() { StartHost(options); }
    // Gives an empty name when no scene is active, so a comparison fails with a readable message
    // instead of following a null pointer.
    std::string Active() {
        auto* s = host->world().scenes().Active();
        return s ? s->name() : "";
    }

    hexstack::app::Options options;
};

TEST_F(Flow, FirstStartGoesStraightIntoTheFirstLevelWithANewSave) {
    Start();
    // The splash must still be up at 3.5 seconds; the next check comes at 13.5 seconds in total,
    // by when the first level has been entered.
    host->RunSeconds(3.5);
    EXPECT_EQ(Active(), "Splash");
    host->RunSeconds(10);
    EXPECT_EQ(Active(), "Game");
    auto bytes = engine::Files::ReadAll((DataDir() / "data.dat").string());
    ASSERT_TRUE(bytes.has_value());
    auto text = SaveFileFormat::Decode(*bytes);
    ASSERT_TRUE(text.has_value());
    auto saved = GameData::FromJsonText(*text);
    ASSERT_TRUE(saved.has_value());
    // A new player's record, plus what the energy service fills on its first start (full lives and
    // their times) and what the first level's set-up stores about the level being played.
    ASSERT_EQ(saved->resources.size(), 1u);
    EXPECT_EQ(saved->resources[0].id, "c_3");
    EXPECT_EQ(saved->resources[0].number, 5);
    EXPECT_FALSE(saved->lastUseHeartTime.empty());
    // Starts from a default record and takes over only the fields that may differ after a first
    // start. A change in any other compared field then breaks the equality below.
    GameData expected;
    expected.SaveTime = saved->SaveTime;
    expected.resources = saved->resources;
    expected.lastUseHeartTime = saved->lastUseHeartTime;
    expected.lastAddInfiniteHeartTime = saved->lastAddInfiniteHeartTime;
    expected.LevelData = saved->LevelData;
    expected.LoseLevelData = saved->LoseLevelData;
    EXPECT_EQ(*saved, expected);
    // An upper bound only: both level 1 and -1, the value a forgotten level has, pass here.
    EXPECT_LE(saved->LevelData.level, 1);
}

TEST_F(Flow, PausingDuringALevelSavesItDurably) {
    Start();
    host->RunSeconds(14);
    ASSERT_EQ(Active(), "Game");
    DataControl* store = DataControl::Instance();
    // Start-up logs saves too, so the log is emptied to count only what the pause writes.
    engine::Log::Clear();
    host->world().SendAppPause(true);
    EXPECT_EQ(engine::Log::Count("Save Data"), 1);
    // Saved by the shell after the store had already synced on the way out: still synced.
    EXPECT_FALSE(store->HasUnsyncedSave());
    auto bytes = engine::Files::ReadAll((DataDir() / "data.dat").string());
    ASSERT_TRUE(bytes.has_value());
    auto saved = GameData::FromJsonText(SaveFileFormat::Decode(*bytes).value_or(""));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->LevelData.level, 1);
    // The game must be resumed first, because the next save is expected to stay unsynced only in
    // the foreground.
    host->world().SendAppPause(false);
    store->AddResource("c_1", 5, true);
    EXPECT_TRUE(store->HasUnsyncedSave()) << "in the foreground saves are not synced one by one";
}

TEST_F(Flow, APlayerWhoWonLevelsStartsAtHome) {
    GameData data;
    data.LevelIndex = 3;
    WriteSave(data);
    Start();
    host->RunSeconds(14);
    EXPECT_EQ(Active(), "Home");
    EXPECT_EQ(DataControl::Instance()->GetLevelIndex(), 3);
}

TEST_F(Flow, PausingAfterALossForgetsTheLevelAndTakesALife) {
    Start();
    host->RunSeconds(14);
    ASSERT_EQ(Active(), "Game");
    DataControl* store = DataControl::Instance();
    // A stored level gives the pause something to forget; without it the -1 below could have been
    // there all along.
    LevelData unfinished;
    unfinished.level = 1;
    store->SetLevelData(unfinished);
    // Three lives leave room for two pauses that each take one: 3, then 2, then 1.
    store->SetResource("c_3", 3, true);
    int lives = store->GetResource("c_3");
    StageControl::Instance()->End(false);
    host->RunSeconds(0.5);
    EXPECT_TRUE(StageControl::Instance()->isLose);
    host->world().SendAppPause(true);
    EXPECT_EQ(store->gameData.LevelData.level, -1) << "the lost level is forgotten";
    EXPECT_EQ(store->GetResource("c_3"), lives - 1) << "and one life is taken";
    host->world().SendAppPause(false);
    host->world().SendAppPause(true);
    EXPECT_EQ(store->GetResource("c_3"), lives - 2) << "isLose stays set in the scene, as a revive leaves it";
}

TEST_F(Flow, StartingALevelWithoutEnergyOpensTheOutOfEnergyPopup) {
    GameData data;
    data.LevelIndex = 2;
    data.lastUseHeartTime = "2020-01-01 00:00:00";
    WriteSave(data);
    Start();
    host->RunSeconds(14);
    ASSERT_EQ(Active(), "Home");
    // Emptied after start-up rather than in the save, so nothing that start-up does to the lives
    // can change the zero this start is refused for.
    DataControl::Instance()->SetResource("c_3", 0, true);
    StageControl::Instance()->StartGame();
    host->RunFrames(3);
    EXPECT_EQ(Active(), "Home");
    EXPECT_NE(host->world().Find("Controllers/OutOfEnergyPopup"), nullptr);
    // The same call with two lives goes through, which shows that the lives alone held the first
    // one back.
    DataControl::Instance()->SetResource("c_3", 2, true);
    StageControl::Instance()->StartGame();
    host->RunFrames(3);
    EXPECT_EQ(Active(), "Game");
}

// Counts idle messages and ignores other types. It is registered by address, so it must be removed
// before it goes out of scope.
struct IdleCounter : IMessageHandle {
    int count = 0;
    void Handle(const Message& message) override {
        if (message.type == GameEventType::OnUserIdle) ++count;
    }
};

TEST_F(Flow, IdlingInALevelSendsOneIdleMessageUntilTheHintIsDismissed) {
    Start();
    host->RunSeconds(17);  // into level 1, past its start sequence
    ASSERT_EQ(Active(), "Game");
    UserIdleTimer* idle = UserIdleTimer::Instance();
    ASSERT_NE(idle, nullptr);
    IdleCounter counter;
    MessageManager::Instance()->AddSubcriber(GameEventType::OnUserIdle, &counter);
    // Level 1 opens with its lesson's hand, which holds the count until the first placement.
    Publish(GameEventType::OnPiecePlaced, {MessageValue(1)});
    host->RunFrames(2);
    // Starts the measured stretch from a known point, whatever time the lesson and the placement
    // used up.
    idle->ResetTimer();

    host->RunSeconds(10);
    Publish(GameEventType::OnPiecePlaced, {MessageValue(1)});  // a placement starts the count again
    // Twenty seconds have now passed without a message, but only ten since the placement. Six more
    // make sixteen and bring the first one, so the limit lies between ten and sixteen seconds.
    host->RunSeconds(10);
    EXPECT_EQ(counter.count, 0);
    host->RunSeconds(6);
    EXPECT_EQ(counter.count, 1);
    host->RunSeconds(40);
    EXPECT_EQ(counter.count, 1) << "one hint at a time";

    // The hint gone, the count runs again, but not while the booster hint is up.
    idle->allowTimerHandTut = true;
    // Set by hand in place of a dismissed hint; until it is true again the timer sends nothing, as
    // the forty seconds above show.
    idle->ResetTimer();
    GameplayUI* hud = UIController::Instance()->gameplayUI.get();
    ASSERT_NE(hud, nullptr);
    BoosterInfo info;
    hud->ShowBoosterInfo(info);
    // Longer than the sixteen seconds that were enough before, so an unchanged count can only come
    // from the booster hint being up.
    host->RunSeconds(20);
    EXPECT_EQ(counter.count, 1);
    hud->HideBoosterInfo();
    host->RunSeconds(16);
    EXPECT_EQ(counter.count, 2);
    MessageManager::Instance()->RemoveEverywhere(&counter);
}

}  // namespace
