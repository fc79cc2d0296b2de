// The analytics front and its queues against a recording HTTP engine: what each event carries, which
// queue it joins, how batches go out and come back, the measured durations and the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ScriptedAdNetwork.h"
#include "backend/AnalyticsFixture.h"
#include "backend/analytics/DurationTables.h"
#include "backend/analytics/PliqSessionTime.h"
#include "backend/analytics/PliqTotalTimePlay.h"
#include "backend/core/Constants.h"
#include "engine/io/Log.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/Network.h"
#include "notifications/NotificationManager.h"

using namespace backend;
using testing_support::AnalyticsFixture;
using testing_support::RecordingHttp;
using Q = backend::PliqEventQueues;

namespace {

// Drives the analytics front from a logged call to the bytes of an upload. A test starts or logs
// in a client, logs events through PliqAnalytics, looks at them in the Batch or SendNow queue,
// then answers the recorded HTTP requests by index to see what leaves the queue and its journal.
// The number given to LoggedIn or LogIn is the batch size the login answer hands out; before a
// login, events only wait. Later tests move time, pause the world or play ad callbacks to check
// the measured durations, which live in singletons beside the client, so the order of pause, time
// and resume decides each expected number.
class AnalyticsTest : public AnalyticsFixture {};

// Counts over the whole log so far, so a test that expects the same line more than once clears the
// log in between.
bool Logged(const std::string& line) {
    return engine::Log::Count(line) > 0;
}

}  // namespace

TEST_F(AnalyticsTest, EventsStartWithTheServerTimeAndVersionAndEndWithTheirId) {
    // The clock is pinned before the client starts, which makes utcTime exact: 12:00:00 plus a
    // server offset of 90 s gives 12:01:30.
    engine::Clock::SetSource(std::make_shared<engine::FakeClock>(engine::DateTime(2025, 3, 1, 12, 0, 0)));
    Started();
    client->DiffSecondWithServer = 90;
    // An empty name and an empty value are treated differently: the unnamed parameter is dropped
    // with a log line, while "b" is kept with its empty value.
    PliqAnalytics::LogEvent(
        "custom", {wire::Parameter("a", "1"), wire::Parameter("", "lost"), wire::Parameter("b", "")});
    ASSERT_EQ(Waiting(Q::Batch), 1u);
    const wire::EventItem& e = Queues().Waiting(Q::Batch).front().item;
    EXPECT_EQ(e.eventName(), "custom");
    EXPECT_EQ(Names(e), (std::vector<std::string>{"utcTime", "sdkVersion", "a", "b", "eventId"}));
    EXPECT_EQ(Value(e, "utcTime"), std::to_string(engine::DateTime(2025, 3, 1, 12, 1, 30).Ticks()))
        << "device UTC plus the server offset, in ticks";
    EXPECT_EQ(Value(e, "sdkVersion"), "1.2.1.1");
    EXPECT_TRUE(Logged("Parameter name is null or empty!!"));

    PliqAnalytics::LogEvent("custom");
    ASSERT_EQ(Waiting(Q::Batch), 2u);
    EXPECT_NE(Value(Queues().Waiting(Q::Batch)[0].item, "eventId"),
              Value(Queues().Waiting(Q::Batch)[1].item, "eventId"))
        << "every event has its own id";
}

TEST_F(AnalyticsTest, BlankNamesAndAMissingClientQueueNothing) {
    PliqAnalytics::LogEvent("level_log");  // no client yet: dropped without a word
    // The missing client is noticed before the name is examined, so not even a complaint about the
    // name may appear.
    EXPECT_FALSE(Logged("eventName"));
    Started();
    EXPECT_EQ(Waiting(Q::Batch) + Waiting(Q::SendNow), 0u);
    for (const char* name : {"", "   ", "\t"}) {
        // Without clearing, the line logged for the first blank name would satisfy the check for
        // the two that follow.
        engine::Log::Clear();
        PliqAnalytics::LogEvent(name);
        EXPECT_TRUE(Logged("eventName is null or empty!!")) << "'" << name << "'";
    }
    engine::Log::Clear();
    // The second argument is the task name. A start status would normally begin a stopwatch, so
    // the empty key list further down proves that the name is checked before any timing.
    PliqAnalytics::TaskQuestLog("1", " ", 1, TaskQuestStatus::start, "g", "t00", "s");
    EXPECT_TRUE(Logged("taskName is null or empty!!"));
    EXPECT_EQ(Waiting(Q::Batch) + Waiting(Q::SendNow), 0u);
    EXPECT_TRUE(PliqTaskQuestDuration::Instance().keys.empty()) << "no stopwatch is touched";
}

TEST_F(AnalyticsTest, RoutingFollowsTheTableAndARemoteReplacement) {
    Started();
    struct Case {
        const char* name;
        Q::Queue queue;
    };
    // The last case is a name the table does not hold, which shows that unknown events fall back
    // to the Batch queue.
    for (const Case& c :
         {Case{"level_log", Q::Batch}, Case{"session_time_log", Q::Batch}, Case{"funnel_log", Q::SendNow},
          Case{"counter_log", Q::SendNow}, Case{"notification_local_click", Q::SendNow},
          Case{"time_play_realtime_log", Q::Batch}, Case{"something_new", Q::Batch}}) {
        // Read afresh for each case because events from earlier cases are still waiting; only the
        // growth by one is meaningful.
        std::size_t before = Waiting(c.queue);
        PliqAnalytics::LogEvent(c.name);
        EXPECT_EQ(Waiting(c.queue), before + 1) << c.name;
    }
    // The new table replaces the built-in one instead of being merged with it. level_log moves to
    // SendNow, and funnel_log, no longer listed, falls back to Batch.
    client->EventTypes = {{"level_log", wire::EventType::SendNow}};
    std::size_t now = Waiting(Q::SendNow), batch = Waiting(Q::Batch);
    PliqAnalytics::LogEvent("level_log");
    PliqAnalytics::LogEvent("funnel_log");
    EXPECT_EQ(Waiting(Q::SendNow), now + 1);
    EXPECT_EQ(Waiting(Q::Batch), batch + 1) << "funnel_log is a batch event under the new table";
}

TEST_F(AnalyticsTest, TwentyFiveEventsMakeTwoFullBatchesAndTheBackgroundFlushSendsTheRest) {
    LoggedIn(10);
    // With a batch size of 10, events 0 to 9 and 10 to 19 leave as soon as each group is full, and
    // 20 to 24 stay. The value n makes the order visible after decoding.
    for (int i = 0; i < 25; ++i) PliqAnalytics::LogEvent("level_log", {wire::Parameter("n", i)});
    auto sent = Batches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(http->At(sent[0]).background);
    EXPECT_EQ(http->Request(sent[0]).url, std::string(kBase) + kBatch);
    EXPECT_EQ(RecordingHttp::Header(http->Request(sent[0]), "Content-Type"), "application/x-msgpack");
    EXPECT_EQ(RecordingHttp::Header(http->Request(sent[0]), "Authorization"), "Bearer tok");
    EXPECT_EQ(Decoded(sent[0]).size(), 10u);
    EXPECT_EQ(Value(Decoded(sent[0])[0], "n"), "0");
    EXPECT_EQ(Value(Decoded(sent[1])[9], "n"), "19");
    // Already 5 before any answer: events in an upload are no longer counted as waiting, though
    // the journal holds them until the server accepts them.
    EXPECT_EQ(Waiting(Q::Batch), 5u);
    AnswerBatches(200);
    EXPECT_EQ(Queues().DiskCount(), 5u) << "accepted events leave the journal";
    EXPECT_EQ(Batches().size(), 2u) << "five stay queued";

    // Going to the background is the trigger here. Five events are fewer than a batch of 10, so a
    // full-batch rule alone would leave them queued.
    world->SendAppPause(true);
    sent = Batches();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Decoded(sent[2]).size(), 5u) << "the flush sends everything, whatever the batch size";
    AnswerBatches(200);
    EXPECT_EQ(Queues().DiskCount(), 0u);
}

TEST_F(AnalyticsTest, AFunnelBeforeLoginGoesOutAtLoginInABatchOfItsOwnFirst) {
    Started();
    // Ten events would fill a batch of 10, so the missing login is what holds them back, not their
    // number.
    for (int i = 0; i < 10; ++i) PliqAnalytics::LogEvent("level_log");
    PliqAnalytics::FunnelLog("ftue", 1, "Step1", "g", "s", "t00");
    EXPECT_EQ(Batches().size(), 0u);
    LogIn(10);
    auto sent = Batches();
    ASSERT_EQ(sent.size(), 2u);
    // The funnel event was logged last but sits in the SendNow queue, which is emptied first and
    // is not mixed with batch events. Hence one upload of 1 event, then one of 10.
    ASSERT_EQ(Decoded(sent[0]).size(), 1u);
    EXPECT_EQ(Decoded(sent[0])[0].eventName(), "funnel_log");
    EXPECT_EQ(Decoded(sent[1]).size(), 10u);
}

TEST_F(AnalyticsTest, FailedBatchesComeBackBehindNewerEventsEvenAfterAnUnauthorizedAnswer) {
    // Two events fill a batch, so "a" and "b" go out together and a single "c" can wait behind
    // them without starting an upload of its own.
    LoggedIn(2);
    struct Case {
        const char* what;
        std::function<void(std::size_t)> fail;
    };
    std::vector<Case> cases = {
        {"500", [&](std::size_t i) { http->Answer(i, 500, "", "Internal Server Error"); }},
        {"no answer", [&](std::size_t i) { http->NoAnswer(i); }},
        {"401 (kept, not dropped)", [&](std::size_t i) { http->Answer(i, 401, "", "Unauthorized"); }},
    };
    for (const Case& c : cases) {
        PliqAnalytics::LogEvent("a");
        PliqAnalytics::LogEvent("b");
        auto sent = Batches();
        ASSERT_FALSE(sent.empty()) << c.what;
        // The list of batches also holds those of earlier cases, so the newest one is the upload
        // to fail.
        std::size_t upload = sent.back();
        PliqAnalytics::LogEvent("c");
        c.fail(upload);
        Frames(1);
        // One waiting event plus two returned ones make three. That is more than a batch of 2, so
        // the count also shows that a failure does not trigger an immediate resend.
        ASSERT_EQ(Waiting(Q::Batch), 3u) << c.what;
        EXPECT_EQ(Queues().Waiting(Q::Batch)[0].item.eventName(), "c")
            << c.what << ": behind the newer event";
        EXPECT_EQ(Queues().Waiting(Q::Batch)[1].item.eventName(), "a") << c.what;
        // The returned events must not be written to the journal a second time; 5 here would mean
        // duplicates after a restart.
        EXPECT_EQ(Queues().DiskCount(), 3u) << c.what;
        // Empty the queue for the next case.
        world->SendAppPause(true);
        // The pause flushes all three events, and the resume brings the world back to the
        // foreground before the next case begins.
        world->SendAppPause(false);
        AnswerBatches(200);
        Frames(12);  // past the re-login a 401 raised
        // Answers whatever login requests are still open with a fresh token and the same batch
        // size of 2, so the next case starts logged in. In the first two cases there may be
        // nothing to answer.
        for (std::size_t i = 0; i < http->Count(); ++i)
            if (!http->Answered(i) && http->Request(i).url.find("/login") != std::string::npos)
                http->Answer(i, 200, Answer("tok", 2));
        Frames(2);
        // The next case counts on an empty queue: a leftover event would change both its batch
        // contents and its count of three.
        ASSERT_EQ(Queues().DiskCount(), 0u) << c.what;
    }
    // The last failure is remembered per path and outlives the successful uploads that followed
    // it.
    EXPECT_EQ(client->LastErrors().at(kBatch), "401 Unauthorized");
}

TEST_F(AnalyticsTest, NothingGoesOutWhileTrackingIsForbiddenOrTheNetworkIsDown) {
    Started();
    LogIn(2, /*allowTracking*/ false);
    // Four events would be two full batches of 2. Neither they, nor the funnel event, nor the
    // background flush may send anything while tracking is forbidden.
    for (int i = 0; i < 4; ++i) PliqAnalytics::LogEvent("a");
    PliqAnalytics::FunnelLog("f", 1, "x", "", "", "");
    world->SendAppPause(true);
    EXPECT_EQ(Batches().size(), 0u);
    EXPECT_EQ(Waiting(Q::Batch), 4u);
    world->SendAppPause(false);
    // Tracking is allowed again but the network is taken down before the next event, so the second
    // half tests reachability as a barrier of its own.
    client->IsAllowTracking = true;
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    PliqAnalytics::LogEvent("a");
    EXPECT_EQ(Batches().size(), 0u);
    engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    // Regaining the network does not send by itself; the next logged event does. Six batch events
    // have now been logged, 4 + 1 + 1, which is three batches of 2.
    PliqAnalytics::LogEvent("a");
    EXPECT_EQ(Batches().size(), 3u) << "the next trigger sends the full batches";
}

TEST_F(AnalyticsTest, AtMostFourBatchesAreInFlightAndEachAcceptedOneStartsTheNext) {
    LoggedIn(10);
    // A hundred events are ten batches of 10. Four go out at once and the other six have to wait
    // for accepted answers.
    for (int i = 0; i < 100; ++i) PliqAnalytics::LogEvent("a");
    EXPECT_EQ(Batches().size(), 4u);
    EXPECT_EQ(Queues().UploadsInFlight(), 4);
    // Each round answers the open uploads, which lets further ones start. The limit of 10 rounds
    // turns a stalled queue into a failed expectation instead of an endless loop.
    for (int round = 0; round < 10 && Queues().DiskCount() > 0; ++round) AnswerBatches(200);
    EXPECT_EQ(Batches().size(), 10u);
    EXPECT_EQ(Queues().DiskCount(), 0u);
}

TEST_F(AnalyticsTest, TheQueuesKeepAThousandEventsAndDropTheOldestWithALogLine) {
    Started();
    // No login takes place, so nothing is sent and the limit alone decides. Of 1005 events, n = 0
    // to 4 are dropped and n = 5 becomes the oldest.
    for (int i = 0; i < 1005; ++i) PliqAnalytics::LogEvent("a", {wire::Parameter("n", i)});
    EXPECT_EQ(Queues().DiskCount(), 1000u);
    EXPECT_EQ(Queues().Dropped(), 5);
    EXPECT_EQ(Value(Queues().Waiting(Q::Batch).front().item, "n"), "5");
    // The limit is applied at each append, so every overflow drops a single event and the running
    // total climbs to 5.
    EXPECT_TRUE(Logged("dropped the 1 oldest, 5 dropped in this run"));
    // The lowered byte limit takes effect at the next append. The 3000-character value leaves
    // little over 1000 bytes for the rest, so many old events must go to make room for it.
    PliqEventQueues::maxBytes = 4096;
    PliqAnalytics::LogEvent("a", {wire::Parameter("big", std::string(3000, 'x'))});
    EXPECT_LE(Queues().DiskBytes(), 4096u);
    // Index 2 is the first parameter of the caller, since utcTime and sdkVersion take places 0 and
    // 1.
    EXPECT_EQ(Queues().Waiting(Q::Batch).back().item.parameters[2].name, "big") << "the newest stays";
}

TEST_F(AnalyticsTest, CountersAreSummedByNameInOrderOfFirstAppearance) {
    Started();
    // The whole list becomes one event. "a" adds up to 2 + 3 = 5 and keeps its first position
    // ahead of "b"; the counters come after the fixed parameters.
    PliqAnalytics::CounterLog({{"a", 2}, {"b", 1}, {"a", 3}}, "scene_active", "g", "s", "t01", "7");
    ASSERT_EQ(Waiting(Q::SendNow), 1u);
    const wire::EventItem& e = Queues().Waiting(Q::SendNow).front().item;
    EXPECT_EQ(Names(e), (std::vector<std::string>{"utcTime", "sdkVersion", "counterType", "group", "subGroup",
                                                  "userType", "mainLevel", "a", "b", "eventId"}));
    EXPECT_EQ(Value(e, "a"), "5");
    EXPECT_EQ(Value(e, "b"), "1");
}

TEST_F(AnalyticsTest, PlayTimeIsLoggedInWholeSecondsAndNotBelowOne) {
    Started();
    // Seconds are cut, not rounded: 0.9 becomes 0 and is not logged, and 61.7 gives 61. A negative
    // time is discarded too.
    PliqAnalytics::TimePlayRealTimeLog(0.9f);
    PliqAnalytics::TimePlayRealTimeLog(-3.0f);
    EXPECT_EQ(Waiting(Q::Batch), 0u);
    PliqAnalytics::TimePlayRealTimeLog(61.7f);
    ASSERT_EQ(Waiting(Q::Batch), 1u);
    EXPECT_EQ(Value(Queues().Waiting(Q::Batch).front().item, "duration"), "61");
    EXPECT_TRUE(Logged("TimePlayRealTimeLog: 61"));
}

TEST_F(AnalyticsTest, LevelDurationsCountForegroundTimeOnlyAndSurviveARestart) {
    Started();
    PliqAnalytics::LevelLog("1", LevelTrackingStatus::start, "g", "t00", "s");
    Seconds(10);
    world->SendAppPause(true);
    Seconds(60);
    world->SendAppPause(false);
    Seconds(30);
    PliqAnalytics::LevelLog("1", LevelTrackingStatus::win, "g", "t00", "s");
    ASSERT_EQ(Waiting(Q::Batch), 2u);
    // The start event itself carries a duration of 0, because its stopwatch has only just begun.
    EXPECT_EQ(Value(Queues().Waiting(Q::Batch)[0].item, "duration"), "0");
    EXPECT_EQ(Value(Queues().Waiting(Q::Batch)[1].item, "levelStatus"), "win");
    EXPECT_EQ(Value(Queues().Waiting(Q::Batch)[1].item, "duration"), "40")
        << "10 + 30, not the 60 in the background";

    // Started, 20 s, the app quits; a new run goes on from the saved 20.
    PliqAnalytics::LevelLog("2", LevelTrackingStatus::start, "g", "t00", "s");
    Seconds(20);
    // The quit is announced while the client still exists. Only then is its object destroyed, so
    // the client started afterwards has nothing but saved state to go on from.
    world->SendAppQuit();
    world->DestroyImmediate(&client->object());
    Frames(1);
    Started();
    // Start and win of level 1 and the start of level 2 make three.
    EXPECT_EQ(Waiting(Q::Batch), 3u) << "the queued events came back from the journal";
    Seconds(10);
    PliqAnalytics::LevelLog("2", LevelTrackingStatus::lose, "g", "t00", "s");
    // The 20 s saved at the quit plus 10 s in the new run.
    EXPECT_EQ(Value(Queues().Waiting(Q::Batch).back().item, "duration"), "30");
    // A new level label replaces the old one.
    PliqLevelDuration::Instance().StartLevel("3");
    PliqLevelDuration::Instance().StartLevel("4");
    // Only one level is timed at a time, so ending a label that is no longer current yields 0
    // instead of an old measurement.
    EXPECT_EQ(PliqLevelDuration::Instance().EndLevel("3"), 0);
}

TEST_F(AnalyticsTest, TaskDurationsReportTheTimeSinceStartAndDoneForgetsTheTask) {
    Started();
    PliqAnalytics::TaskQuestLog("5", "collect", 2, TaskQuestStatus::start, "g", "t00", "s");
    Seconds(10);
    // Tasks run on separate stopwatches, unlike levels: "collect" has 10 s when "other" begins, so
    // after 20 s more they stand at 30 and 20.
    PliqAnalytics::TaskQuestLog("5", "other", 1, TaskQuestStatus::start, "g", "t00", "s");
    Seconds(20);
    EXPECT_EQ(PliqTaskQuestDuration::Instance().GetTaskDuration("collect"), 30);
    EXPECT_EQ(PliqTaskQuestDuration::Instance().GetTaskDuration("other"), 20);
    // candone reports the time without stopping the stopwatch: 30 s now, and 35 s at done after
    // another 5. Only done removes the task.
    PliqAnalytics::TaskQuestLog("5", "collect", 2, TaskQuestStatus::candone, "g", "t00", "s");
    Seconds(5);
    PliqAnalytics::TaskQuestLog("5", "collect", 2, TaskQuestStatus::done, "g", "t00", "s");
    const auto& q = Queues().Waiting(Q::Batch);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(Names(q[2].item),
              (std::vector<std::string>{"utcTime", "sdkVersion", "targetLevel", "taskName", "taskPriority",
                                        "status", "duration", "group", "subGroup", "userType", "eventId"}));
    EXPECT_EQ(Value(q[2].item, "status"), "candone");
    EXPECT_EQ(Value(q[2].item, "duration"), "30");
    EXPECT_EQ(Value(q[3].item, "duration"), "35");
    EXPECT_FALSE(PliqTaskQuestDuration::Instance().Exist("collect"));
    PliqAnalytics::TaskQuestLog("5", "collect", 2, TaskQuestStatus::start, "g", "t00", "s");
    Seconds(3);
    EXPECT_EQ(PliqTaskQuestDuration::Instance().GetTaskDuration("collect"), 3)
        << "a new start begins from zero";
}

namespace {

// The session lengths the client reported, in order.
std::vector<int> SessionTimes(const RecordingHttp& http) {
    std::vector<int> out;
    for (std::size_t i = 0; i < http.Count(); ++i) {
        const std::string& url = http.Request(i).url;
        std::size_t at = url.find("/api/analytic/log/sessiontime?duration=");
        // 39 is the length of the searched text, so the number starts right behind it; both have
        // to change together. std::stoi stops at the first character that is not a digit, and
        // throws if there is no number.
        if (at != std::string::npos) out.push_back(std::stoi(url.substr(at + 39)));
    }
    return out;
}

}  // namespace

TEST_F(AnalyticsTest, TheTimeAnAnnouncedAdKeepsTheAppInTheBackgroundCountsInTheNextSession) {
    auto clock = std::make_shared<engine::FakeClock>(engine::DateTime(2025, 5, 5, 12, 0, 0));
    engine::Clock::SetSource(clock);
    auto network = std::make_shared<ads_test::ScriptedAdNetwork>();
    engine::AdNetworkService::Install(network);
    LoggedIn();
    struct Case {
        const char* what;
        bool announced;
        int reported;
    };
    // Each case plays 10 s, spends 20 s in the background, plays 5 s and pauses again. The first
    // pause closes the session before the trip and the second reports the one under test: 5 + 20 =
    // 25 with an ad, 5 without.
    for (const Case& c :
         {Case{"an ad covering the app", true, 5 + 20}, Case{"a plain trip to the background", false, 5}}) {
        Seconds(10);
        if (c.announced)
            for (auto* l : network->listeners)
                l->OnAdDisplayed(network->Info(engine::AdFormat::Interstitial, "i"));
        // The mark has to be set before the pause arrives, since it is what tells an ad from a
        // plain trip to the background.
        EXPECT_EQ(PliqSessionTime::Instance().isMarkApplicationPause, c.announced) << c.what;
        world->SendAppPause(true);  // the session so far is reported
        clock->Advance(engine::TimeSpan::FromSeconds(20));
        Seconds(20);
        world->SendAppPause(false);
        // The ad is reported hidden only after the app has resumed, so the mark is still set when
        // the resume is handled.
        if (c.announced) network->Hidden(engine::AdFormat::Interstitial, "i");
        Seconds(5);
        world->SendAppPause(true);
        clock->Advance(engine::TimeSpan::FromSeconds(1));
        world->SendAppPause(false);
        auto reported = SessionTimes(*http);
        ASSERT_GE(reported.size(), 2u);
        EXPECT_EQ(reported.back(), c.reported) << c.what;
    }
    // 50 s in all: both foreground parts of both cases and the ad's 20 s, but neither the 20 s of
    // the plain trip nor the single seconds between cases.
    EXPECT_EQ(client->GetTotalTimePlay(), 10 + 5 + 10 + 5 + 20) << "play time counts the ad's 20 s too";
    engine::AdNetworkService::Uninstall(network.get());
}

TEST_F(AnalyticsTest, OnlyFullScreenAdsInterruptAndAFailedDisplayEndsTheInterruption) {
    auto network = std::make_shared<ads_test::ScriptedAdNetwork>();
    engine::AdNetworkService::Install(network);
    Started();
    PliqSessionTime& session = PliqSessionTime::Instance();
    auto displayed = [&](engine::AdFormat f) {
        // Calls the listeners directly, so an ad can be announced without loading or showing one.
        for (auto* l : network->listeners) l->OnAdDisplayed(network->Info(f, "u"));
    };
    displayed(engine::AdFormat::Banner);
    EXPECT_FALSE(session.isMarkApplicationPause) << "a banner covers nothing";
    displayed(engine::AdFormat::Rewarded);
    EXPECT_TRUE(session.isMarkApplicationPause);
    // Session time and total play time keep separate marks, and the same callback has to set both.
    EXPECT_TRUE(PliqTotalTimePlay::Instance().isMarkApplicationPause);
    // A failed display is not followed by a hidden callback here, so the failure itself must clear
    // the mark; otherwise the next trip to the background would pass for an ad.
    network->DisplayFailed(engine::AdFormat::Rewarded, "u");
    EXPECT_FALSE(session.isMarkApplicationPause);
    displayed(engine::AdFormat::AppOpen);
    EXPECT_TRUE(session.isMarkApplicationPause);
    network->Hidden(engine::AdFormat::AppOpen, "u");
    EXPECT_FALSE(session.isMarkApplicationPause);
    engine::AdNetworkService::Uninstall(network.get());
    // The client lets go of its listener during a frame, not at the moment of the uninstall.
    Frames(1);
    EXPECT_TRUE(network->listeners.empty()) << "the client follows the network installed now";
}

namespace {

// A device that was opened by tapping a notification.
class OpenedByNotification : public engine::LocalNotifications {
  public:
    bool Available() override { return true; }
    void RegisterChannel(const engine::NotificationChannel&) override {}
    bool Schedule(const engine::LocalNotification&) override { return true; }
    void Cancel(int) override {}
    void CancelAll() override {}
    std::vector<engine::LocalNotification> Pending() override { return {}; }
    void RequestPermission() override {}
    engine::NotificationPermission Permission() override { return engine::NotificationPermission::Granted; }
    // Returns the same intent on every call and does not consume it, so reporting it only once is
    // left to the code under test.
    std::optional<engine::NotificationIntent> LastNotificationIntent() override { return intent; }
    std::optional<engine::NotificationIntent> intent;
};

}  // namespace

TEST_F(AnalyticsTest, TheNotificationThatOpenedTheGameIsReportedOnce) {
    auto device = std::make_shared<OpenedByNotification>();
    device->intent = engine::NotificationIntent{"hexstack", 100, "lives", "Lives are full",
                                                engine::DateTime(2025, 2, 3, 9, 0, 0)};
    // Installed before the manager is created and the client starts, so the intent is there from
    // their first frame on.
    engine::LocalNotificationService::Install(device);
    {
        engine::World::BuildScope scope(*world);
        world->Create("Notifications")->Add<NotificationManager>();
    }
    Started();
    // Several frames give a repeated report the chance to show up; the count below must still be
    // 1.
    Frames(3);
    ASSERT_EQ(Waiting(Q::SendNow), 1u);
    const wire::EventItem& e = Queues().Waiting(Q::SendNow).front().item;
    EXPECT_EQ(e.eventName(), "notification_local_click");
    EXPECT_EQ(Value(e, "notificationId"), "100");
    EXPECT_EQ(Value(e, "title"), "Lives are full");
    // The delivery time in the intent is local, 9:00 on the device, and the event carries UTC, so
    // the device's offset is subtracted before taking the ticks.
    EXPECT_EQ(Value(e, "pushTime"),
              std::to_string((engine::DateTime(2025, 2, 3, 9, 0, 0) - engine::Clock::UtcOffset()).Ticks()));
    engine::LocalNotificationService::Uninstall(device.get());
}
