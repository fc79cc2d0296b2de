// Bearer tokens: a route that needs one answers 401 without a valid one, and a token expires after
// the token life on the server's clock (moved forward through the control route, not waited for).
#include <gtest/gtest.h>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerOptions;

namespace {

// Parsing runs without exceptions, so a body that is not JSON, such as "plain", gives "" instead
// of throwing. The result must hold an answer, since it is dereferenced unchecked; callers assert
// that first.
std::string MessageOf(const httplib::Result& res) {
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    return body.is_object() ? body.value("Message", "") : "";
}

}  // namespace

TEST(DevServerTokens, RoutesThatNeedATokenAnswer401WithoutAValidOne) {
    DevServer server;
    Http http(server);
    // A real token is needed even for the refusals: "Basic" followed by a valid token shows that
    // the scheme alone is enough to be turned away.
    std::string token = http.Login().accessToken;
    ASSERT_FALSE(token.empty());
    // The message is a fragment to look for in the answer's text, and it tells apart refusals that
    // share the status 401.
    struct Case {
        const char* name;
        httplib::Headers headers;
        const char* message;
    } cases[] = {
        {"no Authorization", ClientHeaders(), "no bearer token"},
        {"another scheme",
         {{"PackageName", kPackage}, {"Authorization", "Basic " + token}},
         "not a bearer token"},
        {"bearer without a token",
         {{"PackageName", kPackage}, {"Authorization", "Bearer "}},
         "not a bearer token"},
        {"a token never issued", ClientHeaders(std::string(64, 'a')), "unknown token"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = http.Get("/api/dev/echo", c.headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
        EXPECT_NE(MessageOf(res).find(c.message), std::string::npos) << res->body;
    }
    // The same path with the real token echoes body and content type, so the refusals above came
    // from the headers and not from the route.
    auto res = http.Post("/api/dev/echo", "{\"a\":1}", "application/json", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "{\"a\":1}");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
}

// The token life is 60 seconds and the two advances add up: 59 is just inside it, 59 + 2 = 61 is
// just past it.
TEST(DevServerTokens, ATokenExpiresAfterItsLife) {
    DevServer server(DevServerOptions().TokenTtl(60));
    Http http(server);
    std::string token = http.Login().accessToken;
    ASSERT_FALSE(token.empty());
    // A failed ASSERT in here leaves just the lambda; the failure is recorded, but the test itself
    // goes on.
    auto advance = [&](double seconds) {
        auto res = http.Post("/_dev/clock?advance=" + std::to_string(seconds), "", "text/plain");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
    };
    advance(59);
    auto res = http.Get("/api/dev/echo", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    advance(2);
    res = http.Get("/api/dev/echo", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    EXPECT_NE(MessageOf(res).find("expired"), std::string::npos);
    // A new login brings a token that works again; the moved clock shows in its time.
    LoginAnswer again = http.Login();
    // Ticks are 100 ns, so 1e7 make a second. The subtraction is done in int64 because values
    // above 6e17 are too large for a double to hold exactly; the 5 seconds of slack cover the time
    // the test itself takes.
    EXPECT_NEAR(static_cast<double>(again.utcTime - NowTicks()) / 1e7, 61, 5);
    res = http.Get("/api/dev/echo", ClientHeaders(again.accessToken));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

// Two devices give two separate tokens, so expiring just the latest one would not pass.
TEST(DevServerTokens, TheControlRouteExpiresEveryTokenAtOnce) {
    DevServer server;
    Http http(server);
    std::string a = http.Login("device-a").accessToken, b = http.Login("device-b").accessToken;
    ASSERT_TRUE(http.Post("/_dev/tokens/expire", "", "text/plain"));
    for (const std::string& token : {a, b}) {
        auto res = http.Get("/api/dev/echo", ClientHeaders(token));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
    }
}

TEST(DevServerTokens, TokensDoNotOutliveTheServer) {
    DevServer server;
    std::string token;
    {
        // The client reads the port when it is built, so this one is confined to the run before
        // the restart and a new one is made afterwards. The token is declared outside to survive
        // the scope.
        Http http(server);
        LoginAnswer first = http.Login();
        token = first.accessToken;
        EXPECT_TRUE(first.isNew);
    }
    server.Stop();
    EXPECT_EQ(server.ExitCode(), 0);
    // The same DevServer object is started again, so what it kept on disk is found by the second
    // run while tokens are gone.
    ASSERT_TRUE(server.Start());
    Http http(server);
    auto res = http.Get("/api/dev/echo", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    // The users do: the same device is known after the restart.
    LoginAnswer again = http.Login();
    EXPECT_EQ(again.userId, "u000001");
    EXPECT_FALSE(again.isNew);
}

// The query steers the echo route: a status alone wraps the message in a JSON error, while raw=1
// sends the message as the whole body.
TEST(DevServerEcho, AnswersAChosenStatusWithOrWithoutAnErrorBody) {
    DevServer server;
    Http http(server);
    std::string token = http.Login().accessToken;
    auto res = http.Get("/api/dev/echo?status=418&message=short%20and%20stout", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 418);
    EXPECT_EQ(MessageOf(res), "short and stout");
    res = http.Get("/api/dev/echo?status=503&raw=1&message=plain", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, "plain");
    // 99 is not a three-digit HTTP status, so the 400 is the route refusing the parameter, not an
    // echoed status.
    res = http.Get("/api/dev/echo?status=99", ClientHeaders(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
}
