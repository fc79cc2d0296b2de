// Daily rewards: the start-up reset against the reset time, the packs' cooldowns (the last reward
// repeating), the red dot, the weekly target of the last claim, the amount labels, the content
// checks, and the popup's rows and claims on the real screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/daily/DailyRewardSystem.h"
#include "progress/daily/DailyRewardUI.h"
#include "progress/rewards/RewardUI.h"
#include "tracking/TrackingController.h"
#include "ui/BackKeyHandler.h"
#include "ui/ScreenFixture.h"
#include "ui/widgets/Reddot.h"

using engine::DateTime;
using engine::Prefs;
using engine::TimeSpan;
using State = DailyRewardElementUI::RewardState;

namespace {

// A malformed literal adds a non-fatal failure naming the text and yields MinValue, so the test
// runs on with a visibly wrong time instead of reading an empty optional.
DateTime At(const char* text) {
    auto t = DateTime::Parse(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(DateTime::MinValue());
}

// Fills in the ID, the rewards and the cooldowns and leaves the claim position at its default.
// Entry i of the cooldowns belongs to entry i of the rewards.
MutipleClaimReward Pack(int id, std::vector<ItemValue> reward, std::vector<int> cooldowns) {
    MutipleClaimReward p;
    p.packID = id;
    p.reward = std::move(reward);
    p.cooldownTime = std::move(cooldowns);
    return p;
}

// The screens' world (store, bus, UI controller with the real templates) plus the daily service.
class Daily : public ui_test::ScreenTest {
  protected:
    // The fake clock is installed after the base set-up, so it is the source in effect when a test
    // body starts. The fixture keeps a shared pointer to it, so that tests can move the time.
    void SetUp() override {
        ScreenTest::SetUp();
        clock = std::make_shared<engine::FakeClock>(At("2024-05-17 09:30:15"));
        engine::Clock::SetSource(clock);
    }
    // A new service with a five-reward track and the [60, 120, 240] pack, started at the clock's now.
    DailyRewardSystem* Start(int hour = 0, int minute = 0) {
        // The old service goes at once, so two never run side by side. The preferences are left
        // alone, which is what makes a second Start() act as a restart of the game.
        if (daily) world->DestroyImmediate(&daily->object());
        engine::World::BuildScope scope(*world);
        daily = world->Create("Daily")->Add<DailyRewardSystem>();
        daily->hourReset = hour;
        daily->minuteReset = minute;
        daily->dailyReward = {{"c_1", 20}, {"b_1", 1}, {"c_1", 40}, {"c_2", 30}, {"b_2", 1}};
        // Cooldowns are in minutes: the first pack waits 60 * 60 seconds after its first claim.
        daily->packReward = {Pack(0, {{"c_1", 10}, {"c_1", 20}, {"c_1", 30}}, {60, 120, 240}),
                             Pack(1, {{"c_3", 1}}, {30})};
        return daily;
    }
    // Called after Start() and before the service is read: the one frame lets it finish its
    // set-up.
    void Run() { Frames(1); }
    int Coins() const { return store->GetResource("c_1"); }

    std::shared_ptr<engine::FakeClock> clock;
    // Not owned: the object belongs to the world, and Start() replaces both the object and this
    // pointer.
    DailyRewardSystem* daily = nullptr;
};

}  // namespace

// The rows fit a comparison of the last check-in, not of the current time, with today's reset
// moment. With a 09:00 reset, 16 May 10:00 lies before 17 May 09:00, so even an 08:00 start
// resets. A check-in exactly at the moment (00:00:00 with a midnight reset) counts as after it and
// keeps the progress.
TEST_F(Daily, StartUpStartsOverAtTheFirstStartAfterTheResetMoment) {
    struct Row {
        const char* name;
        int hour, minute;
        const char* lastCheckin;  // "" = never
        const char* now;
        bool resets;
    } rows[] = {
        {"midnight crossed", 0, 0, "2024-05-16 23:59:00", "2024-05-17 00:01:00", true},
        {"09:00 reset, 08:00 start after yesterday 10:00", 9, 0, "2024-05-16 10:00:00", "2024-05-17 08:00:00",
         true},
        {"09:00 reset, checked in after today's", 9, 0, "2024-05-17 09:10:00", "2024-05-17 12:00:00", false},
        {"midnight, second start the same day", 0, 0, "2024-05-17 00:00:00", "2024-05-17 00:30:00", false},
        {"never checked in", 0, 0, "", "2024-05-17 10:00:00", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Preferences outlive a row. Without this the last row would still find the check-in of
        // the row before it and would not be a first start.
        Prefs::DeleteAll();
        if (*r.lastCheckin) Prefs::SetString("LAST_CHECKIN", r.lastCheckin);
        // The planted positions are not zero, so a kept state and a reset one give different
        // results below.
        Prefs::SetInt("CURRENT_DAILY_REWARD", 3);
        Prefs::SetInt("Current_Timer0", 2);
        Prefs::SetString("Daily_Pack_Timer0", "2024-05-16 23:00:00");
        // The time is set before the service is created, because start-up compares it with the
        // stored check-in.
        clock->SetLocal(At(r.now));
        Start(r.hour, r.minute);
        Run();
        ASSERT_TRUE(daily->IsSetUp());
        EXPECT_EQ(daily->currentReward, r.resets ? 0 : 3);
        EXPECT_EQ(daily->packReward[0].currentReward, r.resets ? 0 : 2);
        // A reset removes the keys instead of storing zeros, so a missing key reads as the start
        // of the track or pack.
        EXPECT_EQ(Prefs::HasKey("Daily_Pack_Timer0"), !r.resets);
        EXPECT_EQ(Prefs::HasKey("CURRENT_DAILY_REWARD"), !r.resets);
        // The check-in is rewritten on every start, also when nothing was reset.
        EXPECT_EQ(Prefs::GetString("LAST_CHECKIN"), r.now);
        // The next reset is tomorrow at the reset time, whatever today's time.
        EXPECT_EQ(daily->NextTimeReward(), At(r.now).Date() + TimeSpan(1, r.hour, r.minute, 0));
    }
}

// The wait after a claim is the cooldown of the reward just paid: 60 minutes after the first, 120
// after the second. The third claim leaves the position at 2, so the wait is again the entry
// before it, 120.
TEST_F(Daily, APackPaysInOrderAndRepeatsItsLastRewardOnTheSecondToLastCooldown) {
    Start();
    Run();
    // [60, 120, 240] with three rewards (10, 20, 30 coins): 240 is never used.
    struct Step {
        int waitSeconds;  // before the claim
        bool pays;
        int coinsAfter;
    } steps[] = {
        {0, true, 10},
        {60 * 60, false, 10},  // exactly the cooldown: not yet
        {1, true, 30},
        {120 * 60, false, 30},
        {1, true, 60},
        {120 * 60 + 1, true, 90},  // reward 2 again after 120 minutes, not 240
        {120 * 60 + 1, true, 120},
        {60, false, 120},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        // Waits add up over refused claims: 3600 seconds are refused, and one more second pays. A
        // refusal therefore must not restart the timer.
        clock->Advance(TimeSpan::FromSeconds(s.waitSeconds));
        EXPECT_EQ(daily->ClaimReward(0), s.pays);
        EXPECT_EQ(Coins(), s.coinsAfter);
        // The position stops at index 2, the last reward, so it stays a valid index however often
        // the pack is claimed.
        EXPECT_LE(daily->packReward[0].currentReward, 2);
        EXPECT_EQ(Prefs::GetInt("Current_Timer0"), daily->packReward[0].currentReward);
    }
    TimeSpan left;
    DateTime next;
    EXPECT_FALSE(daily->packReward[0].IsAllowToGetReward(left, next));
    // The stored timer is the moment of the last paid claim, not the end of the wait; the end is
    // worked out from it by adding the 120 minutes.
    EXPECT_EQ(next, At(Prefs::GetString("Daily_Pack_Timer0").c_str()) + TimeSpan(2, 0, 0));
    // Restarted: the position and the timer come back from the preferences (same day, no reset).
    Start();
    Run();
    // The steps moved the clock by 7:01:04, from 09:30:15 to 16:31:19, so no midnight reset gets
    // in the way of this restart.
    EXPECT_EQ(daily->packReward[0].currentReward, 2);
    EXPECT_FALSE(daily->packReward[0].IsAllowToGetReward());
}

// The dot needs at least two unclaimed rewards: after the third claim two are left and it stays,
// after the fourth one is left and it goes. The weekly task moves only with the fifth claim.
TEST_F(Daily, TheTrackShowsTheRedDotWhileTwoAreLeftAndItsLastClaimCountsForTheWeek) {
    // The task has to be in the weekly set before the claims, since progress is added to the tasks
    // that are there.
    store->SetWeeklyTaskData({{WeeklyTarget::ClaimDailyAllDailyRewards, 1, 10}});
    Start();
    Run();
    std::vector<TrackingController::ResourceRecord> records;
    // The callback writes to a local vector through a reference, so the watch has to be removed
    // before the test ends.
    int watch = TrackingController::ResourceRecords().Add(
        [&](const TrackingController::ResourceRecord& r) { records.push_back(r); });
    struct Claim {
        bool reddotAfter;
        int weeklyAfter;
    } claims[] = {{true, 0}, {true, 0}, {true, 0}, {false, 0}, {false, 1}};
    EXPECT_TRUE(daily->AllowShowReddot());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("claim " + std::to_string(i + 1));
        EXPECT_TRUE(daily->ClaimReward());
        EXPECT_EQ(daily->currentReward, i + 1);
        EXPECT_EQ(Prefs::GetInt("CURRENT_DAILY_REWARD"), i + 1);
        EXPECT_EQ(daily->AllowShowReddot(), claims[i].reddotAfter);
        // The "DailyTask" key must give the same answer as the service itself.
        EXPECT_EQ(Reddot::Allow("DailyTask"), claims[i].reddotAfter);
        EXPECT_EQ(store->GetAllWeeklyQuestData().process[0], claims[i].weeklyAfter);
    }
    // Past the end: ignored.
    EXPECT_FALSE(daily->ClaimReward());
    // The refused sixth claim adds no weekly progress.
    EXPECT_EQ(store->GetAllWeeklyQuestData().process[0], 1);
    TrackingController::ResourceRecords().Remove(watch);
    // Two track rewards are coins: 20 + 40 = 60.
    EXPECT_EQ(Coins(), 60);
    EXPECT_EQ(store->GetResource("b_1"), 1);
    EXPECT_EQ(store->GetResource("c_2"), 30);
    // The watch was still on during the sixth claim, so five records also show that a refused
    // claim is not tracked.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3].item, (ItemValue{"c_2", 30}));
    EXPECT_EQ(records[3].source, "VideoAds");
    EXPECT_EQ(records[3].sourceDetail, "DailyReward");
}

// Only "c_2" is an amount of minutes and gets a unit; the other keys are shown as plain counts.
TEST(DailyRewardLabels, AmountsAndCountdowns) {
    struct Row {
        ItemValue item;
        const char* row;
        const char* rewardScreen;
    } rows[] = {{{"c_2", 30}, "30 m", "30 mins"}, {{"c_1", 20}, "x20", "20"}, {{"b_3", 2}, "x2", "2"}};
    for (const Row& r : rows) {
        EXPECT_EQ(DailyRewardElementUI::AmountText(r.item), r.row);
        EXPECT_EQ(RewardUIElement::ValueText(r.item), r.rewardScreen);
    }
    // Three arguments are hours, minutes and seconds; four begin with days.
    EXPECT_EQ(DailyRewardElementUI::CountdownText(TimeSpan(1, 2, 3)), "01:02:03");
    EXPECT_EQ(DailyRewardElementUI::CountdownText(TimeSpan(0, 23, 59, 59)), "23:59:59");
    EXPECT_EQ(DailyRewardElementUI::CountdownText(TimeSpan(1, 2, 0, 5)), "02:00:05");  // hours of the day
}

TEST(DailyRewardContent, ThePackagedContentHasATrackPacksAndNoProblem) {
    auto text = engine::Resources::LoadText(DailyRewardSystem::ConfigResource);
    ASSERT_TRUE(text);
    // Content can be applied to a bare service, with no world and no start-up.
    DailyRewardSystem daily;
    std::vector<std::string> problems;
    ASSERT_TRUE(daily.ApplyContent(*text, &problems));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GE(daily.dailyReward.size(), 5u);
    EXPECT_LE(daily.dailyReward.size(), 7u);
    EXPECT_GE(daily.packReward.size(), 2u);
    // Each reward needs its own cooldown entry, even though the last one is not used for a wait.
    for (const MutipleClaimReward& p : daily.packReward) EXPECT_EQ(p.reward.size(), p.cooldownTime.size());
}

// A text that is no object, or an hour of 24, makes ApplyContent() return false. Faults in single
// rewards or packs are reported too, but the content still counts as usable.
TEST(DailyRewardContent, ProblemsAreNamed) {
    struct Row {
        const char* text;
        bool usable;
        const char* problem;  // a part of the first problem
    } rows[] = {
        {"[1]", false, "not a JSON object"},
        {R"({"hourReset": 24, "dailyReward": [{"id": "c_1", "number": 1}]})", false, "hourReset"},
        {R"({"dailyReward": []})", true, "dailyReward has no reward"},
        {R"({"dailyReward": [{"id": "gold", "number": 1}]})", true, "'gold' is not a resource key"},
        {R"({"dailyReward": [{"id": "c_1", "number": 0}]})", true, "positive"},
        {R"({"dailyReward": [{"id": "c_1", "number": 5}], "packReward": [{"packID": 0,
            "reward": [{"id": "c_1", "number": 5}], "cooldownTime": [60, 120]}]})",
         true, "1 rewards and 2 cooldowns"},
        {R"({"dailyReward": [{"id": "c_1", "number": 5}], "packReward": [{"packID": 0,
            "reward": [{"id": "c_1", "number": 5}], "cooldownTime": [-1]}]})",
         true, "cooldownTime"},
        {R"({"dailyReward": [{"id": "c_1", "number": 5}], "packReward": [
            {"packID": 3, "reward": [{"id": "c_1", "number": 5}], "cooldownTime": [1]},
            {"packID": 3, "reward": [{"id": "c_1", "number": 5}], "cooldownTime": [1]}]})",
         true, "packID 3 is used twice"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        DailyRewardSystem daily;
        std::vector<std::string> problems;
        EXPECT_EQ(daily.ApplyContent(r.text, &problems), r.usable);
        // Stops the test here, because front() on an empty list would be undefined.
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(r.problem), std::string::npos) << problems.front();
    }
}

TEST_F(Daily, ThePopupShowsTheRowsAndAPackClaimPaysOnceThenCountsDown) {
    Start();
    Run();
    daily->ClaimReward();  // one of the track claimed already, its reward screen closed
    ASSERT_NE(ui->rewardUI.get(), nullptr);
    ui->rewardUI->OnClickHide();
    // Gives the reward screen time to finish closing before the popup opens.
    Frames(30);
    ui->ShowDailyRewardUI();
    Frames(30);
    DailyRewardUI* popup = ui->dailyRewardUI.get();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->dailyRows.size(), 5u);
    ASSERT_EQ(popup->packRows.size(), 2u);
    const State expected[] = {State::Claimed, State::Available, State::NotAvailable, State::NotAvailable,
                              State::NotAvailable};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(popup->dailyRows[i]->state, expected[i]) << i;
    EXPECT_EQ(popup->dailyRows[3]->amount->text, "30 m");
    // 09:30:15 now, the next reset tomorrow 00:00: 14:29:45 left, less the half second shown.
    EXPECT_EQ(popup->dailyRows[0]->countdown->text, "14:29:45");
    EXPECT_TRUE(popup->dailyRows[1]->claimButton->object().activeSelf());
    // A row that cannot be claimed yet hides its claim button; a pack row has a separate locked
    // button for that state.
    EXPECT_FALSE(popup->dailyRows[2]->claimButton->object().activeSelf());

    DailyRewardElementUI* pack = popup->packRows[0];
    EXPECT_EQ(pack->state, State::Available);
    EXPECT_EQ(pack->amount->text, "x10");
    Tap(&pack->claimButton->object());
    EXPECT_EQ(Coins(), 30);  // 20 from the track, 10 from the pack
    EXPECT_EQ(pack->state, State::NotAvailable);
    EXPECT_EQ(pack->amount->text, "x20");  // what the next claim pays
    ASSERT_NE(ui->rewardUI.get(), nullptr);
    // The reward screen lists the 10 coins just paid, while the row behind it already offers the
    // next 20.
    EXPECT_EQ(ui->rewardUI->items, (std::vector<ItemValue>{{"c_1", 10}}));
    EXPECT_EQ(ui->rewardUI->typeChest, 0);
    Frames(1);
    EXPECT_EQ(pack->countdown->text, "01:00:00");
    // The locked button takes no press: nothing more is paid.
    Tap(&pack->lockedButton->object());
    EXPECT_EQ(Coins(), 30);
    // Once the hour has passed the row is available again.
    clock->Advance(TimeSpan(1, 0, 1));
    Frames(1);
    // The wait was one second longer than the hour, as the exact cooldown is still refused. The
    // open popup notices by itself, without being shown again.
    EXPECT_EQ(pack->state, State::Available);
}

TEST_F(Daily, TheHomeButtonsRedDotFollowsTheTrack) {
    Start();
    Run();
    Reddot* dot = MakeReddot(world->Create("Button"), "DailyTask");
    Frames(1);
    EXPECT_TRUE(dot->IsShown());
    for (int i = 0; i < 3; ++i) daily->ClaimReward();
    EXPECT_TRUE(dot->IsShown());
    daily->ClaimReward();
    // No frame runs after the fourth claim, so the dot has to follow the track at once.
    EXPECT_FALSE(dot->IsShown());
    Reddot* unknown = MakeReddot(world->Create("Other"), "NoSuchFeature");
    Frames(1);
    // A key that no feature answers for leaves the dot hidden.
    EXPECT_FALSE(unknown->IsShown());
}

TEST_F(Daily, TheCloseButtonAndTheBackKeyCloseThePopupAndTheRewardScreenFirst) {
    Start();
    Run();
    world->Create("BackKey")->Add<BackKeyHandler>();
    ui->ShowDailyRewardUI();
    Frames(30);
    DailyRewardUI* popup = ui->dailyRewardUI.get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(BackKeyHandler::TopScreen(*world), popup);
    Tap(&popup->CloseControl()->object());
    Frames(30);
    EXPECT_EQ(ui->dailyRewardUI.get(), nullptr);

    // Open again, claim a pack: the reward screen is in front; the back key closes it first, then
    // the popup, and only then opens the settings.
    ui->ShowDailyRewardUI();
    Frames(30);
    // Closing destroyed the first popup, so the pointer has to be fetched again before it is used.
    popup = ui->dailyRewardUI.get();
    Tap(&popup->packRows[1]->claimButton->object());
    Frames(30);
    ASSERT_NE(ui->rewardUI.get(), nullptr);
    EXPECT_EQ(BackKeyHandler::TopScreen(*world), ui->rewardUI.get());
    // Each press is followed by 30 frames, so one screen has finished closing before the next
    // press looks for the top one.
    auto back = [&] {
        world->input().KeyDown(engine::Key::Escape);
        Frames(30);
    };
    back();
    EXPECT_EQ(ui->rewardUI.get(), nullptr);
    EXPECT_NE(ui->dailyRewardUI.get(), nullptr);
    EXPECT_EQ(ui->settingUI.get(), nullptr);
    back();
    EXPECT_EQ(ui->dailyRewardUI.get(), nullptr);
    EXPECT_EQ(ui->settingUI.get(), nullptr);
    back();
    EXPECT_NE(ui->settingUI.get(), nullptr);
}

// With no items there is nothing to tap, so the screen must close without input. The callback
// writes to a local, and the frames run while that local is still alive.
TEST_F(Daily, ARewardScreenWithNothingToShowClosesItselfAndRunsItsCallback) {
    bool done = false;
    ui->ShowRewardScreen(0, {}, [&] { done = true; });
    Frames(30);
    EXPECT_TRUE(done);
    EXPECT_EQ(ui->rewardUI.get(), nullptr);
}
