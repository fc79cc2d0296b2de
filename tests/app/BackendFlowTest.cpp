// The game against the real local server: a new player whose login is done before the player store
// starts goes into level 1 once (the splash screen is gone with the first scene change), and a
// level played to a win leaves its records on the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"
#include "support/HeadlessRun.h"
#include "tracking/PliqController.h"

using testing_support::DevServer;
using testing_support::DevServerDb;

namespace {

class BackendFlow : public testing_support::HeadlessRunTest {
  protected:
    void TearDown() override {
        testing_support::HeadlessRunTest::TearDown();
        PliqController::LoginSuccess = false;
    }
};

const char* kWinLevelOne =
    "drag slot:1 cell:7\nwait 3\n"
    "drag slot:3 cell:5\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:1 cell:3\nwait 3\n"
    "drag slot:2 cell:6\nwait 4\n";

}  // namespace

TEST_F(BackendFlow, ALoginBeforeTheStoreStartsStillEntersTheFirstLevelOnce) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    hexstack::app::Options options = HostOptions();
    options.backendUrl = server.BaseUrl();
    StartHost(options);
    std::set<const engine::Scene*> games;
    bool splashWithGame = false;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        host->RunFrames(1);
        engine::SceneManager& scenes = host->world().scenes();
        if (const engine::Scene* game = scenes.GetByName("Game")) games.insert(game);
        splashWithGame = splashWithGame || (scenes.GetByName("Game") && scenes.GetByName("Splash"));
    }
    EXPECT_TRUE(PliqController::LoginSuccess) << server.Log();
    EXPECT_EQ(games.size(), 1u) << "one level scene, not a second one from the splash screen";
    EXPECT_FALSE(splashWithGame);
    ASSERT_NE(host->world().scenes().Active(), nullptr);
    EXPECT_EQ(host->world().scenes().Active()->name(), "Game");
}

TEST_F(BackendFlow, ALevelWonWithTheBackendLeavesItsSessionOnTheServer) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    auto run = RunScript("wait 12\nexpect scenes.active Game\nexpect backend.loggedIn true\n" +
                             std::string(kWinLevelOne) +
                             "expect ui.top EndUI\npause\nwait 2\nresume\nwait 1\n"
                             "expect backend.queues.onDisk 0\nexpect backend.uploadsInFlight 0\nquit\n",
                         "--backend " + server.BaseUrl());
    ASSERT_EQ(run.code, 0) << run.output;
    DevServerDb db(server.DbPath());
    EXPECT_EQ(db.Number("SELECT count(*) FROM logins"), 1);
    EXPECT_EQ(db.Number("SELECT count(*) FROM session_times WHERE duration >= 25 AND is_first = 1"), 1)
        << "the session up to the pause, the first of this installation";

    // The level's own records, in the order the game logged them (the server-adjusted time of each):
    // the first-time funnel's steps one after another, the level's start before its win, and the
    // win's payout with the win.
    struct Record {
        unsigned long long at;
        std::string name;
        std::map<std::string, std::string> params;
    };
    std::vector<Record> records;
    for (const auto& row : db.Rows("SELECT name, params FROM analytics_events ORDER BY id")) {
        Record r{0, row.at("name").value_or(""), {}};
        for (const auto& pair : nlohmann::json::parse(row.at("params").value_or("[]")))
            r.params[pair[0].get<std::string>()] = pair[1].get<std::string>();
        r.at = std::stoull(r.params["utcTime"]);
        records.push_back(std::move(r));
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.at < b.at; });
    std::vector<std::string> funnel, level;
    unsigned long long startAt = 0, winAt = 0;
    int payouts = 0;
    for (const Record& r : records) {
        auto p = r.params;
        if (r.name == "funnel_log" && p["funnelName"] == "FTUE")
            funnel.push_back(p["priority"] + " " + p["actionName"]);
        if (r.name == "level_log" && p["currentLevel"] == "1") {
            level.push_back(p["levelStatus"]);
            (p["levelStatus"] == "start" ? startAt : winAt) = r.at;
        }
        if (r.name == "resource_log" && p["currency"] == "c_1" && p["source"] == "PlayGame" &&
            p["sourceDetail"] == "WinLevel") {
            ++payouts;
            EXPECT_EQ(r.at, winAt) << "the payout goes with the win";
            EXPECT_EQ(p["amount"], "5");
        }
    }
    // Five drops deal one new set, so the funnel stops at its first refill (the second one, step 4,
    // never comes, and a step out of turn is never sent).
    EXPECT_EQ(funnel, (std::vector<std::string>{"1 LoadingScene", "2 TutLevel1", "3 Refill1"}));
    EXPECT_EQ(level, (std::vector<std::string>{"start", "win"}));
    EXPECT_LT(startAt, winAt);
    EXPECT_EQ(payouts, 1);
}
