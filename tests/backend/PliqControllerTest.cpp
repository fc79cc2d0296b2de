// The game's start of the backend client: configuration after a quarter second, then the login with
// the packaged start-up values, and LoginSuccess once it has worked.
#include <gtest/gtest.h>

#include "backend/ClientFixture.h"
#include "backend/RecordingHttp.h"
#include "engine/net/Http.h"
#include "tracking/PliqController.h"

using testing_support::RecordingHttp;

namespace {

// Both tests add a PliqController to a world whose HTTP engine only records, so the client gets no
// further than the answers the test has given. The first walks the whole start, from the wait
// through the configuration request and its answer to the login, and checks at each stop that the
// next step has not happened yet. The second begins unreachable and expects no request at all.
// LoginSuccess is static and outlives a test's world, so it is cleared both before and after each
// test.
class PliqControllerTest : public testing_support::ClientFixture {
  protected:
    void SetUp() override {
        ClientFixture::SetUp();
        http = std::make_shared<RecordingHttp>();
        engine::net::Http::Install(http);
        PliqController::LoginSuccess = false;
        backend::DomainHelper::UseOneBase("http://127.0.0.1:9");
    }
    void TearDown() override {
        // The base tear-down goes first, so whatever it takes down still finds the recording
        // engine installed.
        ClientFixture::TearDown();
        engine::net::Http::Uninstall(http.get());
        PliqController::LoginSuccess = false;
    }
    std::shared_ptr<RecordingHttp> http;
};

}  // namespace

TEST_F(PliqControllerTest, ConfiguresTheClientFromContentAndLogsIn) {
    world->Create("Services")->Add<PliqController>();
    backend::PliqCore* core = backend::PliqCore::Instance();
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->isDecoy);
    EXPECT_EQ(core->appId, "hexstack-desktop") << "from Json/PliqStartup";
    EXPECT_EQ(core->loginRetry, 20);
    // 0.2 s falls short of the 0.25 s wait; the 0.1 s below brings the total to 0.3 s and passes
    // it.
    Seconds(0.2);
    EXPECT_EQ(http->Count(), 0u) << "configuration waits a quarter second";
    Seconds(0.1);
    ASSERT_EQ(http->Count(), 1u);
    EXPECT_NE(
        http->Request(0).url.find("/api/config?appId=hexstack-desktop&deviceId=test-device-0001&platform=1"),
        std::string::npos);
    http->Answer(0, 200, R"({"environment":1,"data":""})");
    // Answering only marks the request as done; frames must pass before the client reads the
    // answer and sends the login.
    Frames(2);
    EXPECT_TRUE(PliqController::Instance()->isTester) << "the development environment";
    EXPECT_EQ(core->environment, backend::Environment::Development);
    ASSERT_TRUE(core->appInfo.maxInfo);
    EXPECT_EQ(core->appInfo.maxInfo->adUnits.size(), 3u);
    ASSERT_EQ(http->Count(), 2u);
    EXPECT_NE(http->Request(1).url.find("/api/auth/sdk/login"), std::string::npos);
    EXPECT_FALSE(PliqController::LoginSuccess);
    http->Answer(1, 200, LoginAnswer("tok", engine::Clock::UtcNow().Ticks()));
    Frames(2);
    EXPECT_TRUE(PliqController::LoginSuccess);
}

TEST_F(PliqControllerTest, WithoutAConfigurationAnswerTheClientIsNotStarted) {
    // Set before the controller exists, so that its very first look at the network already finds
    // it unreachable.
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    world->Create("Services")->Add<PliqController>();
    // Forty times the quarter-second wait, so a request that was merely late would show up in the
    // count.
    Seconds(10);
    EXPECT_EQ(http->Count(), 0u);
    EXPECT_FALSE(PliqController::LoginSuccess);
    EXPECT_EQ(engine::Log::Count("Pliq Environment"), 0);
}
