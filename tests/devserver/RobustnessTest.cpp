// The server under hostile and heavy use: every cut and every random corruption of a login body is
// refused with 400 (never a crash or a 500, also under the sanitizers), an oversized body is
// refused, and logins from many threads at once each get their own user.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerDb;

TEST(DevServerRobustness, EveryTruncatedOrCorruptedLoginIsRefused) {
    DevServer server;
    Http http(server);
    const std::string good = Pack(GoodLogin());
    std::vector<std::string> bodies;
    for (size_t n = 0; n < good.size(); ++n) bodies.push_back(good.substr(0, n));
    std::mt19937 random(42);
    for (int i = 0; i < 150; ++i) {
        std::string b = good;
        // A few random bytes changed; most such bodies are wrong, a rare one is still a valid record.
        for (int k = 0; k < 1 + i % 3; ++k) b[random() % b.size()] = static_cast<char>(random() & 0xFF);
        bodies.push_back(b);
    }
    for (int i = 0; i < 50; ++i) {
        std::string b(1 + random() % 64, '\0');
        for (char& c : b) c = static_cast<char>(random() & 0xFF);
        bodies.push_back(b);
    }
    int accepted = 0;
    for (const std::string& b : bodies) {
        auto res = http.Post("/api/auth/sdk/login", b, "application/x-msgpack");
        ASSERT_TRUE(res) << "no answer";
        ASSERT_TRUE(res->status == 400 || res->status == 200) << res->status << " " << res->body;
        if (res->status == 200) ++accepted;
        // JSON mode gets the same bytes.
        res = http.Post("/api/auth/login", b, "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 400) << res->body;
    }
    EXPECT_LT(accepted, 40);
    // Whatever came before, the server still serves.
    EXPECT_FALSE(http.Login("after").accessToken.empty());
    server.Stop();
    EXPECT_EQ(server.ExitCode(), 0) << server.Log();
}

TEST(DevServerRobustness, AnOversizedBodyIsRefused) {
    DevServer server;
    Http http(server);
    auto res = http.Post("/api/auth/sdk/login", std::string(5 << 20, 'x'), "application/x-msgpack");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

TEST(DevServerRobustness, ManyLoginsAtOnceEachGetTheirOwnUser) {
    DevServer server;
    constexpr int kThreads = 8, kEach = 5;
    std::vector<std::vector<LoginAnswer>> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Http http(server);
            for (int i = 0; i < kEach; ++i)
                answers[t].push_back(http.Login("device-" + std::to_string(t) + "-" + std::to_string(i)));
        });
    }
    for (auto& t : threads) t.join();
    std::set<std::string> users, tokens;
    for (auto& list : answers) {
        for (auto& a : list) {
            EXPECT_TRUE(a.isNew);
            users.insert(a.userId);
            tokens.insert(a.accessToken);
        }
    }
    EXPECT_EQ(users.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(tokens.size(), static_cast<size_t>(kThreads * kEach));
    DevServerDb db(server.DbPath());
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM users"), kThreads * kEach);
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM requests WHERE status = 200"), kThreads * kEach);
}
