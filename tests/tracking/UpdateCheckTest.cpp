// The start-up against the real local server: the backend glue logs in, then the store's first-scene
// step asks for an update, whose answer the server's command line sets. An optional update opens
// the link and lets the player go on into the game, a forced one keeps the game on its popup, and
// a failing check starts the game. The messaging token reaches the server's user properties once.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/RealServerFixture.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Clipboard.h"
#include "platform/desktop/SimulatedAnalytics.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "tracking/FirebaseServiceController.h"
#include "tracking/PliqController.h"
#include "tracking/PliqUpdate.h"

namespace {

// A test first chooses the server's answer with OfferUpdate, then calls StartUp, because the store
// asks as part of its first-scene step. After that the test steps the world and watches the popup,
// the active scene and the number of requests the server has counted.
class UpdateCheckTest : public testing_support::RealServerFixture {
  protected:
    void SetUp() override {
        RealServerFixture::SetUp();
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::ResetForTests();
        // A failure here ends SetUp and googletest skips the test body, so no test runs against a
        // server that did not start; the server's log is printed with it.
        ASSERT_TRUE(server.Running()) << server.Log();
        InstallHttp(server.BaseUrl());
        backend::DomainHelper::UseOneBase(server.BaseUrl());
        // Links are recorded in `opened` instead of reaching a browser, so a test can count and
        // compare them.
        opener = std::make_shared<engine::RecordingUrlOpener>();
        engine::UrlOpener::Install(opener);
        suite = std::make_shared<platform::SimulatedAnalyticsSuite>(server.BaseUrl());
        engine::AnalyticsSuiteService::Install(suite);
        // StartUp waits for this static flag. A true left over from an earlier test would end that
        // wait before this test's login.
        PliqController::LoginSuccess = false;
        MessageManager::Ensure(*world);
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        {
            engine::World::BuildScope scope(*world);
            world->Create("SceneController")->Add<SceneController>();
            engine::Object* services = world->Create("Services");
            services->Add<PliqController>();
            services->Add<FirebaseServiceController>();
        }
    }
    // The base teardown comes first, while the suite and the link recorder are still installed;
    // the process-wide settings are undone afterwards.
    void TearDown() override {
        RealServerFixture::TearDown();
        engine::AnalyticsSuiteService::Uninstall(suite.get());
        engine::UrlOpener::Install(nullptr);
        PliqController::LoginSuccess = false;
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    // Pass 1 for a forced update and 0 for an optional one. The command works on the running
    // server's own database file, which is how the answer changes without a restart.
    void OfferUpdate(int forceUpdate) {
        std::string file = files / "update.json";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the command below reads it. Giving it a name would keep it open, possibly with unwritten
        // text, while the command runs.
        std::ofstream(file)
            << R"({"forceUpdate": )" << forceUpdate
            << R"(, "version": "9.0", "message": "New rooms", "link": "https://store.example/hexstack"})";
        auto r = testing_support::RunCommand(std::string(HEXSTACK_DEVSERVER_BINARY) + " --db " +
                                             server.DbPath() + " app update set " + file);
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // Logged in, then the splash screen's store: its first-scene step asks for the update.
    void StartUp() {
        // A failed assertion returns from this helper only, so the store is not created but the
        // calling test goes on. The store comes after the login so that its update check is made
        // by a logged-in player.
        ASSERT_TRUE(StepUntil([] { return PliqController::LoginSuccess; }, 10)) << server.Log();
        {
            engine::World::BuildScope scope(*world);
            world->Create("DataControl")->Add<DataControl>();
        }
    }
    // Looks the popup up again on each call and gives null when there is none. Call it anew after
    // stepping the world instead of keeping the pointer, since the popup may be gone by then.
    PliqUpdate* Popup() {
        auto all = world->FindObjectsOfType<PliqUpdate>();
        return all.empty() ? nullptr : all.back();
    }
    // With no active scene the name is empty, which compares unequal to "Game" and needs no
    // separate check.
    std::string ActiveScene() const {
        engine::Scene* s = world->scenes().Active();
        return s ? s->name() : "";
    }
    bool InGame() {
        return StepUntil([this] { return ActiveScene() == "Game"; }, 30);
    }

    testing_support::DevServer server;
    testing_support::TempDir data, files;
    std::shared_ptr<engine::RecordingUrlOpener> opener;
    std::shared_ptr<platform::SimulatedAnalyticsSuite> suite;
};

}  // namespace

TEST_F(UpdateCheckTest, AnOptionalUpdateOpensTheLinkAndCloseLoadsTheGame) {
    OfferUpdate(0);
    StartUp();
    ASSERT_TRUE(StepUntil([this] { return Popup() != nullptr; }, 10));
    EXPECT_EQ(Requests(server, "/api/app/getUpdate"), 1);
    EXPECT_EQ(Popup()->messageText->text, "New rooms");
    // Time passes with the popup open, so a game that started without waiting would show up in the
    // next check.
    Run(1);
    EXPECT_NE(ActiveScene(), "Game") << "the game waits for the player's answer";
    Popup()->updateBtn->onClick.Invoke();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://store.example/hexstack"});
    // Opening the link must leave the popup up with its close button usable, since closing it is
    // what leads into the game.
    ASSERT_TRUE(Popup()->closeBtn->object().activeInHierarchy());
    Popup()->closeBtn->onClick.Invoke();
    EXPECT_TRUE(InGame());
}

TEST_F(UpdateCheckTest, AForcedUpdateKeepsTheGameOnThePopup) {
    OfferUpdate(1);
    StartUp();
    ASSERT_TRUE(StepUntil([this] { return Popup() != nullptr; }, 10));
    Popup()->updateBtn->onClick.Invoke();
    EXPECT_EQ(opener->opened.size(), 1u);
    // The button stays hidden even after the link was opened, so the player has no way past the
    // popup.
    EXPECT_FALSE(Popup()->closeBtn->object().activeInHierarchy());
    // Longer than the limit of 30 that InGame allows a normal start, so a start that was merely
    // slow would be caught too.
    Run(40);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_NE(ActiveScene(), "Game");
}

TEST_F(UpdateCheckTest, AFailingCheckStartsTheGame) {
    OfferUpdate(1);
    // The offer is a forced one on purpose: had the answer got through, the popup would hold the
    // game, so reaching the game shows that the failure path was taken.
    Control(server, "POST", "/_dev/faults?paths=/api/app/getUpdate", "500=1");
    StartUp();
    EXPECT_TRUE(InGame());
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_GE(engine::Log::Count("update: the check failed (500"), 1);
}

TEST_F(UpdateCheckTest, TheMessagingTokenReachesTheServerOnce) {
    StartUp();
    std::string token = engine::Prefs::GetString("FCM_Token", "");
    ASSERT_FALSE(token.empty());
    // Opens the database anew on each call to see what the server has written since. A missing row
    // and a null value both give an empty string, so the wait below needs one test for "not there
    // yet".
    auto stored = [this] {
        testing_support::DevServerDb db(server.DbPath());
        auto rows = db.Rows("SELECT value FROM user_properties WHERE name = 'fcmToken'");
        return rows.empty() || !rows[0].begin()->second ? std::string() : *rows[0].begin()->second;
    };
    ASSERT_TRUE(StepUntil([&] { return !stored().empty(); }, 10));
    // Looks for the token inside the stored value, so text around it does not matter.
    EXPECT_NE(stored().find(token), std::string::npos) << stored();
    // Taken once the token is stored, so the request that carried it is already in the count and
    // any increase is a repeat.
    int sets = Requests(server, "/api/user/set");
    // The suite reports the same token again (as at every start): nothing more is sent.
    suite->SetMessagingListeners(nullptr, nullptr);
    FirebaseServiceController::Instance()->OnRegistration();
    // Leaves time for a late request to arrive; comparing at once could pass before it was sent.
    Run(2);
    EXPECT_EQ(Requests(server, "/api/user/set"), sets);
}
