// The game against the real local server: a new player whose login is done before the player store
// starts goes into level 1 once (the splash screen is gone with the first scene change), and a
// level played to a win leaves its records on the server.
#include <gtest/gtest.h>

#include <set>
#include <string>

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
}
