// Analytics against the real local server: the wire form of every event as the server stored it,
// batching and the background flush, and a crash between the server's answer and the journal's
// removal (the server drops the repeats by their ids).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backend/RealServerFixture.h"
#include "backend/analytics/PliqAnalytics.h"
#include "backend/analytics/PliqEventQueues.h"
#include "engine/time/Clock.h"

using namespace backend;
using testing_support::DevServer;
using testing_support::DevServerDb;
using testing_support::DevServerOptions;

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Each test starts its own server, logs a real client in and then compares two views: what the
// client still holds in its queues and journal, and what the server wrote to its database. The
// helpers open the database anew on each call, so polling them shows the current state.
class AnalyticsServerTest : public testing_support::RealServerFixture {
  protected:
    void LoggedIn(DevServer& server) {
        // The HTTP engine has to be in place before the client is made and sends its login.
        InstallHttp(server.BaseUrl());
        MakeClient(server.BaseUrl());
        client->Init();
        // Steps the game for at most 5 s. A failure here ends only this helper, not the test that
        // called it.
        ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 5)) << server.Log();
    }
    // The default condition "1" is true for every row, so without an argument all events are
    // counted.
    long long Events(DevServer& server, const std::string& where = "1") {
        return DevServerDb(server.DbPath()).Number("SELECT count(*) FROM analytics_events WHERE " + where);
    }
    long long Batches(DevServer& server) {
        return DevServerDb(server.DbPath()).Number("SELECT count(*) FROM analytics_batches");
    }
    // Every stored event, in arrival order: name and parameters.
    std::vector<std::pair<std::string, Params>> Stored(DevServer& server) {
        std::vector<std::pair<std::string, Params>> out;
        for (auto& row :
             DevServerDb(server.DbPath()).Rows("SELECT name, params FROM analytics_events ORDER BY id")) {
            // The server stores parameters as an array of [name, value] pairs rather than an
            // object, so their order and any repeated name can be checked.
            Params params;
            for (auto& p : nlohmann::json::parse(*row["params"])) params.emplace_back(p[0], p[1]);
            out.emplace_back(*row["name"], std::move(params));
        }
        return out;
    }
};

}  // namespace

TEST_F(AnalyticsServerTest, EveryEventReachesTheServerWithItsParametersInOrder) {
    // A server 30 s ahead makes its clock distinguishable from the device's in the utcTime check
    // below.
    DevServer server(DevServerOptions().ClockOffset(30));
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    engine::DateTime due(2025, 1, 2, 3, 4, 5);
    // due is a local time, while pushTime is expected in UTC ticks, so the offset is taken off.
    std::string dueUtc = std::to_string((due - engine::Clock::UtcOffset()).Ticks());
    struct Case {
        // Run later, in the loop, and holding the locals by reference, so those must outlive the
        // table.
        std::function<void()> log;
        std::string name;
        Params params;  // after utcTime and sdkVersion, before eventId
    };
    // Three different values, so that a swap shows. Most calls take them as g, u, s and FunnelLog
    // and CounterLog as g, s, u, but the server always gets group, subGroup, userType.
    const std::string g = "g1", u = "t01", s = "s2";
    // Expected values are text, since every parameter travels as a string; 12.9 s of play time is
    // cut to "12", not rounded. "*" marks a value the test cannot know beforehand, of which only
    // the name is checked.
    std::vector<Case> cases = {
        {[&] { PliqAnalytics::LevelLog("12", LevelTrackingStatus::win, 34, g, u, s); },
         "level_log",
         {{"currentLevel", "12"},
          {"levelStatus", "win"},
          {"duration", "34"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] { PliqAnalytics::LevelLog("3", LevelTrackingStatus::quit, 0, g, u, s); },
         "level_log",
         {{"currentLevel", "3"},
          {"levelStatus", "quit"},
          {"duration", "0"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] {
             // The main level is the last argument but is stored second, right after the game's
             // name.
             PliqAnalytics::LevelLogForMiniGame("dig", "L2", LevelTrackingStatus::lose, 7, g, u, s, "12");
         },
         "level_log_for_mini_game",
         {{"gameName", "dig"},
          {"mainLevel", "12"},
          {"levelName", "L2"},
          {"levelStatus", "lose"},
          {"duration", "7"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] { PliqAnalytics::TaskQuestLog("12", "collect_red", 3, TaskQuestStatus::candone, 9, g, u, s); },
         "task_quest_log",
         {{"targetLevel", "12"},
          {"taskName", "collect_red"},
          {"taskPriority", "3"},
          {"status", "candone"},
          {"duration", "9"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] { PliqAnalytics::AdImpressionLog("12", "max", "AppLovin", "INTER", 0.0025, g, u, s); },
         "ad_impression_log",
         {{"targetLevel", "12"},
          {"adPlatform", "max"},
          {"adSource", "AppLovin"},
          {"adType", "INTER"},
          {"value", "0.0025"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] {
             // The overload with enums writes their names, "GoogleMobileAds" and "appOpenAd".
             // AdsLog below writes its ad type as a number instead, so interstitial arrives as
             // "1".
             PliqAnalytics::AdImpressionLog("12", AdPlatform::GoogleMobileAds, "admob", AdType::appOpenAd,
                                            1.5, g, u, s);
         },
         "ad_impression_log",
         {{"targetLevel", "12"},
          {"adPlatform", "GoogleMobileAds"},
          {"adSource", "admob"},
          {"adType", "appOpenAd"},
          {"value", "1.5"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] { PliqAnalytics::AdsLog("12", AdType::interstitial, "level_end", g, u, AdActionType::show, s); },
         "ads_log",
         {{"targetLevel", "12"},
          {"adType", "1"},
          {"adWhere", "level_end"},
          {"group", g},
          {"subGroup", s},
          {"userType", u},
          {"actionType", "1"}}},
        {[&] { PliqAnalytics::AdsLog("12", 9, "wall", g, u, AdActionType::click, s); },
         "ads_log",
         {{"targetLevel", "12"},
          {"adType", "9"},
          {"adWhere", "wall"},
          {"group", g},
          {"subGroup", s},
          {"userType", u},
          {"actionType", "2"}}},
        {[&] {
             // 9000000000 does not fit in 32 bits, so an amount narrowed anywhere on the way would
             // come out wrong.
             PliqAnalytics::ResourceLog("12", FlowType::spend, "c_1", "shop", "b_2", 9000000000LL, g, u, s);
         },
         "resource_log",
         {{"targetLevel", "12"},
          {"flowType", "2"},
          {"currency", "c_1"},
          {"source", "shop"},
          {"sourceDetail", "b_2"},
          {"amount", "9000000000"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] { PliqAnalytics::ResourceLog("1", FlowType::earn, "c_5", "win", "", 40, g, u, s); },
         "resource_log",
         {{"targetLevel", "1"},
          {"flowType", "1"},
          {"currency", "c_5"},
          {"source", "win"},
          {"sourceDetail", ""},
          {"amount", "40"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] { PliqAnalytics::FunnelLog("FTUE", 3, "Step3", g, s, u); },
         "funnel_log",
         {{"funnelName", "FTUE"},
          {"actionName", "Step3"},
          {"priority", "3"},
          {"group", g},
          {"subGroup", s},
          {"userType", u}}},
        {[&] {
             // Home is given twice: its counts are added, 1 + 4 = 5, and it keeps the place of its
             // first appearance, ahead of Game.
             PliqAnalytics::CounterLog({{"Home", 1}, {"Game", 2}, {"Home", 4}}, "scene_active", g, s, u,
                                       "12");
         },
         "counter_log",
         {{"counterType", "scene_active"},
          {"group", g},
          {"subGroup", s},
          {"userType", u},
          {"mainLevel", "12"},
          {"Home", "5"},
          {"Game", "2"}}},
        {[&] { PliqAnalytics::TimePlayRealTimeLog(12.9f); }, "time_play_realtime_log", {{"duration", "12"}}},
        {[&] { PliqAnalytics::NotificationLocalClickLog("hexstack", "100", "lives", "Lives are full", due); },
         "notification_local_click",
         {{"channelId", "hexstack"},
          {"notificationId", "100"},
          {"data", "lives"},
          {"title", "Lives are full"},
          {"pushTime", dueUtc},
          {"clickTime", "*"}}},
        {[&] { PliqAnalytics::NotificationLocalClickLog("hexstack", "101", "", "Rewards"); },
         "notification_local_click",
         {{"channelId", "hexstack"},
          {"notificationId", "101"},
          {"data", ""},
          {"title", "Rewards"},
          {"pushTime", ""},
          {"clickTime", "*"}}},
        {[&] { PliqAnalytics::LogEvent("daily_reward", {wire::Parameter("level", 4)}); },
         "daily_reward",
         {{"level", "4"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].log();
        // One event per upload keeps the server's order the cases' order.
        client->EventQueues().SendAllEventQueueNow();
        client->EventQueues().SendAllEventQueue();
        // Waiting for exactly i + 1 events before the next case keeps stored[i] paired with
        // cases[i].
        ASSERT_TRUE(StepUntil([&] { return Events(server) == static_cast<long long>(i + 1); }, 10))
            << cases[i].name << "\n"
            << server.Log();
    }
    auto stored = Stored(server);
    ASSERT_EQ(stored.size(), cases.size());
    // Taken after the loop, so the 10 s allowed below must also cover the time all the cases took.
    long long serverNow = engine::Clock::UtcNow().AddSeconds(30).Ticks();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [name, params] = stored[i];
        EXPECT_EQ(name, cases[i].name);
        // The three extra ones are utcTime and sdkVersion in front and eventId at the end.
        ASSERT_EQ(params.size(), cases[i].params.size() + 3) << name;
        EXPECT_EQ(params.front().first, "utcTime");
        // A tick is 100 ns, so 1e8 ticks are 10 s. The device's own time would be 30 s off, 3e8
        // ticks, and fail.
        EXPECT_NEAR(static_cast<double>(std::stoll(params[0].second)), static_cast<double>(serverNow), 1e8)
            << name << ": the server's clock (30 s ahead), within 10 s";
        EXPECT_EQ(params[1], (std::pair<std::string, std::string>("sdkVersion", "1.2.1.1")));
        // The case's own parameters start at index 2, after utcTime and sdkVersion.
        for (std::size_t p = 0; p < cases[i].params.size(); ++p) {
            EXPECT_EQ(params[p + 2].first, cases[i].params[p].first) << name << " parameter " << p;
            if (cases[i].params[p].second != "*") {
                EXPECT_EQ(params[p + 2].second, cases[i].params[p].second)
                    << name << " " << params[p + 2].first;
            }
        }
        // Only the name is checked, as the id is generated for each event.
        EXPECT_EQ(params.back().first, "eventId");
    }
}

TEST_F(AnalyticsServerTest, TwentyFiveEventsMakeTwoUploadsOfTenAndTheBackgroundFlushSendsTheRest) {
    // The batch size comes from the server's login answer, so it is set here rather than in the
    // client.
    DevServer server(DevServerOptions().Args({"--login-answer", "logBatchSize=10"}));
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    for (int i = 0; i < 25; ++i)
        PliqAnalytics::LevelLog(std::to_string(i), LevelTrackingStatus::start, 0, "", "", "");
    // Two full batches leave by themselves; the last 5 events do not fill a third.
    ASSERT_TRUE(StepUntil([&] { return Events(server) == 20; }, 10)) << server.Log();
    // Gives a third upload time to show up, if one were wrongly sent, before the count is checked.
    Run(3);
    EXPECT_EQ(Batches(server), 2);
    EXPECT_EQ(DevServerDb(server.DbPath()).Number("SELECT max(events) FROM analytics_batches"), 10);
    EXPECT_EQ(client->EventQueues().MemoryCount(PliqEventQueues::Batch), 5u);
    // Going to the background sends the unfilled batch of 5, which brings the total to 25 events
    // in 3 uploads.
    world->SendAppPause(true);
    ASSERT_TRUE(StepUntil([&] { return Events(server) == 25; }, 10)) << server.Log();
    EXPECT_EQ(Batches(server), 3);
    // The server has stored the events before the client handles its answer, and only then is the
    // journal cleared, so this needs a wait of its own.
    ASSERT_TRUE(StepUntil([&] { return client->EventQueues().DiskCount() == 0; }, 5));
    // '$[2][1]' is the value of the first parameter after utcTime and sdkVersion, here
    // currentLevel; "24" is the last of 0 to 24.
    EXPECT_EQ(Events(server, "json_extract(params, '$[2][1]') = '24'"), 1) << "the last one";
}

TEST_F(AnalyticsServerTest, ACrashBetweenTheAnswerAndTheJournalResendsAndTheServerKeepsOneOfEach) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    for (int i = 0; i < 10; ++i) PliqAnalytics::LogEvent("level_log", {wire::Parameter("n", i)});
    // The batch is out; let the server store it, but never let its answer reach the client.
    for (int i = 0; i < 2000 && Events(server) < 10; ++i) http->WaitForActivity(5);
    ASSERT_EQ(Events(server), 10);
    world.reset();  // the process ends before the answer is handled
    // The new world stands for the next start of the app on the same data, so the client made in
    // it finds the old journal.
    world = std::make_unique<engine::World>();
    scene = world->scenes().CreateEmpty("Test");
    Run(0.1);
    LoggedIn(server);
    // Entries leave the journal only once an upload's answer has been handled, so all 10 are still
    // there.
    EXPECT_EQ(client->EventQueues().DiskCount(), 10u) << "the journal kept the batch";
    ASSERT_TRUE(StepUntil([&] { return client->EventQueues().DiskCount() == 0; }, 10)) << server.Log();
    EXPECT_EQ(Batches(server), 2) << "sent again";
    EXPECT_EQ(Events(server), 10) << "stored once";
    // The server received 10 + 10 events and stored 10; all of the second batch counts as
    // duplicates, recognised by the event ids kept in the journal.
    EXPECT_EQ(DevServerDb(server.DbPath()).Number("SELECT sum(duplicates) FROM analytics_batches"), 10);
}

TEST_F(AnalyticsServerTest, TheSessionTimeGoesOutWhenTheAppGoesToTheBackground) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    // The time between login and pause is the session length the server should get, give or take 1
    // s.
    Run(12);
    world->SendAppPause(true);
    ASSERT_TRUE(StepUntil([&] { return Requests(server, "/api/analytic/log/sessiontime") == 1; }, 5));
    auto rows = DevServerDb(server.DbPath()).Rows("SELECT duration, is_first FROM session_times");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(std::stoi(*rows[0]["duration"]), 12, 1);
    EXPECT_EQ(rows[0]["is_first"], "1") << "a new user's first session";
    // Coming back starts the count afresh: the second report is about 5 s, not 12 + 5 = 17.
    world->SendAppPause(false);
    Run(5);
    world->SendAppPause(true);
    // Counts requests since the server started, so 2 means one more than the first pause made.
    ASSERT_TRUE(StepUntil([&] { return Requests(server, "/api/analytic/log/sessiontime") == 2; }, 5));
    // Ordered by id, so index 1 is the second session.
    rows = DevServerDb(server.DbPath()).Rows("SELECT duration, is_first FROM session_times ORDER BY id");
    EXPECT_NEAR(std::stoi(*rows[1]["duration"]), 5, 1) << "the session restarted on the return";
    EXPECT_EQ(rows[1]["is_first"], "0");
}
