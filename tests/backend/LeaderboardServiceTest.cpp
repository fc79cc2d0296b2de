// The leaderboard, season and ranking-event services against the real local server: the permanent
// board of 1,000 seeded players, a season from start to claim, timeline and progress events, and
// the score-upload gap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ServiceSuiteFixture.h"
#include "backend/core/Constants.h"
#include "backend/services/PliqEventProgress.h"
#include "backend/services/PliqEventTimeline.h"
#include "backend/services/PliqLeaderboadSeason.h"
#include "backend/services/PliqLeaderboard.h"

using namespace backend;
using nlohmann::json;
using testing_support::ServiceSuiteFixture;
using Outcome = testing_support::ServiceOutcome;

namespace {

// Each test drives a service through the logged-in client and then checks up to three things: the
// outcome its callbacks gave, the request as the server recorded it (Last), and the server's own
// tables (Rows). The helpers seed events relative to the server's clock and work out the expected
// ranking straight from board_scores, so the expected order does not come from the service being
// tested.
class Leaderboards : public ServiceSuiteFixture {
  protected:
    // An event file with times from the server's clock on.
    void SeedEvent(const std::string& command, json event, int64_t endsIn, int64_t claimFor) {
        // The server's clock is the base because tests move it with AdvanceServerClock. endsIn and
        // claimFor are seconds and are scaled to ticks here.
        int64_t now = ServerTicks();
        event["endTime"] = now + endsIn * kTicksPerSecond;
        // The claim period is counted from the end of the event, not from now: 3600 and 600 put
        // endClaimTime 4200 seconds ahead.
        event["endClaimTime"] = now + (endsIn + claimFor) * kTicksPerSecond;
        auto r = Seed(command + " '" + WriteFile("event.json", event.dump()) + "'");
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, so a
        // failed seed is reported here first and then again by the checks that needed the event.
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // The ranking the server must give: best score first, then who reached it first, then user id.
    std::vector<std::string> ExpectedOrder(const std::string& board, int limit,
                                           const std::string& country = "") {
        // An empty country switches the filter off, because ?2 = '' is then true for every row.
        // Otherwise only rows with that country code are ranked.
        std::vector<std::string> ids;
        for (auto& row :
             Rows("SELECT user_id FROM board_scores WHERE board = ?1 AND (?2 = '' OR country = ?2) "
                  "ORDER BY score DESC, reached_at ASC, user_id ASC LIMIT " +
                      std::to_string(limit),
                  {board, country}))
            ids.push_back(*row["user_id"]);
        return ids;
    }
    // Gives the 1-based place of the current userId, or 0 when that player has no row on the
    // board. It follows userId, so a test that switches players must update that field first.
    int ExpectedRank(const std::string& board, const std::string& country = "") {
        // The limit only has to exceed the number of rows, so that a player far down the board is
        // still found.
        auto all = ExpectedOrder(board, 1000000, country);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == userId) return static_cast<int>(i + 1);
        return 0;
    }
};

}  // namespace

// One player joins a seeded board, uploads a best score and then a worse one, and reads the global
// and the country page. Both pages are compared row by row with the order taken from the table.
TEST_F(Leaderboards, AThousandSeededPlayersGiveTheRightPageAndTheOwnRank) {
    auto seeded = Seed("leaderboard seed 1000 --seed 7");
    ASSERT_EQ(seeded.code, 0) << seeded.output;
    LogIn();
    // The checks further down depend on this profile: the country page is compared with the VN
    // rows, and the player's own row must show this name and country.
    PliqUser::SetUserProperties(ValueMap{{"name", "Ann"}, {"country", "VN"}});
    Outcome up = Confirm([](auto s, auto e) { PliqLeaderboard::UpdateScore(98760, s, e); });
    ASSERT_TRUE(up.ok) << up.code << " " << up.message;
    Seen seen = Last("/api/leaderboard/update");
    EXPECT_EQ(seen.method, "POST");
    // Both sides are parsed before comparing, so key order and spacing in the body do not matter.
    EXPECT_EQ(json::parse(seen.body), json::parse(R"({"score":98760})"));
    // A lower score later does not lower the best.
    EXPECT_TRUE(Confirm([](auto s, auto e) { PliqLeaderboard::UpdateScore(10, s, e); }).ok);

    for (bool country : {false, true}) {
        SCOPED_TRACE(country ? "country" : "global");
        auto [outcome, board] = Fetch<wire::LeaderboardInfo>([country](auto s, auto e) {
            if (country)
                PliqLeaderboard::GetLeaderBoardInCountry(s, e);
            else
                PliqLeaderboard::GetLeaderBoardGlobal(s, e);
        });
        ASSERT_TRUE(outcome.ok) << outcome.code << " " << outcome.message;
        // The query is empty for the country page too: the client does not name a country there,
        // yet the page must hold VN rows only.
        EXPECT_EQ(Last(country ? "/api/leaderboard/country" : "/api/leaderboard/global").query, "");
        // Both pages are drawn from the same "global" board. The country page is that board
        // narrowed to VN, with ranks counted among those rows alone.
        std::vector<std::string> expected = ExpectedOrder("global", 100, country ? "VN" : "");
        EXPECT_EQ(board.limit, 100);
        EXPECT_EQ(board.username, "Ann");
        EXPECT_EQ(board.score, 98760);
        EXPECT_EQ(board.rank, ExpectedRank("global", country ? "VN" : ""));
        // ExpectedRank gives 0 for a missing player, so the equality above would also hold if both
        // sides were 0. This check rules that out.
        EXPECT_GT(board.rank, 0);
        // This has to be fatal, because the loop indexes the received rows by the expected count.
        ASSERT_EQ(board.leaderboard.size(), expected.size());
        int selfRows = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const wire::LeaderboardItem& row = board.leaderboard[i];
            EXPECT_EQ(row.userId, expected[i]) << "row " << i;
            if (i > 0) {
                // Equal neighbours are allowed, since ties are settled by time and user id.
                EXPECT_LE(row.score, board.leaderboard[i - 1].score);
            }
            if (country) {
                EXPECT_EQ(row.countryCode, "VN");
            }
            if (row.isSelf) {
                ++selfRows;
                EXPECT_EQ(row.userId, userId);
                EXPECT_EQ(row.userName, "Ann");
                // The row carries the country twice: countryCode holds the code, such as VN, and
                // country holds the readable name.
                EXPECT_EQ(row.country, "Vietnam");
                // Rows are 0-based and ranks start at 1, so the row at index 0 must belong to rank
                // 1.
                EXPECT_EQ(static_cast<int>(i + 1), board.rank);
            }
        }
        // The page stops at 100 rows, but the rank is reported beyond it. A player at rank 100
        // must appear exactly once, and one at rank 101 not at all.
        EXPECT_EQ(selfRows, board.rank <= 100 ? 1 : 0);
    }
}

// Two players reach the same score one after the other through the same client. The earlier one
// must stay on top, although the later one is the player asking.
TEST_F(Leaderboards, EqualScoresRankByWhoReachedThemFirst) {
    LogIn();
    std::string first = userId;
    ASSERT_TRUE(Confirm([](auto s, auto e) { PliqLeaderboard::UpdateScore(5'000'000, s, e); }).ok);
    client->Init("tie-device-2");
    // Being logged in is not enough to wait for, as the first player's login could satisfy it. The
    // changed user id shows that the second device's login is through.
    ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn() && client->UserId != first; }, 10));
    // The fixture's userId does not follow the new login here, so it is set by hand. From now on
    // it means the second player.
    userId = client->UserId;
    ASSERT_TRUE(Confirm([](auto s, auto e) { PliqLeaderboard::UpdateScore(5'000'000, s, e); }).ok);
    // Asking twice checks that the order of tied rows stays the same from one read to the next.
    for (int ask = 0; ask < 2; ++ask) {
        auto [outcome, board] =
            Fetch<wire::LeaderboardInfo>([](auto s, auto e) { PliqLeaderboard::GetLeaderBoardGlobal(s, e); });
        ASSERT_TRUE(outcome.ok);
        ASSERT_GE(board.leaderboard.size(), 2u);
        EXPECT_EQ(board.leaderboard[0].userId, first);
        EXPECT_EQ(board.leaderboard[1].userId, userId);
        // isSelf belongs to whoever asks, so it marks the second row and not the leader.
        EXPECT_TRUE(board.leaderboard[1].isSelf);
        EXPECT_EQ(board.rank, 2);
    }
}

// The steps depend on their order: the score must go in while the season runs, the claim is
// refused before the end, and it is paid only after the clock has moved past it.
TEST_F(Leaderboards, ASeasonRunsEndsAndPaysItsRangeOnce) {
    LogIn();
    SeedEvent("season add",
              json{{"id", "S1"},
                   {"scoreType", "stars"},
                   {"eventType", 3},
                   {"rewards", json::array({json{{"topRange", "1|3"}, {"reward", "gold"}},
                                            json{{"topRange", "4|10"}, {"reward", "silver"}}})}},
              3600, 3600);
    auto [active, seasons] = Fetch<std::vector<wire::EventData>>(
        [](auto s, auto e) { PliqLeaderboadSeason::GetActiveEventsData(s, e); });
    ASSERT_TRUE(active.ok) << active.message;
    // Other seasons may be listed as well, so S1 is looked up by id. The pointer refers into
    // seasons and holds only while that vector is unchanged.
    const wire::EventData* s1 = nullptr;
    for (const auto& e : seasons)
        if (e.id == "S1") s1 = &e;
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->scoreType, "stars");
    EXPECT_EQ(s1->eventType, 3);
    ASSERT_EQ(s1->rewards.size(), 2u);
    // The seeded text "1|3" arrives split into its two ends, fromTop 1 and toTop 3.
    EXPECT_EQ(s1->rewards[0].fromTop, 1);
    EXPECT_EQ(s1->rewards[0].toTop, 3);
    EXPECT_EQ(s1->rewards[1].reward, "silver");

    Outcome up = Confirm([](auto s, auto e) { PliqLeaderboadSeason::UpdateScore("S1", 420, s, e); });
    ASSERT_TRUE(up.ok) << up.message;
    EXPECT_EQ(json::parse(Last("/api/leaderboardseason/update").body),
              json::parse(R"({"eventId":"S1","score":420})"));
    auto [got, board] = Fetch<wire::LeaderboardInfo>(
        [](auto s, auto e) { PliqLeaderboadSeason::GetLeaderBoard("S1", s, e); });
    ASSERT_TRUE(got.ok) << got.message;
    EXPECT_EQ(Last("/api/leaderboardseason/leaderboard").query, "eventId=S1");
    // No other player has scored in S1, so any score gives rank 1.
    EXPECT_EQ(board.rank, 1);
    EXPECT_EQ(board.score, 420);

    Outcome early = Confirm([](auto s, auto e) { PliqLeaderboadSeason::ClaimReward("S1", s, e); });
    EXPECT_FALSE(early.ok);
    EXPECT_EQ(early.code, 409);
    EXPECT_EQ(early.message, "event S1 has not ended");

    // The season ends after 3600 seconds and can be claimed for another 3600. At 3700 it is 100
    // seconds past its end and still well inside the claim period.
    AdvanceServerClock(3700);
    Outcome late = Confirm([](auto s, auto e) { PliqLeaderboadSeason::UpdateScore("S1", 999, s, e); });
    EXPECT_EQ(late.code, 409);
    auto [fin, finished] = Fetch<std::vector<wire::SeasonFinishedData>>(
        [](auto s, auto e) { PliqLeaderboadSeason::GetFinishEvents(s, e); });
    ASSERT_TRUE(fin.ok) << fin.message;
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].id, "S1");
    EXPECT_EQ(finished[0].rank, 1);
    // Rank 1 falls in the range 1 to 3, which pays gold; silver would need a rank from 4 to 10.
    EXPECT_EQ(finished[0].reward, "gold");
    ASSERT_EQ(finished[0].topPlayerDatas.size(), 1u);
    EXPECT_TRUE(finished[0].topPlayerDatas[0].isSelf);

    struct Claim {
        const char* what;
        bool ok;
        long long code;
        std::string message;
    } claims[] = {{"first claim", true, 0, ""},
                  {"second claim", false, 409, "the reward of event S1 was already claimed"}};
    // Both entries make the same call. Only the state left by the first claim makes the second one
    // fail, so the order of the table matters.
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.what);
        Outcome r = Confirm([](auto s, auto e) { PliqLeaderboadSeason::ClaimReward("S1", s, e); });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
        // The claim is a GET with the event id in the path, and the refused second claim is sent
        // in the same way.
        EXPECT_EQ(Last("/api/leaderboardseason/claim/S1").method, "GET");
    }
    auto [after, none] = Fetch<std::vector<wire::SeasonFinishedData>>(
        [](auto s, auto e) { PliqLeaderboadSeason::GetFinishEvents(s, e); });
    EXPECT_TRUE(after.ok);
    // A claimed season drops out of the finished list, even though its claim period is still open.
    EXPECT_TRUE(none.empty());
}

// T1 is open to ratings from 1000 to 2000. The test checks who sees it, then scores, lets it end
// and claims the reward once.
TEST_F(Leaderboards, TimelineEventsByRatingAndTheirLeaderboard) {
    LogIn();
    SeedEvent("event add",
              json{{"id", "T1"},
                   {"rankingType", 1},
                   {"scoreType", "clears"},
                   {"milestones", "10,20"},
                   {"ratingMin", 1000},
                   {"ratingMax", 2000},
                   {"rewards", json::array({json{{"topRange", "1|1"}, {"reward", "crown"}}})}},
              3600, 600);
    // The upper bound is inclusive, so 2000 still lists T1, while 12.5 is below the minimum. The
    // queries also fix how a rating is written: 1500 without decimals, 12.5 with them.
    struct Ask {
        double rating;
        std::string query;
        bool listed;
    } asks[] = {{1500, "rankingType=1&ratingPoint=1500", true},
                {12.5, "rankingType=1&ratingPoint=12.5", false},
                {2000, "rankingType=1&ratingPoint=2000", true}};
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.query);
        auto [o, events] = Fetch<std::vector<wire::EventData>>(
            [&](auto s, auto e) { PliqEventTimeline::GetActiveEventsData(a.rating, s, e); });
        ASSERT_TRUE(o.ok) << o.message;
        EXPECT_EQ(Last("/api/sdk/ranking/events").query, a.query);
        bool found = false;
        // An event counts as found only if its milestones arrived too, so T1 with different
        // milestones would fail the listed cases.
        for (const auto& e : events) found = found || (e.id == "T1" && e.milestones == "10,20");
        EXPECT_EQ(found, a.listed);
    }
    auto [o, rows] = Fetch<std::vector<wire::UserData>>(
        [](auto s, auto e) { PliqEventTimeline::UpdateScoreAndGetLeaderBoard("T1", 300, s, e); });
    ASSERT_TRUE(o.ok) << o.message;
    Seen seen = Last("/api/sdk/ranking/leaderboard/T1");
    EXPECT_EQ(seen.method, "POST");
    // The score travels in the query and the body stays empty. The comparison is on text, so the
    // order of the parameters counts.
    EXPECT_EQ(seen.query, "score=300&rankingType=1");
    EXPECT_EQ(seen.body, "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].userId, userId);
    EXPECT_EQ(rows[0].score, 300);
    EXPECT_TRUE(rows[0].isSelf);

    // This is 100 seconds past the end of T1 and inside its 600-second claim period. A jump beyond
    // 4200 seconds would pass that period as well.
    AdvanceServerClock(3700);
    auto [f, finished] = Fetch<std::vector<wire::EventFinishedData>>(
        [](auto s, auto e) { PliqEventTimeline::GetFinishEvents(s, e); });
    ASSERT_TRUE(f.ok) << f.message;
    EXPECT_EQ(Last("/api/sdk/ranking/finishes").query, "rankingType=1");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].top, 1);
    EXPECT_EQ(finished[0].reward, "crown");
    EXPECT_EQ(finished[0].milestones, "10,20");
    EXPECT_TRUE(Confirm([](auto s, auto e) { PliqEventTimeline::ClaimReward("T1", s, e); }).ok);
    EXPECT_EQ(Last("/api/sdk/ranking/claim/T1").query, "rankingType=1");
    EXPECT_EQ(Confirm([](auto s, auto e) { PliqEventTimeline::ClaimReward("T1", s, e); }).code, 409);
}

TEST_F(Leaderboards, AProgressEventIsFoundByItsTriggerPoint) {
    LogIn();
    SeedEvent("event add",
              json{{"id", "P1"}, {"rankingType", 2}, {"triggerPoint", "level_10"}, {"eventType", 2}}, 3600,
              600);
    auto [o, event] =
        Fetch<wire::EventData>([](auto s, auto e) { PliqEventProgress::GetEventData("level_10", s, e); });
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(Last("/api/sdk/ranking/events").query, "rankingType=2&triggerPoint=level_10");
    EXPECT_EQ(event.id, "P1");
    EXPECT_EQ(event.triggerPoint, "level_10");
    // No event for this trigger point: an empty answer, and neither callback runs.
    bool called = false;
    PliqEventProgress::GetEventData(
        "nowhere", [&](const wire::EventData&) { called = true; },
        [&](long long, const std::string&) { called = true; });
    // With no callback to wait for, the test waits until the server has recorded the request and
    // nothing is in flight any more.
    ASSERT_TRUE(Wait([&] {
        return Last("/api/sdk/ranking/events").query == "rankingType=2&triggerPoint=nowhere" &&
               http->InFlight() == 0;
    }));
    // A little more running time gives a late callback the chance to show itself before the flag
    // is checked.
    Run(0.2);
    EXPECT_FALSE(called);

    auto [u, rows] = Fetch<std::vector<wire::UserData>>(
        [](auto s, auto e) { PliqEventProgress::UpdateScoreAndGetLeaderBoard("P1", 77, s, e); });
    ASSERT_TRUE(u.ok) << u.message;
    // Here rankingType comes before score, the other way round from the timeline service, and the
    // text comparison holds each service to its own order.
    EXPECT_EQ(Last("/api/sdk/ranking/leaderboard/P1").query, "rankingType=2&score=77");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 77);
}

TEST_F(Leaderboards, RankingScoresAreHeldToTheUploadGap) {
    MakeClient(Server().BaseUrl());
    LogIn();
    // The waits in the table are built around a gap of 20 seconds, so another value would make the
    // steps meaningless.
    ASSERT_EQ(Constants::DelayTimeSendScore, 20);  // from the login answer
    SeedEvent("event add", json{{"id", "T2"}, {"rankingType", 1}}, 3600, 600);
    SeedEvent("event add", json{{"id", "P2"}, {"rankingType", 2}, {"triggerPoint", "tp"}}, 3600, 600);
    auto uploads = [&] { return CountOf("/api/sdk/ranking/updatescore"); };
    struct Step {
        double wait;  // virtual seconds before the upload
        bool timeline;
        int score;
        int uploadsAfter;
    } steps[] = {
        {0, true, 100, 0},   // the client started less than 20 s ago
        {21, true, 110, 1},  // sent
        {5, false, 120, 1},  // 5 s later: dropped
        {10, true, 130, 1},  // 15 s after the last one: dropped
        {6, false, 140, 2},  // 21 s: sent
        {20.5, true, 150, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.score);
        Run(s.wait);
        if (s.timeline)
            PliqEventTimeline::UpdateScore("T2", s.score);
        else
            PliqEventProgress::UpdateScore("P2", s.score);
        // For a dropped score the count is already reached, so this only waits for requests in
        // flight. The result is not checked here because the next line compares the exact count.
        Wait([&] { return uploads() >= s.uploadsAfter && http->InFlight() == 0; });
        EXPECT_EQ(uploads(), s.uploadsAfter);
    }
    // Ordering by id gives the requests in the order they were recorded. Only 110, 140 and 150 may
    // appear; the dropped scores leave no request behind.
    auto bodies = Rows(
        "SELECT query, body FROM requests WHERE path = '/api/sdk/ranking/updatescore' AND user_id = ?1 "
        "ORDER BY id",
        {userId});
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0]["query"], "rankingType=1");
    EXPECT_EQ(bodies[0]["body"], R"({"eventId":"T2","score":110})");
    EXPECT_EQ(bodies[1]["query"], "rankingType=2");
    EXPECT_EQ(bodies[1]["body"], R"({"eventId":"P2","score":140})");
    // Ranking events keep their scores on a board named "rank:" plus the event id. T2 received 110
    // and then 150, so the best is 150.
    EXPECT_EQ(
        Rows("SELECT score FROM board_scores WHERE board = 'rank:T2' AND user_id = ?1", {userId})[0]["score"],
        "150");
}

TEST_F(Leaderboards, UnknownEventsAreRefusedWithTheServersMessage) {
    LogIn();
    // Each service passes on the server's own code and text. The wording differs by call: a season
    // score is refused with "no season", the claims with "no event".
    struct Case {
        const char* what;
        std::function<void(std::function<void()>, ErrorHandler)> op;
        long long code;
        std::string message;
    } cases[] = {
        {"season score", [](auto s, auto e) { PliqLeaderboadSeason::UpdateScore("nope", 1, s, e); }, 404,
         "no season nope"},
        {"season claim", [](auto s, auto e) { PliqLeaderboadSeason::ClaimReward("nope", s, e); }, 404,
         "no event nope"},
        {"timeline claim", [](auto s, auto e) { PliqEventTimeline::ClaimReward("nope", s, e); }, 404,
         "no event nope"},
        {"progress claim", [](auto s, auto e) { PliqEventProgress::ClaimReward("nope", s, e); }, 404,
         "no event nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = Confirm(c.op);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.message, c.message);
    }
    // Reading a board answers with data and so goes through Fetch, not Confirm, which is why it is
    // not a row of the table.
    auto [o, board] = Fetch<wire::LeaderboardInfo>(
        [](auto s, auto e) { PliqLeaderboadSeason::GetLeaderBoard("nope", s, e); });
    EXPECT_EQ(o.code, 404);
}
