// The client against the real local backend server (tools/devserver), started by each test on a free
// port: login, faults, expired tokens, maintenance, a server that goes away, and an offline start.
// The local server arrives with tools/devserver; until it is in the tree there is nothing to run.
#if __has_include("support/DevServer.h")
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backend/RealServerFixture.h"
#include "tracking/PliqController.h"

using namespace backend;
using testing_support::DevServer;
using testing_support::DevServerDb;
using testing_support::DevServerOptions;

namespace {

// These tests step a client against a server of their own and check both sides: what the client's
// callbacks and state say, and what the server wrote into its database. LoggedIn brings a client
// to the state most scenarios begin from, and Request sends one call and steps frames until its
// handler has run. The server's rows tell how many logins or requests really arrived, which the
// client's state alone cannot show. InstallHttp has to come before the client starts, because it
// also makes the probe that decides whether the network reads as reachable.
class RealServerTest : public testing_support::RealServerFixture {
  protected:
    void SetUp() override {
        RealServerFixture::SetUp();
        PliqController::LoginSuccess = false;
    }
    void TearDown() override {
        RealServerFixture::TearDown();
        PliqController::LoginSuccess = false;
    }
    // A client at the server that has logged in once.
    void LoggedIn(DevServer& server, int loginRetry = 20) {
        InstallHttp(server.BaseUrl());
        MakeClient(server.BaseUrl(), "hexstack-test", loginRetry);
        client->Init();
        ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 5)) << server.Log();
    }
    struct Result {
        bool done = false;
        bool success = false;
        long long code = 0;
        std::string message;
    };
    // A main-loop request from the client, stepped until its handler ran.
    Result Request(const std::string& url, bool forceAuthen = true, double seconds = 15) {
        // Shared with both handlers because StepUntil may give up first; a handler that runs later
        // then still writes to a live object.
        auto result = std::make_shared<Result>();
        client->Send<std::string>(
            RequestInfo(url, "GET"),
            [result](std::string) {
                result->done = true;
                result->success = true;
            },
            [result](long long code, const std::string& m) {
                result->done = true;
                result->code = code;
                result->message = m;
            },
            forceAuthen);
        StepUntil([&] { return result->done; }, seconds);
        // A copy of the state at this moment. After a timeout done is false and code is still 0,
        // which differs from an error with a code.
        return *result;
    }
};

}  // namespace

TEST_F(RealServerTest, AFreshStartLogsInOnceWithMessagePack) {
    // The server's clock runs 120 s ahead, which the client should find as DiffSecondWithServer,
    // give or take one second.
    DevServer server(DevServerOptions().ClockOffset(120));
    ASSERT_TRUE(server.Running());
    InstallHttp(server.BaseUrl());
    DomainHelper::UseOneBase(server.BaseUrl());
    int successes = 0;
    PliqService::OnLoginSuccess.Subscribe([&] { ++successes; });
    world->Create("Services")->Add<PliqController>();
    ASSERT_TRUE(StepUntil([] { return PliqController::LoginSuccess; }, 10)) << server.Log();
    // Three more seconds after the login give a second login or a repeated event time to show in
    // the counts below.
    Run(3);
    EXPECT_EQ(successes, 1);
    PliqCore* core = PliqCore::Instance();
    ASSERT_NE(core, nullptr);
    EXPECT_NEAR(core->DiffSecondWithServer, 120.0, 1.0);
    EXPECT_TRUE(core->IsNewUser);

    DevServerDb db(server.DbPath());
    auto logins = db.Rows("SELECT mode, is_new, app_id, device_id, version, os FROM logins");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["mode"], "msgpack");
    EXPECT_EQ(logins[0]["app_id"], "hexstack-desktop");
    EXPECT_EQ(logins[0]["device_id"], "test-device-0001");
    EXPECT_EQ(logins[0]["os"], "1");
    auto sent = db.Rows(
        "SELECT json_extract(headers, '$.Content-Type') AS type, status FROM requests WHERE path = "
        "'/api/auth/sdk/login'");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["type"], "application/x-msgpack");
    EXPECT_EQ(sent[0]["status"], "200");
    EXPECT_EQ(Requests(server, "/api/config"), 1);
}

TEST_F(RealServerTest, BadGatewaysAreRetriedAfterTenSecondsUpToTheLimit) {
    // The fault covers only paths under /api/auth/, and the test expects every login attempt to
    // meet it.
    DevServer server(DevServerOptions().Faults("502=1").FaultPaths("/api/auth/"));
    ASSERT_TRUE(server.Running());
    InstallHttp(server.BaseUrl());
    MakeClient(server.BaseUrl(), "hexstack-test", 3);
    client->Init();
    const std::string login = "/api/auth/sdk/login";
    // The server's row alone is not enough: the request must also have left flight, so that the
    // client has its 502 and the ten seconds count from about here.
    ASSERT_TRUE(StepUntil([&] { return Requests(server, login) == 1 && http->InFlight() == 0; }, 5));
    Run(9.5);
    EXPECT_EQ(Requests(server, login), 1) << "not before 10 s";
    // With the 9.5 s already run, the second attempt must fall between 9.5 and 10.5 s after the
    // first failure.
    ASSERT_TRUE(StepUntil([&] { return Requests(server, login) == 2; }, 1.0));
    ASSERT_TRUE(StepUntil([&] { return Requests(server, login) == 3; }, 10.5));
    // More than two further waits of ten seconds, so a fourth attempt would have had time to reach
    // the server.
    Run(25);
    EXPECT_EQ(Requests(server, login), 3) << "loginRetry 3: no fourth attempt";
    EXPECT_FALSE(client->IsLoggedIn());
    EXPECT_EQ(engine::Log::Count("Fail to login: 502"), 3);
}

TEST_F(RealServerTest, AnExpiredTokenAnswers401ClearsItAndLogsInAgain) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    // Control pumps the HTTP engine without stepping the world, so the client learns nothing of
    // the expiry and sends its next request with the old token.
    ASSERT_EQ(Control(server, "POST", "/_dev/tokens/expire").status, 200);
    auto result = std::make_shared<Result>();
    client->Send<std::string>(
        RequestInfo(server.BaseUrl() + "/api/dev/echo", "GET"),
        [result](std::string) { result->done = true; },
        [result](long long code, const std::string& m) {
            result->done = true;
            result->code = code;
            result->message = m;
        },
        true);
    ASSERT_TRUE(StepUntil([&] { return result->done; }, 5));
    EXPECT_EQ(result->code, 401);
    EXPECT_EQ(result->message, "Unauthorized");
    // StepUntil tests its condition before each step, so no frame has run since the handler did.
    // That is what makes the short time without a token visible here.
    EXPECT_FALSE(client->IsLoggedIn()) << "the token is cleared at once";
    ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 5));
    EXPECT_EQ(Logins(server), 2);
    EXPECT_TRUE(Request(server.BaseUrl() + "/api/dev/echo").success) << "the new token works";
}

TEST_F(RealServerTest, BackgroundUnauthorizedRelogsInAtMostOncePerFiveSeconds) {
    // A clock moved by hand lets the test cross the five-second limit without stepping that many
    // frames. It is installed before the login so that all times come from the same source.
    auto clock = std::make_shared<engine::FakeClock>(engine::Clock::LocalNow(), engine::Clock::UtcOffset());
    engine::Clock::SetSource(clock);
    DevServer server;
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    int errors = 0;
    auto background = [&] {
        RequestInfo r(server.BaseUrl() + "/api/dev/echo", "POST");
        r.SetBodyRaw(std::string("{}"));
        return client->SendRequestAsync(r, [&] { ++errors; });
    };
    ASSERT_EQ(Control(server, "POST", "/_dev/tokens/expire").status, 200);
    // All three start with no frame between them, so each goes out before a re-login could have
    // replaced the token.
    auto a = background(), b = background(), c = background();
    ASSERT_TRUE(StepUntil([&] { return a->done && b->done && c->done; }, 5));
    // A 401 on a background request leads to the re-login and does not reach the caller's error
    // callback.
    EXPECT_EQ(errors, 0);
    ASSERT_TRUE(StepUntil([&] { return Logins(server) == 2 && client->IsLoggedIn(); }, 5)) << server.Log();
    Run(1);
    EXPECT_EQ(Logins(server), 2) << "three 401s, one re-login";
    auto ok = background();
    ASSERT_TRUE(StepUntil([&] { return ok->done; }, 5));
    EXPECT_EQ(errors, 0) << "the re-login recovered";

    // Within 5 s of the last re-login a 401 raises none; after them, one.
    clock->Advance(engine::TimeSpan::FromSeconds(3));
    ASSERT_EQ(Control(server, "POST", "/_dev/tokens/expire").status, 200);
    auto d = background();
    // Three seconds after the re-login is inside the limit of five, so this 401 passes without a
    // new login.
    ASSERT_TRUE(StepUntil([&] { return d->done; }, 5));
    Run(2);
    EXPECT_EQ(Logins(server), 2);
    clock->Advance(engine::TimeSpan::FromSeconds(3));
    // No login has happened since the last expiry, so this request meets a 401 without expiring
    // anything again. The clock has now moved 3 + 3 = 6 s, which is past the limit.
    auto e = background();
    ASSERT_TRUE(StepUntil([&] { return e->done; }, 5));
    ASSERT_TRUE(StepUntil([&] { return Logins(server) == 3 && client->IsLoggedIn(); }, 5));
}

TEST_F(RealServerTest, MaintenanceRaisesOnMaintainWithTheServersMessage) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    std::vector<std::string> messages;
    PliqService::OnMaintain.Subscribe([&](const std::string& m) { messages.push_back(m); });
    // The echo endpoint answers with the status and message given in the query; %20 comes back as
    // a space.
    Result r = Request(server.BaseUrl() + "/api/dev/echo?status=600&message=back%20at%20noon");
    EXPECT_EQ(r.code, 600);
    EXPECT_EQ(r.message, "back at noon");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "back at noon");
    EXPECT_FALSE(client->IsLoggedIn());
    // Longer than the ten seconds after which a failed login is retried, so a retry would be
    // counted.
    Run(12);
    EXPECT_EQ(Logins(server), 1) << "no login follows a maintenance answer";
    // Other statuses carry the server's message.
    client->Init();
    // The maintenance answer left the client logged out, so it needs a fresh Init before an
    // ordinary error status can be tried.
    ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 5));
    r = Request(server.BaseUrl() + "/api/dev/echo?status=418&message=short%20and%20stout");
    EXPECT_EQ(r.code, 418);
    EXPECT_EQ(r.message, "short and stout");
}

TEST_F(RealServerTest, AServerStoppedMidRequestGivesConnectionError) {
    // Only /api/dev/ is delayed, so the login is quick and the echo request stays open long enough
    // to be cut off.
    DevServer server(DevServerOptions().Faults("delay=30").FaultPaths("/api/dev/"));
    ASSERT_TRUE(server.Running());
    LoggedIn(server);
    auto result = std::make_shared<Result>();
    client->Send<std::string>(
        RequestInfo(server.BaseUrl() + "/api/dev/echo", "GET"),
        [result](std::string) { result->done = true; },
        [result](long long code, const std::string& m) {
            result->done = true;
            result->code = code;
            result->message = m;
        },
        true);
    // The row proves that the request has reached the server, so Stop breaks an exchange under way
    // and not a connection attempt.
    ASSERT_TRUE(StepUntil([&] { return Requests(server, "/api/dev/echo") == 1; }, 5));
    EXPECT_FALSE(result->done);
    server.Stop();
    ASSERT_TRUE(StepUntil([&] { return result->done; }, 5));
    // No status line ever arrived; the 502 is the client's own code for a lost connection.
    EXPECT_EQ(result->code, 502);
    EXPECT_EQ(result->message, "Connection Error");
    EXPECT_FALSE(engine::Network::IsReachable()) << "no answer: the network reads unreachable";
    // The next request does not go out at all.
    Result next = Request(server.BaseUrl() + "/api/dev/echo");
    // The client makes up this code as well: the server is stopped and could not have sent it.
    EXPECT_EQ(next.code, 504);
    EXPECT_EQ(next.message, "Network is not available");
}

TEST_F(RealServerTest, AnOfflineStartAsksForTheConfigurationOnceTheServerIsUp) {
    // The port is chosen before anything listens on it, so the client can be given its address now
    // and the server can take the same port later.
    int port = DevServer::FreePort();
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    InstallHttp(base);
    // The probe inside InstallHttp found nobody listening. Checking that here makes sure the
    // controller really starts offline.
    ASSERT_FALSE(engine::Network::IsReachable());
    DomainHelper::UseOneBase(base);
    world->Create("Services")->Add<PliqController>();
    Run(10);
    EXPECT_EQ(http->InFlight(), 0) << "nothing is sent while offline";
    EXPECT_FALSE(PliqController::LoginSuccess);

    DevServer server(DevServerOptions().Port(port));
    ASSERT_TRUE(server.Running());
    // This fixture runs the monitor without its probe thread, so the test has to ask for the look
    // that finds the new server.
    ASSERT_TRUE(monitor->ProbeNow()) << "the platform's probe finds it";
    ASSERT_TRUE(StepUntil([] { return PliqController::LoginSuccess; }, 2.5)) << "within one 2 s look";
    // One request and not several: the ten offline seconds left nothing queued to be sent in a
    // burst.
    EXPECT_EQ(Requests(server, "/api/config"), 1);
    EXPECT_EQ(Logins(server), 1);
}

#endif  // the local server
