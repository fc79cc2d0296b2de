// The game's tracking operations: each fact reaches the receivers its row names (the analytics
// suite's file, the attribution file, the backend records) with the level label and the player's
// class; the funnel sends each step once and in order; retention counts calendar days.
#include <gtest/gtest.h>

#include "TrackingFixture.h"
#include "engine/io/Prefs.h"
#include "progress/store/PrefInfo.h"
#include "puzzle/boosters/Booster.h"
#include "shell/SplashControl.h"

using tracking_test::TrackingTest;

namespace {

// Calls the static tracking operations and compares what arrives at three receivers: the backend's
// recorded lines, the suite's events and user properties, and the attribution events. Tests mostly
// set up a level or a stock, clear the receivers, act, and then compare whole lists, so a missing,
// extra or reordered record fails. Joining the event names with commas lets one string show both
// their number and their order. The funnel tests imitate a restart by resetting the static step
// while the saved one stays, and the retention tests move the clock.
std::string Names(const std::vector<nlohmann::json>& events) {
    std::string out;
    for (auto& e : events) out += (out.empty() ? "" : ",") + e["name"].get<std::string>();
    return out;
}

}  // namespace

TEST_F(TrackingTest, LevelRecordsCarryTheLevelLabelAndTheClass) {
    SetLevelNumber(3);
    // Clearing after the level is set keeps records made during the setup out of the lists
    // compared below.
    ClearReceivers();
    TrackingController::LevelStart();
    TrackingController::LevelEnd(false);
    TrackingController::LevelEnd(true);
    TrackingController::LevelQuit();
    EXPECT_EQ(backend->lines,
              (std::vector<std::string>{"level '3' start timed '' 't00' ''", "level '3' lose 0 '' 't00' ''",
                                        "level '3' win 0 '' 't00' ''", "level '3' quit timed '' 't00' ''"}));
    auto events = SuiteEvents();
    // Both LevelEnd calls use the same event name here; the backend lines above are what tell the
    // loss from the win.
    EXPECT_EQ(Names(events), "level_start,level_end,level_end") << "the quit reaches only the backend";
    for (auto& e : events) EXPECT_EQ(e["parameters"]["level_name"], "3");
    // One entry, although four records were sent.
    EXPECT_EQ(Property("Level"), std::vector<std::string>{"3"});
}

// A spend of hammers or of a booster reaches only the backend; coins reach the suite too.
TEST_F(TrackingTest, ResourceRowsReachTheirReceivers) {
    // One call and the records it must cause. `source` is passed on only for earnings, so spend
    // rows leave it empty; in their backend line the detail fills both text places, as in 'Revive'
    // 'Revive'.
    struct Row {
        const char* name;
        bool spend;
        const char* id;
        int number;
        const char* source;
        const char* detail;
        const char* backendLine;
        const char* suiteEvent;  // "" for none
    };
    // The kind in the backend line follows the id: the c_1 rows say 'Coin', the c_5 and b_ rows
    // say 'Booster'. Only the c_1 rows name a suite event.
    static const Row rows[] = {
        {"win payout", false, "c_1", 5, "PlayGame", "WinLevel",
         "resource '1' earn 'c_1' 'PlayGame' 'WinLevel' 5 'Coin' 't00' ''", "earn_virtual_currency"},
        {"double payout", false, "c_1", 5, "VideoAd", "WinLevel",
         "resource '1' earn 'c_1' 'VideoAd' 'WinLevel' 5 'Coin' 't00' ''", "earn_virtual_currency"},
        {"coin revive", true, "c_1", 90, "", "Revive",
         "resource '1' spend 'c_1' 'Revive' 'Revive' 90 'Coin' 't00' ''", "spend_virtual_currency"},
        {"hammers spent", true, "c_5", 40, "", "Repair",
         "resource '1' spend 'c_5' 'Repair' 'Repair' 40 'Booster' 't00' ''", ""},
        {"swap used", true, "b_2", 1, "", "Swap",
         "resource '1' spend 'b_2' 'Swap' 'Swap' 1 'Booster' 't00' ''", ""},
        {"daily reward by video", false, "b_3", 2, "VideoAds", "DailyReward",
         "resource '1' earn 'b_3' 'VideoAds' 'DailyReward' 2 'Booster' 't00' ''", ""},
        {"weekly chest coins", false, "c_1", 100, "Feature", "WeeklyTask",
         "resource '1' earn 'c_1' 'Feature' 'WeeklyTask' 100 'Coin' 't00' ''", "earn_virtual_currency"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts with empty receivers, so the comparisons below see the records of a
        // single call.
        ClearReceivers();
        ItemValue item{r.id, r.number};
        if (r.spend)
            TrackingController::SpendResourceLog(item, r.detail);
        else
            TrackingController::ReceiveResourceLog(item, r.source, r.detail);
        EXPECT_EQ(backend->lines, std::vector<std::string>{r.backendLine});
        auto events = SuiteEvents();
        if (std::string(r.suiteEvent).empty()) {
            EXPECT_TRUE(events.empty()) << events.size() << " suite events";
            // With no suite event there is nothing to index, so the remaining checks are skipped
            // for this row.
            continue;
        }
        // An ASSERT because events[0] is read next; a failure here ends the whole test and not
        // just this row.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["name"], r.suiteEvent);
        EXPECT_EQ(events[0]["parameters"]["virtual_currency_name"], "c_1");
        EXPECT_EQ(events[0]["parameters"]["value"], r.number);
        // The suite's item name comes from a different field for each direction: the coin revive
        // gives its detail "Revive", the win payout its source "PlayGame".
        EXPECT_EQ(events[0]["parameters"]["item_name"], r.spend ? r.detail : r.source);
    }
}

// Each booster used sends its spend; bought with coins it sends the coin spend and the receive of
// its row.
TEST_F(TrackingTest, EachBoosterBoughtWithCoinsSendsItsSpendAndItsReceive) {
    // `receipt` is the last text of the receive record, after a fixed 'PlayGame'. The first case
    // differs from the others there, so the value cannot be replaced by one constant.
    struct Case {
        const char* key;
        int coins;
        const char* label;
        const char* receipt;
    };
    const Case cases[] = {{"b_1", 25, "Hammer", "GamePlay"},
                          {"b_2", 50, "Swap", "PlayGame"},
                          {"b_3", 10, "Reroll", "PlayGame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string label = c.label;
        // One booster and 100 coins: the first use below takes the booster from stock, and the
        // second finds none left and pays with coins. Both amounts are set again for each case, so
        // the cases do not depend on their order.
        store->SetResource(c.key, 1, true);
        store->SetResource("c_1", 100, true);
        ClearReceivers();
        Booster::PayForUse(c.key, c.coins, c.label, c.receipt);
        EXPECT_EQ(backend->lines,
                  std::vector<std::string>{"resource '1' spend '" + std::string(c.key) + "' '" + label +
                                           "' '" + label + "' 1 'Booster' 't00' ''"});
        // Using a booster from stock moves no coins, so the suite hears nothing.
        EXPECT_TRUE(SuiteEvents().empty());

        ClearReceivers();
        // Same call, now with the stock at zero. The coin spend must be recorded before the
        // booster's receipt, because the lists are compared in order.
        Booster::PayForUse(c.key, c.coins, c.label, c.receipt);
        EXPECT_EQ(backend->lines,
                  (std::vector<std::string>{"resource '1' spend 'c_1' '" + label + "' '" + label + "' " +
                                                std::to_string(c.coins) + " 'Coin' 't00' ''",
                                            "resource '1' earn '" + std::string(c.key) + "' 'PlayGame' '" +
                                                c.receipt + "' 1 'Booster' 't00' ''"}));
        auto events = SuiteEvents();
        ASSERT_EQ(events.size(), 1u) << "only the coins reach the suite";
        EXPECT_EQ(events[0]["name"], "spend_virtual_currency");
        EXPECT_EQ(events[0]["parameters"]["value"], c.coins);
        // Also shows that the first use cost nothing: for b_2 the balance is 100 - 50 = 50 after
        // both uses.
        EXPECT_EQ(store->GetResource("c_1"), 100 - c.coins);
    }
}

TEST_F(TrackingTest, StoryItemsWeeklyTasksAndCountersReachTheBackend) {
    SetLevelNumber(7);
    ClearReceivers();
    TrackingController::DecorItemStartTracking("2_3");
    TrackingController::DecorItemWinTracking("2_3");
    // The task's name in the record joins the target's name and its amount, so UseSwapXTimes with
    // 5 becomes UseSwapXTimes_5.
    TrackingController::WeeklyTaskTracking({WeeklyTarget::UseSwapXTimes, 5, 2}, TaskQuestStatus::start);
    TrackingController::WeeklyTaskTracking({WeeklyTarget::CollectXCoins, 300, 3}, TaskQuestStatus::done);
    TrackingController::CounterLogTracking("open_shop", "Shop");
    TrackingController::LogEvent("custom_one");
    TrackingController::LogEvent("custom_two", "where", "home");
    EXPECT_EQ(backend->lines, (std::vector<std::string>{
                                  "minigame '2_3' '7' start timed '' 't01' '' 'n/a'",
                                  "minigame '2_3' '7' win timed '' 't01' '' 'n/a'",
                                  "task '7' 'UseSwapXTimes_5' 9 start timed '' 't01' ''",
                                  "task '7' 'CollectXCoins_300' 4 done timed '' 't01' ''",
                                  "counter 'open_shop'=1 'Shop' '' '' 't01' '7'",
                                  "event 'custom_one'",
                                  "event 'custom_two' 'where'='home'",
                              }))
        << "level 7 is class t01";
    auto events = SuiteEvents();
    // The story and task calls leave no event here; they reach only the backend. An ASSERT, since
    // the entries are indexed below.
    ASSERT_EQ(Names(events), "counter_log,custom_one,custom_two");
    // Whole objects are compared, so an additional parameter would fail too. The place "Shop"
    // appears in the backend line and the log but not among the suite's parameters.
    EXPECT_EQ(events[0]["parameters"], (nlohmann::json{{"action", "open_shop"}, {"level_name", "7"}}));
    EXPECT_EQ(events[2]["parameters"], (nlohmann::json{{"where", "home"}}));
    EXPECT_EQ(engine::Log::Count("CounterLog_open_shop Shop"), 1);
}

TEST_F(TrackingTest, DailyRewardsAndAttributionEventsCarryTheLevel) {
    SetLevelNumber(5);
    ClearReceivers();
    TrackingController::DailyRewardTracking();
    TrackingController::AdjustTrackEvent("complete_level_5", 5);
    TrackingController::AdjustTrackEvent("no_such_key", 5);
    auto events = SuiteEvents();
    // Only the daily reward counts here; neither attribution call adds a suite event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "daily_reward");
    EXPECT_EQ(events[0]["parameters"]["level_name"], "5");
    // The key is looked up in the token table and the record carries token, key and level number.
    // A key that is not in the table only leaves a log line.
    EXPECT_EQ(AttributionEvents(), std::vector<std::string>{"h3v9ke complete_level_5=5"})
        << "a key without a configured token is not sent";
    EXPECT_EQ(engine::Log::Count("no attribution token for 'no_such_key'"), 1);
    // None of these three calls writes a backend record.
    EXPECT_TRUE(backend->lines.empty());
}

// --- the first-time funnel ------------------------------------------------------------------------

class FunnelTest : public TrackingTest {
  protected:
    // Shortens the backend's funnel lines to step number and name, in the order they were sent.
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const auto& l : backend->Of("funnel")) {
            // "funnel 'FTUE' 3 'Refill1' '' '' 't00'" -> "3 Refill1"
            std::string rest = l.substr(std::string("funnel 'FTUE' ").size());
            // With the prefix gone, the first quote opens the step name. For "3 'Refill1' ..." q
            // is 2, so the first part is "3 " with its space, and the second runs from 3 up to the
            // closing quote at 10, seven characters.
            std::size_t q = rest.find('\'');
            out.push_back(rest.substr(0, q) + rest.substr(q + 1, rest.find('\'', q + 1) - q - 1));
        }
        return out;
    }
    // What the board does after each set of three stacks is placed.
    static void Refill() {
        // The later step is reported first so that one refill advances the funnel by one step at
        // most. After step 2, the 4 is too far ahead and dropped, then the 3 is taken. On the next
        // refill the 4 is taken and the 3 is already past; on a third, both are past. In the
        // opposite order a single refill would send both.
        TrackingController::Funnel("FTUE", 4, "Refill2");
        TrackingController::Funnel("FTUE", 3, "Refill1");
    }
    // The loading screen as it starts.
    void Loading() {
        {
            engine::World::BuildScope scope(*world);
            world->Create("Loading")->Add<LoadingSceneController>();
        }
        // The screen reports its funnel step only once it runs, so a frame is stepped after the
        // build scope closes.
        Frames(1);
    }
};

TEST_F(FunnelTest, AFreshInstallSendsEachStepOnceAndInOrder) {
    Loading();
    TrackingController::Funnel("FTUE", 2, "TutLevel1");
    TrackingController::Funnel("FTUE", 2, "TutLevel1");
    Refill();
    Refill();
    Refill();
    TrackingController::Funnel("FTUE", 5, "WinLevel1");
    TrackingController::Funnel("FTUE", 6, "LoadingWinLevel1");
    TrackingController::Funnel("FTUE", 6, "LoadingWinLevel1");
    // Step 7 was never sent, so 8 is not the next step and is refused; the saved step therefore
    // stays at 6.
    TrackingController::Funnel("FTUE", 8, "PlayActionDecor");
    EXPECT_EQ(Steps(), (std::vector<std::string>{"1 LoadingScene", "2 TutLevel1", "3 Refill1", "4 Refill2",
                                                 "5 WinLevel1", "6 LoadingWinLevel1"}))
        << "one refill is one step; the third sends nothing; a skipped step is dropped";
    EXPECT_EQ(backend->Of("funnel")[0], "funnel 'FTUE' 1 'LoadingScene' '' '' 't00'");
    EXPECT_EQ(engine::Prefs::GetInt("FunnelLogFTUE", 0), 6);
    EXPECT_EQ(engine::Log::Count("Funnel_FTUE 3 Refill1"), 1);
}

TEST_F(FunnelTest, ARestartAfterTheFirstRefillResumesAtTheTutorialStep) {
    Loading();
    TrackingController::Funnel("FTUE", 2, "TutLevel1");
    Refill();
    // The single refill got as far as step 3, and this saved value is what the restart has to work
    // from.
    ASSERT_EQ(engine::Prefs::GetInt("FunnelLogFTUE", 0), 3);
    backend->lines.clear();
    // The app is closed and started again: level 1 is played from its start.
    TrackingController::currentStep = 0;
    Loading();
    // The step goes back from the saved 3 to 2, so the refill below has its 4 refused and its 3
    // accepted, just as in a first run. Staying at 3 would have let the 4 through.
    EXPECT_EQ(TrackingController::currentStep, 2);
    Refill();
    EXPECT_EQ(Steps(), std::vector<std::string>{"3 Refill1"}) << "the next refill sends Refill1 again";
}

TEST_F(FunnelTest, TheDecorationStepsEndTheFunnelForGood) {
    // Puts the funnel directly at step 7 without playing through the earlier steps, so 8 is the
    // next one due.
    engine::Prefs::SetInt("FunnelLogFTUE", 7);
    Loading();
    EXPECT_EQ(Steps(), std::vector<std::string>{"8 PlayActionDecor"})
        << "a loading screen after the decoration tutorial's start sends step 8";
    TrackingController::Funnel("FTUE", 9, "CompleteTutDecor");
    // The last step saves -1 instead of 9, which marks the funnel as finished across restarts.
    EXPECT_EQ(engine::Prefs::GetInt("FunnelLogFTUE", 0), -1);
    EXPECT_TRUE(PrefInfo::IsFunnelLogCompleted("FTUE"));
    backend->lines.clear();
    TrackingController::currentStep = 0;
    Loading();
    EXPECT_EQ(TrackingController::currentStep, 0) << "the loading screen no longer starts the funnel";
    // Even a complete run in the right order, beginning at step 1, sends nothing once the funnel
    // is marked finished.
    for (int step = 1; step <= 9; ++step) TrackingController::Funnel("FTUE", step, "Any");
    EXPECT_TRUE(backend->lines.empty());
}

// --- retention -------------------------------------------------------------------------------------

TEST_F(TrackingTest, RetentionCountsCalendarDaysAndSendsEachEventOnce) {
    // The store logged retention when it loaded (2024-05-17 09:30).
    EXPECT_EQ(engine::Prefs::GetString("FirstTimePlay", ""), "2024-05-17");
    EXPECT_EQ(Property("days_played"), std::vector<std::string>{"0"});
    EXPECT_EQ(Property("retent_type"), std::vector<std::string>{"0"});

    // The third calendar day, late at night: two days since the first one.
    clock->SetLocal(engine::DateTime(2024, 5, 19, 23, 59, 0));
    // Dates are subtracted and the time of day is ignored: 19 May minus 17 May is 2, so the day-3
    // event is not due yet.
    TrackingController::TrackRetention();
    EXPECT_TRUE(AttributionEvents().empty());
    EXPECT_EQ(Property("retent_type").back(), "2");

    // The fourth, just after midnight: sent once, then never again.
    clock->SetLocal(engine::DateTime(2024, 5, 20, 0, 1, 0));
    TrackingController::TrackRetention();
    // The repeated call on the same day must not add a second user_d3 event. Only about 62 and a
    // half hours have passed since the first start, less than three full days, but the date
    // difference is 3.
    TrackingController::TrackRetention();
    EXPECT_EQ(AttributionEvents(), std::vector<std::string>{"f8k1sj user_d3=1"});
    EXPECT_EQ(Property("retent_type").back(), "3");

    clock->SetLocal(engine::DateTime(2024, 5, 24, 8, 0, 0));
    TrackingController::TrackRetention();
    // 24 May minus 17 May is 7. The total of two means user_d3 was not sent again and the skipped
    // days in between added nothing.
    EXPECT_EQ(AttributionEvents().size(), 2u);
    EXPECT_EQ(AttributionEvents().back(), "t4b7ow user_d7=1");
}

TEST_F(TrackingTest, DaysPlayedCountsStartsMoreThanADayApart) {
    ASSERT_EQ(Property("days_played"), std::vector<std::string>{"0"}) << "the first start ever";
    // Unlike retention, this count goes by elapsed time. 23 hours is under a day, so no new value
    // is recorded.
    clock->Advance(engine::TimeSpan::FromHours(23));
    TrackingController::SetUserDayPlayed();
    EXPECT_EQ(Property("days_played").size(), 1u) << "less than a day: left alone";
    clock->Advance(engine::TimeSpan::FromHours(2));
    // The refused call did not move the reference time: 23 + 2 = 25 hours since the first start,
    // so the count rises to 1.
    TrackingController::SetUserDayPlayed();
    EXPECT_EQ(Property("days_played"), (std::vector<std::string>{"0", "1"})) << "25 hours after the first";
    clock->Advance(engine::TimeSpan::FromHours(1));
    // 26 hours after the first start but only one after the counted one, so the list stays at two
    // values.
    TrackingController::SetUserDayPlayed();
    EXPECT_EQ(Property("days_played").size(), 2u) << "counted from the last counted start";
}

TEST_F(TrackingTest, AnUnreadableFirstPlayDateStartsTheCountAgain) {
    // A text that cannot be read as a date, stored where the first day of play is kept.
    engine::Prefs::SetString("FirstTimePlay", "yesterday-ish");
    ClearReceivers();
    TrackingController::TrackRetention();
    // The bad text is replaced by the current date, so the difference is 0 days and no attribution
    // event is due.
    EXPECT_EQ(engine::Prefs::GetString("FirstTimePlay", ""), "2024-05-17");
    EXPECT_EQ(Property("retent_type"), std::vector<std::string>{"0"});
    EXPECT_TRUE(AttributionEvents().empty());
}
