// The client core against a recording HTTP engine: what it sends, and what it does with each kind
// of outcome, step by step on the virtual clock.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/ClientFixture.h"
#include "backend/RecordingHttp.h"
#include "backend/core/PliqCore.h"
#include "backend/wire/ErrorMessage.h"
#include "engine/net/Http.h"

using namespace backend;
using backend::wire::ErrorMessage;
using testing_support::RecordingHttp;

namespace {

// A loopback address over plain HTTP. The recording engine takes the requests, so nothing has to
// listen on this port.
constexpr const char* kBase = "http://127.0.0.1:9";

// Lets a test play the server. A request sent by the client shows up in `http` at the next index,
// the test answers that index, and a few frames later the client has acted on the answer. Indexes
// run through the whole test and include logins, so after LoggedIn() on a new fixture the first
// request of the test itself is index 1.
class FakeClientTest : public testing_support::ClientFixture {
  protected:
    // The recorder must be installed before a test calls Init(). Each test gets a new one, so
    // Count() starts at 0.
    void SetUp() override {
        ClientFixture::SetUp();
        http = std::make_shared<RecordingHttp>();
        engine::net::Http::Install(http);
    }
    void TearDown() override {
        // The base tears the world down first, while the recorder is still installed, so a client
        // that touches HTTP while it is destroyed still meets it.
        ClientFixture::TearDown();
        engine::net::Http::Uninstall(http.get());
    }
    // Reads the engine's clock, not the system's, so it follows a FakeClock too. Used as the
    // server's time in a login answer, it gives an offset of about zero.
    int64_t Now() const { return engine::Clock::UtcNow().Ticks(); }
    // A client that has logged in with `token`.
    void LoggedIn(const std::string& token = "tok") {
        MakeClient(kBase);
        // Counted afresh because one test may log in several clients against the same recorder.
        std::size_t before = http->Count();
        client->Init();
        // A failed ASSERT leaves only this helper. The calling test goes on, so look at the first
        // failure reported.
        ASSERT_EQ(http->Count(), before + 1);
        http->Answer(before, 200, LoginAnswer(token, Now()));
        Frames(2);
        ASSERT_TRUE(client->IsLoggedIn());
    }

    std::shared_ptr<RecordingHttp> http;
};

// What the two handlers of Send() reported. `calls` counts both together: a success handler that
// throws is counted once itself and once more when the error handler gets the 500.
struct Outcome {
    bool success = false;
    std::optional<ErrorMessage> decoded;
    long long code = 0;
    std::string message;
    int calls = 0;
};

}  // namespace

TEST_F(FakeClientTest, LoginSendsTheMessagePackDescriptionAndAppliesTheAnswer) {
    // The blanks around the app id are there to be trimmed: the first element of the body below
    // must come without them.
    MakeClient(kBase, "  hexstack-test  ");
    int successes = 0;
    // The service's events are static and outlive the test. ClientFixture::TearDown clears them,
    // so this handler, which refers to a local, isn't left for the next test.
    PliqService::OnLoginSuccess.Subscribe([&] { ++successes; });
    client->Init();
    ASSERT_EQ(http->Count(), 1u);
    const auto& login = http->Request(0);
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.url, std::string(kBase) + "/api/auth/sdk/login");
    EXPECT_EQ(RecordingHttp::Header(login, "Content-Type"), "application/x-msgpack");
    EXPECT_EQ(RecordingHttp::Header(login, "Authorization"), "<none>");
    EXPECT_EQ(RecordingHttp::Header(login, "PackageName"), "com.hexstack.game");
    auto handle = msgpack::unpack(login.body.data(), login.body.size());
    // The body is a MessagePack array read by position, not by name. A field inserted in the
    // middle would shift those after it, which is why the length is checked along with the
    // positions.
    ASSERT_EQ(handle.get().via.array.size, 13u);
    EXPECT_EQ(handle.get().via.array.ptr[0].as<std::string>(), "hexstack-test");
    EXPECT_EQ(handle.get().via.array.ptr[1].as<std::string>(), "test-device-0001");
    EXPECT_EQ(handle.get().via.array.ptr[3].as<int>(), 1);

    // The server's clock runs 90 s ahead of ours.
    http->Answer(0, 200, LoginAnswer(" to k en ", Now() + 90 * engine::TimeSpan::TicksPerSecond, 25));
    Frames(2);
    EXPECT_TRUE(client->IsLoggedIn());
    EXPECT_EQ(successes, 1);
    // Now() was read before the answer was handled and real time passes in between, hence a
    // tolerance of one second around 90.
    EXPECT_NEAR(client->DiffSecondWithServer, 90.0, 1.0);
    // The answer carried 25 for this value and 0 for the next one, so one is replaced and the
    // other stays. Both are process-wide, and the fixture restores them.
    EXPECT_EQ(Constants::LogBatchSize, 25);
    EXPECT_EQ(Constants::DelayTimeSendScore, 20) << "0 in the answer keeps the current value";
    EXPECT_EQ(client->UserId, "user-1");
    EXPECT_EQ(engine::Log::Count("Pliq Environment: Production"), 1);

    // The token is sent without its blanks, and never appears in the log.
    client->Send<std::string>(RequestInfo(std::string(kBase) + "/api/x", "GET"), {}, {}, true);
    ASSERT_EQ(http->Count(), 2u);
    EXPECT_EQ(RecordingHttp::Header(http->Request(1), "Authorization"), "Bearer token");
    EXPECT_EQ(RecordingHttp::Header(http->Request(1), "Content-Type"), "application/json");
    EXPECT_EQ(engine::Log::Count("token"), 0);
}

// A login can fail after a 200 answer, when its time can't be turned into a date. It is then
// treated as a retryable failure: no token, no success event and a new attempt after ten seconds.
TEST_F(FakeClientTest, ATickCountPastTheYear9999FailsTheLoginAndRetriesAfterTenSeconds) {
    MakeClient(kBase);
    int successes = 0;
    PliqService::OnLoginSuccess.Subscribe([&] { ++successes; });
    client->Init();
    // One tick more than DateTime can hold, and so the smallest value that must be refused. The
    // second answer below uses MaxTicks itself and must pass.
    http->Answer(0, 200, LoginAnswer("tok", engine::DateTime::MaxTicks + 1));
    Frames(2);
    EXPECT_FALSE(client->IsLoggedIn()) << "a failed login keeps no token";
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(engine::Log::Count("year 9999"), 1);
    // Brackets the delay: nothing new after 9.5 s, a second login by 10.5 s.
    Seconds(9.5);
    EXPECT_EQ(http->Count(), 1u);
    Seconds(1);
    ASSERT_EQ(http->Count(), 2u);
    http->Answer(1, 200, LoginAnswer("tok", engine::DateTime::MaxTicks));
    Frames(2);
    EXPECT_TRUE(client->IsLoggedIn()) << "the last instant of 9999 is still a date";
}

TEST_F(FakeClientTest, LoginRetriesBadGatewaysAfterTenSecondsUpToTheLimit) {
    // The limit of 3 counts the first attempt too, so there is one login and at most two retries.
    MakeClient(kBase, "hexstack-test", 3);
    client->Init();
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_EQ(http->Count(), static_cast<std::size_t>(attempt + 1));
        // The middle attempt gets 504 and the others 502, so both codes are shown to be retried.
        // That is also why the log has two lines with 502 at the end and not three.
        http->Answer(attempt, attempt == 1 ? 504 : 502);
        Frames(2);
        // 9.8 s and then 0.3 s put the check on both sides of the ten-second delay.
        Seconds(9.8);
        EXPECT_EQ(http->Count(), static_cast<std::size_t>(attempt + 1)) << "not before 10 s";
        Seconds(0.3);
    }
    EXPECT_EQ(http->Count(), 3u) << "three attempts, then no more";
    // Three times the delay, long enough for a fourth attempt to show if there were one.
    Seconds(30);
    EXPECT_EQ(http->Count(), 3u);
    EXPECT_EQ(engine::Log::Count("Fail to login: 502"), 2);
}

TEST_F(FakeClientTest, OtherLoginFailuresAreNotRetriedButAnEmptyTokenIs) {
    MakeClient(kBase);
    client->Init();
    http->Answer(0, 400, R"({"StatusCode":400,"Message":"bad body"})");
    Frames(2);
    EXPECT_EQ(engine::Log::Count("Fail to login: 400 bad body"), 1);
    // Twice the retry delay, so a retry of the 400 would have been seen.
    Seconds(20);
    EXPECT_EQ(http->Count(), 1u);

    // A failure that isn't retried does not block the client: calling Init() again sends a new
    // login at once.
    client->Init();
    ASSERT_EQ(http->Count(), 2u);
    // The status is 200, but without a token the client can't count as logged in, so this goes
    // down the retry path and not the one of the 400.
    http->Answer(1, 200, LoginAnswer("", Now()));
    Frames(2);
    Seconds(10.1);
    EXPECT_EQ(http->Count(), 3u) << "an answer without a token is retried after 10 s";
}

TEST_F(FakeClientTest, NothingIsSentWithoutAnAppIdOrDeviceId) {
    // The first pass has a blank app id and a good device id. The second has a good app id, and
    // the device id is emptied before the client is made.
    for (const char* appId : {"   ", "hexstack-test"}) {
        if (std::string(appId) != "   ") {
            // Copies the current device and changes just the id, so the missing id is the only
            // difference. The fixture puts the original device back.
            engine::DeviceInfo d = engine::Device::Info();
            d.deviceId = "";
            engine::Device::SetInfo(d);
        }
        MakeClient(kBase, appId);
        client->Init();
        Seconds(1);
        EXPECT_EQ(http->Count(), 0u) << "app id '" << appId << "'";
        // The client must go before the next pass makes another, because a second real client
        // gives way to the first.
        world->DestroyImmediate(&client->object());
        Frames(1);
    }
}

// Every outcome class of a main-loop request, as the caller sees it.
TEST_F(FakeClientTest, MainLoopRequestOutcomes) {
    // The flags are filled by position, so read the rows in this order: reachable, forceAuthen,
    // loggedIn, handlerThrows, success. The row "not logged in" (true, true, false, false, false)
    // thus has a network and demands a login that is missing.
    struct Case {
        const char* name;
        std::function<void(RecordingHttp&, std::size_t)> answer;  // null: nothing is sent
        bool reachable, forceAuthen, loggedIn, handlerThrows;
        bool success;
        long long code;
        std::string message;
    };
    // The 504, 403, 502 and 500 are codes the client makes up itself, while 404 and 503 come from
    // the server. An error's text is the Message of a JSON body if there is one, otherwise the
    // HTTP status line. The last row fails with 500 even though the server answered 200, because
    // the caller's own handler threw.
    std::vector<Case> cases = {
        {"no network", nullptr, false, false, true, false, false, 504, "Network is not available"},
        {"not logged in", nullptr, true, true, false, false, false, 403, "Pliq is not Init"},
        {"2xx decodes", [](RecordingHttp& h, std::size_t i) { h.Answer(i, 200, R"({"Message":"hi"})"); },
         true, true, true, false, true, 0, ""},
        {"no answer", [](RecordingHttp& h, std::size_t i) { h.NoAnswer(i); }, true, false, true, false, false,
         502, "Connection Error"},
        {"status with a message",
         [](RecordingHttp& h, std::size_t i) {
             h.Answer(i, 404, R"({"StatusCode":404,"Message":"no such"})");
         },
         true, false, true, false, false, 404, "no such"},
        {"status without a message",
         [](RecordingHttp& h, std::size_t i) { h.Answer(i, 503, "<html>", "Service Unavailable"); }, true,
         false, true, false, false, 503, "HTTP/1.1 503 Service Unavailable"},
        {"failing handler", [](RecordingHttp& h, std::size_t i) { h.Answer(i, 200, R"({"Message":"x"})"); },
         true, false, true, true, false, 500, "handler broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn)
            LoggedIn();
        else
            MakeClient(kBase);
        // Set after the login so that the row "no network" can log in first and lose the network
        // afterwards. The setting stays for the next row: one that logs in right after an
        // unreachable row would start its login offline.
        engine::Network::SetReachability(c.reachable ? engine::NetworkReachability::ReachableViaLocalArea
                                                     : engine::NetworkReachability::NotReachable);
        Outcome out;
        std::vector<std::string> apiErrors;
        // The subscription is kept because `apiErrors` lives for one row only. Without the
        // Unsubscribe below, the next row would call a handler that refers to a dead vector.
        auto sub = PliqService::OnApiError.Subscribe(
            [&](const std::string& url, long long code, const std::string&) {
                apiErrors.push_back(url + " " + std::to_string(code));
            });
        std::size_t before = http->Count();
        client->Send<ErrorMessage>(
            RequestInfo(std::string(kBase) + "/api/thing", "GET"),
            [&, c](std::optional<ErrorMessage> m) {
                ++out.calls;
                out.success = true;
                out.decoded = m;
                // Thrown after the fields are set, so the exception comes out of a handler that
                // did run. Send() must catch it and pass its text to the error handler.
                if (c.handlerThrows) throw std::runtime_error("handler broke");
            },
            [&](long long code, const std::string& message) {
                ++out.calls;
                out.code = code;
                out.message = message;
            },
            c.forceAuthen);
        if (c.answer) {
            // Must hold before the answer is given, since `before` is the index of the request
            // just sent.
            ASSERT_EQ(http->Count(), before + 1);
            c.answer(*http, before);
            Frames(2);
        } else {
            // No frames are run on this path. The checks below therefore also show that a refusal
            // reaches the error handler before Send() returns.
            EXPECT_EQ(http->Count(), before) << "nothing sent";
        }
        if (c.success) {
            // One call in all: the success handler ran once and the error handler not at all.
            EXPECT_EQ(out.calls, 1);
            ASSERT_TRUE(out.decoded);
            EXPECT_EQ(out.decoded->Message, "hi");
        } else {
            EXPECT_EQ(out.code, c.code);
            EXPECT_EQ(out.message, c.message);
            // An error reaches both the caller's handler and the global event, and the event just
            // once, with the full URL and the same code.
            ASSERT_EQ(apiErrors.size(), 1u);
            EXPECT_EQ(apiErrors[0], std::string(kBase) + "/api/thing " + std::to_string(c.code));
        }
        PliqService::OnApiError.Unsubscribe(sub);
        world->DestroyImmediate(&client->object());
        Frames(1);
    }
}

// Index 0 is the login made by LoggedIn(), 1 the request that gets the 401 and 2 the login the
// client starts by itself.
TEST_F(FakeClientTest, AnUnauthorizedAnswerClearsTheTokenAndLogsInAgain) {
    LoggedIn();
    Outcome first, second;
    client->Send<std::string>(
        RequestInfo(std::string(kBase) + "/api/a", "GET"), {},
        [&](long long code, const std::string& m) {
            first.code = code;
            first.message = m;
        },
        true);
    // Only a status is given here, so the text "Unauthorized" checked below isn't taken from a
    // message in the answer.
    http->Answer(1, 401);
    Frames(2);
    EXPECT_EQ(first.code, 401);
    EXPECT_EQ(first.message, "Unauthorized");
    EXPECT_FALSE(client->IsLoggedIn());
    // Two frames are enough, so this login doesn't wait for the ten seconds of a failed one.
    ASSERT_EQ(http->Count(), 3u);
    EXPECT_NE(http->Request(2).url.find("/api/auth/sdk/login"), std::string::npos) << "logs in at once";
    // Before the new login completes a forced request is refused.
    client->Send<std::string>(
        RequestInfo(std::string(kBase) + "/api/b", "GET"), {},
        [&](long long code, const std::string& m) {
            second.code = code;
            second.message = m;
        },
        true);
    // Checked without running a frame. The refusal is local, and the next answer can still go to
    // index 2 because this request was never recorded.
    EXPECT_EQ(second.code, 403);
    EXPECT_EQ(second.message, "Pliq is not Init");
    http->Answer(2, 200, LoginAnswer("tok2", Now()));
    Frames(2);
    EXPECT_TRUE(client->IsLoggedIn());
}

// Status 600 also drops the token, as a 401 does, but must not start a login: it would go to a
// server that has just said it is down.
TEST_F(FakeClientTest, MaintenanceClearsTheTokenAndRaisesOnMaintainWithoutALogin) {
    LoggedIn();
    std::vector<std::string> maintained;
    PliqService::OnMaintain.Subscribe([&](const std::string& m) { maintained.push_back(m); });
    Outcome out;
    client->Send<std::string>(
        RequestInfo(std::string(kBase) + "/api/a", "GET"), {},
        [&](long long code, const std::string& m) {
            out.code = code;
            out.message = m;
        },
        false);
    // 600 is outside the standard HTTP range and is this client's sign for maintenance. The
    // Message goes both to the event and to the caller's error handler.
    http->Answer(1, 600, R"({"StatusCode":600,"Message":"back at noon"})");
    Frames(2);
    ASSERT_EQ(maintained.size(), 1u);
    EXPECT_EQ(maintained[0], "back at noon");
    EXPECT_EQ(out.code, 600);
    EXPECT_EQ(out.message, "back at noon");
    EXPECT_FALSE(client->IsLoggedIn());
    // Longer than the ten-second retry delay, so neither an immediate nor a delayed login goes
    // unnoticed.
    Seconds(15);
    EXPECT_EQ(http->Count(), 2u) << "no login follows";
}

TEST_F(FakeClientTest, BackgroundUnauthorizedRaisesOneReloginPerFiveSeconds) {
    // The five-second limit is measured on this clock, so the test can move it with Advance()
    // without running seconds of frames. It is set before the login so that the token time and the
    // limit share one source.
    auto clock = std::make_shared<engine::FakeClock>(engine::DateTime(2026, 6, 1, 12, 0, 0));
    engine::Clock::SetSource(clock);
    LoggedIn();
    int errors = 0;
    // Sends one POST with a body and returns its index. Count() - 1 is right because the request
    // is recorded before SendRequestAsync returns.
    auto background = [&] {
        RequestInfo r(std::string(kBase) + "/api/batch", "POST");
        r.SetBodyRaw(std::string("[]"));
        client->SendRequestAsync(r, [&] { ++errors; });
        return http->Count() - 1;
    };
    std::size_t a = background();
    EXPECT_TRUE(http->At(a).background);
    EXPECT_EQ(RecordingHttp::Header(http->Request(a), "Authorization"), "Bearer tok");
    EXPECT_EQ(RecordingHttp::Header(http->Request(a), "Content-Type"), "application/json");
    http->Answer(a, 401);
    Frames(1);
    // The background path only raises a flag. The login itself is sent later by a loop on the main
    // side, unlike the main-loop 401, which logs in directly.
    EXPECT_TRUE(client->ShouldRelogin());
    EXPECT_EQ(errors, 0) << "a 401 drops the work without the error handler";

    // The re-login loop logs in (not counted against the retry limit) and clears the flag.
    int retries = client->RetryCount();
    // Time for the loop to notice the flag and send its login.
    Seconds(0.2);
    int login = http->Last("/api/auth/sdk/login");
    // The login must be the very next request after the refused one. Last() gives a signed index,
    // hence the cast.
    ASSERT_EQ(login, static_cast<int>(a) + 1);
    http->Answer(login, 200, LoginAnswer("tok2", Now()));
    Frames(2);
    EXPECT_FALSE(client->ShouldRelogin());
    EXPECT_EQ(client->RetryCount(), retries);

    // 3 s after the first: no new re-login; 7 s after the first: one more.
    clock->Advance(engine::TimeSpan::FromSeconds(3));
    // The argument is evaluated first, so the request is already recorded when Answer() runs on
    // it.
    http->Answer(background(), 401);
    Frames(1);
    EXPECT_FALSE(client->ShouldRelogin());
    // Now 3 + 4 = 7 s after the first 401, but only 4 s after the second. The flag rises again, so
    // the ignored 401 did not restart the five seconds.
    clock->Advance(engine::TimeSpan::FromSeconds(4));
    http->Answer(background(), 401);
    Frames(1);
    EXPECT_TRUE(client->ShouldRelogin());

    // Another status calls the error handler; a bodiless request sends no Content-Type.
    RequestInfo get(std::string(kBase) + "/api/q", "GET");
    client->SendRequestAsync(get, [&] { ++errors; });
    EXPECT_EQ(RecordingHttp::Header(http->Request(http->Count() - 1), "Content-Type"), "<none>");
    http->Answer(http->Count() - 1, 500, "", "Internal Server Error");
    Frames(1);
    // Exactly one: the three 401 answers above left the counter at 0, and only this 500 reached
    // the handler.
    EXPECT_EQ(errors, 1);
}

// Covers the refusal without a login, then a body delivered and an answer lost with a new client
// that is logged in.
TEST_F(FakeClientTest, BackgroundRequestsNeedALoginAndDeliverTheBody) {
    MakeClient(kBase);
    int errors = 0;
    std::vector<std::string> apiErrors;
    PliqService::OnApiError.Subscribe([&](const std::string&, long long code, const std::string& m) {
        apiErrors.push_back(std::to_string(code) + " " + m);
    });
    auto task =
        client->SendRequestAsync(RequestInfo(std::string(kBase) + "/api/q", "GET"), [&] { ++errors; });
    // A request refused locally comes back already done, with its error handler called, so a
    // caller waiting on the task isn't left hanging.
    EXPECT_TRUE(task->done);
    EXPECT_EQ(errors, 1);
    ASSERT_EQ(apiErrors.size(), 1u);
    EXPECT_EQ(apiErrors[0], "401 Not Logged");
    EXPECT_EQ(http->Count(), 0u);

    // Frees the place for the client LoggedIn() makes, since a second real client would give way
    // to this one.
    world->DestroyImmediate(&client->object());
    Frames(1);
    LoggedIn();
    std::string body;
    // The success handler belongs to the RequestInfo, while the error handler is passed to
    // SendRequestAsync.
    RequestInfo r(std::string(kBase) + "/api/q", "GET", [&](const std::string& text) { body = text; });
    auto ok = client->SendRequestAsync(r, [&] { ++errors; });
    EXPECT_FALSE(ok->done);
    http->Answer(http->Count() - 1, 200, "payload");
    Frames(1);
    EXPECT_TRUE(ok->done);
    EXPECT_EQ(body, "payload");
    auto lost =
        client->SendRequestAsync(RequestInfo(std::string(kBase) + "/api/q", "GET"), [&] { ++errors; });
    http->NoAnswer(http->Count() - 1);
    Frames(1);
    // One from the refusal at the start and one from the lost answer. The delivered request added
    // none.
    EXPECT_EQ(errors, 2);
}

TEST_F(FakeClientTest, ConfigurationWhileOfflineWaitsForTheNetworkAndAppliesNoMaps) {
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    MakeClient(kBase);
    int calls = 0;
    wire::ConfigResponse got;
    client->GetConfig([&](const wire::ConfigResponse& r) {
        ++calls;
        got = r;
    });
    // The request is held back, not failed: six seconds offline bring neither a request nor a call
    // of the handler.
    Seconds(6);
    EXPECT_EQ(http->Count(), 0u);
    EXPECT_EQ(calls, 0);
    engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    // The waiting loop must see the returned network within this time.
    Seconds(2.1);
    ASSERT_EQ(http->Count(), 1u);
    EXPECT_EQ(http->Request(0).url,
              std::string(kBase) + "/api/config?appId=hexstack-test&deviceId=test-device-0001&platform=1");
    EXPECT_EQ(RecordingHttp::Header(http->Request(0), "Content-Type"), "application/json");
    // This answer has every domain and an event type, so it could be applied in full. The checks
    // below show that only the plain values and the handler get it, while the event types and
    // domains stay untouched.
    http->Answer(
        0, 200,
        R"({"environment":1,"enableLogError":true,"eventTypes":{"x":0},"domains":{"game":"https://g.test",)"
        R"("pliqProd":"https://p.test","pliqDev":"https://d.test","sso":"https://s.test","ads":"https://a.test",)"
        R"("pliqAnalytic":"https://an.test","pliqSessionTime":"https://st.test"}})");
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.environment, Environment::Development);
    EXPECT_TRUE(client->enableLogError);
    EXPECT_EQ(client->EventTypes.count("x"), 0u) << "the offline path reads no maps";
    EXPECT_EQ(DomainHelper::Source("game"), kBase);
    // Guards against the waiting loop asking again once it has its answer.
    Seconds(10);
    EXPECT_EQ(calls, 1);
}

// Replacement runs key by key and isn't undone on failure. What came before the missing key stays
// replaced even though the handler is told of a default response.
TEST_F(FakeClientTest, ConfigurationDomainsAreReplacedInOrderAndUnsafeOnesKept) {
    MakeClient(kBase);
    std::vector<wire::ConfigResponse> got;
    // No "sso": the keys before it are replaced, the rest not, and the handler gets the default.
    client->GetConfig([&](const wire::ConfigResponse& r) { got.push_back(r); });
    // "sso" is missing, and "ads" comes after it in the client's order, so the valid address for
    // "ads" is never applied. The two bad addresses before it are skipped without stopping the
    // run.
    http->Answer(0, 200,
                 R"({"environment":1,"eventTypes":{"x":0},"domains":{"game":"https://g.test",)"
                 R"("pliqProd":"http://203.0.113.5","pliqDev":"not a url","ads":"https://a.test"}})");
    Frames(2);
    ASSERT_EQ(got.size(), 1u);
    // The answer said environment 1, which is Development, so Production proves that the handler
    // got a default object and not the parsed one.
    EXPECT_EQ(got[0].environment, Environment::Production) << "the default response";
    EXPECT_EQ(DomainHelper::Source("game"), "https://g.test");
    // The base kept here is plain HTTP as well, but on loopback, which is allowed.
    EXPECT_EQ(DomainHelper::Source("pliqProd"), kBase) << "plain HTTP off this machine is refused";
    EXPECT_EQ(DomainHelper::Source("pliqDev"), kBase) << "not a URL";
    EXPECT_EQ(DomainHelper::Source("ads"), kBase) << "after the missing key";
    EXPECT_EQ(client->EventTypes.size(), 1u) << "the routing table was replaced before the failure";
    EXPECT_EQ(engine::Log::Count("domain 'pliqProd' kept"), 1);

    // Broken text and failed requests give the default response too.
    client->GetConfig([&](const wire::ConfigResponse& r) { got.push_back(r); });
    // Each answer is given before the next request is sent, so the indexes stay clear. Both
    // handlers then run in the same two frames.
    http->Answer(1, 200, "{not json");
    client->GetConfig([&](const wire::ConfigResponse& r) { got.push_back(r); });
    http->Answer(2, 500);
    Frames(2);
    EXPECT_EQ(got.size(), 3u);
    // A good answer reaches the handler as sent, and the active domains follow the environment.
    client->GetConfig([&](const wire::ConfigResponse& r) {
        got.push_back(r);
        client->SetEnvironment(r.environment);
    });
    // There are no domains at all here and the answer still arrives whole. Only a domains map that
    // lacks an expected key counts as a failure.
    http->Answer(3, 200, R"({"environment":1,"data":"hello"})");
    Frames(2);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3].data, "hello");
    EXPECT_EQ(DomainHelper::domainGame, kBase) << "development: every role at the development base";
}

// An empty id means "not there yet" and is asked for again. The tries fall at 30, 60, 90, 120, 150
// and 180 s, and the long run at the end leaves room for a seventh that must not come.
TEST_F(FakeClientTest, TheAttributionIdIsTriedSixTimesThirtySecondsApart) {
    MakeClient(kBase);
    int asked = 0;
    client->SetFunctionGetAdjustId([&] {
        ++asked;
        return std::string();
    });
    Seconds(29.9);
    EXPECT_EQ(asked, 0);
    Seconds(0.2);
    EXPECT_EQ(asked, 1);
    Seconds(300);
    EXPECT_EQ(asked, 6);
}

TEST_F(FakeClientTest, ADecoyStandsInUntilTheRealClientArrives) {
    PliqCore* decoy = PliqCore::InstanceOrDecoy();
    ASSERT_NE(decoy, nullptr);
    EXPECT_TRUE(decoy->isDecoy);
    EXPECT_EQ(decoy->object().name(), "Pliq Decoy");
    EXPECT_EQ(engine::Log::Count("Pliq is NOT set up!!!"), 1);
    EXPECT_EQ(PliqCore::InstanceOrDecoy(), decoy);
    decoy->Init();
    Seconds(1);
    EXPECT_EQ(http->Count(), 0u) << "the decoy has no app id";

    MakeClient(kBase);
    Frames(1);
    EXPECT_EQ(PliqCore::InstanceOrDecoy(), client);
    EXPECT_EQ(PliqService::GetInstance(), client);
    EXPECT_EQ(world->Find("Pliq Decoy"), nullptr);
    // A second real client gives way to the first.
    PliqCore* first = client;
    MakeClient(kBase);
    Frames(1);
    EXPECT_EQ(PliqCore::InstanceOrDecoy(), first);
}
