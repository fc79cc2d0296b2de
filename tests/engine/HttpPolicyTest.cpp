// Which URLs the game's HTTP may reach: https anywhere, plain http only to this machine.
#include <gtest/gtest.h>

#include "engine/net/Http.h"

using namespace engine::net;

// The decision rests on the parsed host, not on how the text begins: what precedes an '@' is user
// info, and 127.0.0.1.example.test is an ordinary name. All of 127.x.x.x counts as loopback, and
// scheme and host ignore case. Https is still refused when the host is empty or contains a space,
// or the port exceeds 65535.
TEST(HttpPolicy, PlainHttpOnlyToLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://sso.example.test/api", true},
        {"https://203.0.113.9:8443", true},
        {"http://127.0.0.1:8080/api/config?x=1", true},
        {"http://127.45.6.7", true},
        {"http://localhost:1234", true},
        {"HTTP://LOCALHOST", true},
        {"http://[::1]:9000/", true},
        {"http://user@127.0.0.1:5/", true},
        {"http://203.0.113.9/api", false},
        {"http://example.test", false},
        {"http://127.0.0.1.example.test/", false},
        {"http://127.0.0.1@evil.test/", false},
        {"http://1270.0.0.1/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
        {"https://", false},
        {"https://host:99999", false},
        {"https://ho st/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(IsAllowedUrl(c.url, &why), c.allowed) << c.url << " (" << why << ")";
        // A refusal must come with a reason, so that the caller has something to report.
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

TEST(HttpPolicy, UrlPartsCarryTheDefaultPorts) {
    UrlParts p;
    ASSERT_TRUE(ParseHttpUrl("https://Example.Test/path", &p));
    EXPECT_EQ(p.host, "example.test");
    EXPECT_EQ(p.port, 443);
    // The port ends at the '?' even though no path comes between them.
    ASSERT_TRUE(ParseHttpUrl("http://127.0.0.1:8123?q", &p));
    EXPECT_EQ(p.port, 8123);
}

// With no transport, both ways of sending must report failure before they return, so a caller
// never waits for an answer that can't come.
TEST(HttpPolicy, WithoutATransportRequestsFailAtOnce) {
    Http::Install(nullptr);
    auto call = Http::Start(HttpRequest{"GET", "https://x.test", {}, "", 0});
    ASSERT_TRUE(call->done());
    EXPECT_FALSE(call->response().answered);
    EXPECT_EQ(call->response().error, "no HTTP transport");
    bool called = false;
    // The lambda writes to a local by reference, and the check follows directly, so the callback
    // has to run inside this call.
    Http::StartBackground(HttpRequest{}, [&](HttpResponse r) { called = !r.answered; });
    EXPECT_TRUE(called);
}
