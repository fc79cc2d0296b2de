// Remote configuration from the local backend server: values set with the server's `config`
// command are fetched by the desktop suite at start-up, activated, kept for the next start and
// served by GetConfig; an empty value falls back to the packaged text.
#include <gtest/gtest.h>

#include "backend/RealServerFixture.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "platform/desktop/SimulatedAnalytics.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "tracking/FirebaseServiceController.h"

namespace {

class RemoteConfigTest : public testing_support::RealServerFixture {
  protected:
    void SetUp() override {
        RealServerFixture::SetUp();
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::ResetForTests();
        ASSERT_TRUE(server.Running()) << server.Log();
        InstallHttp(server.BaseUrl());
    }
    void TearDown() override {
        if (suite) engine::AnalyticsSuiteService::Uninstall(suite.get());
        RealServerFixture::TearDown();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    // `hexstack-devserver --db DB config ARGS`.
    testing_support::CommandResult Config(const std::string& args) {
        return testing_support::RunCommand(std::string(HEXSTACK_DEVSERVER_BINARY) + " --db " +
                                           server.DbPath() + " config " + args);
    }
    // The suite and its glue as the game starts them; true once the start-up attempt is over.
    bool StartSuite(const std::string& base) {
        suite = std::make_shared<platform::SimulatedAnalyticsSuite>(base);
        engine::AnalyticsSuiteService::Install(suite);
        {
            engine::World::BuildScope scope(*world);
            firebase = world->Create("Suite")->Add<FirebaseServiceController>();
            firebase->onRemoteConfigLoadedSuccessfully.Add([this] { ++activations; });
        }
        return StepUntil([this] { return firebase->hasLoadData; }, 10);
    }

    testing_support::DevServer server;
    testing_support::TempDir data;
    std::shared_ptr<platform::SimulatedAnalyticsSuite> suite;
    FirebaseServiceController* firebase = nullptr;
    int activations = 0;
};

}  // namespace

TEST_F(RemoteConfigTest, ValuesSetOnTheServerAreServedAfterActivation) {
    testing_support::TempDir files;
    const std::string table = R"({"config": []})";
    { std::ofstream(files / "ads.json") << table; }
    auto set = Config("set AdUnitIds " + (files / "ads.json"));
    ASSERT_EQ(set.code, 0) << set.output;
    ASSERT_EQ(Config("set-text AdsConfig ''").code, 0);
    auto list = Config("list");
    EXPECT_EQ(list.output, "AdUnitIds 14 bytes\nAdsConfig 0 bytes\n");

    ASSERT_TRUE(StartSuite(server.BaseUrl()));
    EXPECT_TRUE(firebase->isFirebaseInited);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(Requests(server, "/api/remote-config"), 1);
    bool isSuccess = false;
    EXPECT_EQ(FirebaseServiceController::GetConfig("AdUnitIds", isSuccess, "Json/"), table);
    EXPECT_TRUE(isSuccess);
    EXPECT_EQ(FirebaseServiceController::GetConfig("AdsConfig", isSuccess, "Json/"),
              engine::Resources::LoadText("Json/AdsConfig").value_or("?"));
    EXPECT_FALSE(isSuccess) << "an empty remote AdsConfig falls back to the packaged table";

    // The next start reads the kept values before its own fetch has answered, as a phone would.
    ASSERT_EQ(Config("unset AdUnitIds").code, 0);
    auto fresh = std::make_shared<platform::SimulatedAnalyticsSuite>("");
    EXPECT_EQ(fresh->RemoteValue("AdUnitIds").value_or(""), table);
}

TEST_F(RemoteConfigTest, AFailedFetchLeavesThePackagedTexts) {
    ASSERT_EQ(Config("set-text AttributionTokens '{\"user_d3\": \"abcdef\"}'").code, 0);
    server.Stop();
    ASSERT_TRUE(StartSuite(server.BaseUrl()));
    EXPECT_EQ(activations, 0);
    bool isSuccess = true;
    FirebaseServiceController::GetConfig("AttributionTokens", isSuccess, "Json/");
    EXPECT_FALSE(isSuccess);
    EXPECT_GE(engine::Log::Count("remote config: the fetch failed"), 1);
}

TEST_F(RemoteConfigTest, TheConfigCommandRefusesBadUse) {
    EXPECT_EQ(Config("set OnlyAName").code, 2);
    EXPECT_EQ(Config("set-text '' value").code, 2);
    EXPECT_EQ(Config("set Name /no/such/file").code, 1);
    EXPECT_EQ(testing_support::RunCommand(std::string(HEXSTACK_DEVSERVER_BINARY) + " config list").code, 2)
        << "no database named";
}
