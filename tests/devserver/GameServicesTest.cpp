// The server's game-service routes seen from plain HTTP: strict bodies, leaderboard pages past the
// end, prefix routes, the garbage fault and the seeding commands' refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

using namespace devserver_test;
using nlohmann::json;
using testing_support::DevServer;
using testing_support::DevServerOptions;

namespace {

// Drives the game routes through one shared server whose leaderboard is filled by the seeding
// command, then checks statuses and JSON bodies. The GameRoutes fixture owns that server for the
// whole suite, while each test gets its own client and a new login of the same device. The garbage
// and command tests stay outside the fixture, because they need their own fault settings or a
// database that no server has open. Binary supplies the program path for the command runs.
std::string Binary() {
    return HEXSTACK_DEVSERVER_BINARY;
}

// The server and its data are shared by all tests of the suite, and they log in as the same
// device, so what one test stores is visible to the next. Starting and seeding happen once, before
// the first test.
class GameRoutes : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        server_ = std::make_unique<DevServer>(DevServerOptions());
        // The command writes into the database file of the server that is already running, so the
        // server has to be started first to supply the path.
        auto r =
            testing_support::RunCommand(Binary() + " --db '" + server_->DbPath() + "' leaderboard seed 250");
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // Releasing the server here ties its life to the suite instead of leaving it to static
    // destruction at program exit.
    static void TearDownTestSuite() { server_.reset(); }

  protected:
    void SetUp() override {
        http_ = std::make_unique<Http>(*server_);
        token_ = http_->Login("routes-device").accessToken;
        ASSERT_FALSE(token_.empty());
    }
    httplib::Result Get(const std::string& path) { return http_->Get(path, ClientHeaders(token_)); }
    httplib::Result Post(const std::string& path, const std::string& body,
                         const std::string& type = "application/json") {
        return http_->Post(path, body, type, ClientHeaders(token_));
    }
    static inline std::unique_ptr<DevServer> server_;
    std::unique_ptr<Http> http_;
    std::string token_;
};

}  // namespace

TEST_F(GameRoutes, LeaderboardPagesPastTheEndAreEmpty) {
    // Pages count from 0 and hold 100 rows. The 250 seeded entries give 100, 100 and 50 rows for
    // pages 0, 1 and 2, and none from page 3 on. The very long page number must also give an empty
    // page, although multiplying it by 100 no longer fits in 64 bits.
    struct Case {
        std::string query;
        int status;
        size_t rows;
    } cases[] = {
        {"", 200, 100},
        {"?page=1", 200, 100},
        {"?page=2", 200, 50},
        {"?page=3", 200, 0},
        {"?page=999999999999999999", 200, 0},
        {"?page=-1", 400, 0},
        {"?page=x", 400, 0},
        {"?top=3", 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto res = Get("/api/leaderboard/global" + c.query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        // Refused requests carry an error body without the leaderboard members, so the checks
        // below apply to a 200 only.
        if (res->status != 200) continue;
        json body = json::parse(res->body);
        EXPECT_EQ(body["limit"], 100);
        EXPECT_EQ(body["leaderboard"].size(), c.rows);
        // Depends on this user having no score, so this test must run before the one that posts a
        // good score. GoogleTest runs them in the order of definition by default.
        EXPECT_EQ(body["rank"], 0);  // no score yet
    }
}

TEST_F(GameRoutes, BodiesAreCheckedStrictly) {
    // The last case is a valid score on the path of the first three, which shows that those were
    // refused for their contents. It also stores a score for the shared user.
    struct Case {
        const char* what;
        std::string path, body, type;
        int status;
    } cases[] = {
        {"score as text", "/api/leaderboard/update", R"({"score":"5"})", "application/json", 400},
        {"unknown member", "/api/leaderboard/update", R"({"score":5,"x":1})", "application/json", 400},
        {"negative score", "/api/leaderboard/update", R"({"score":-5})", "application/json", 400},
        {"not JSON", "/api/user/set", "{", "application/json", 400},
        {"a name with a bar", "/api/user/set", R"({"name":"a|b"})", "application/json", 400},
        {"an array", "/api/user/set", "[1]", "application/json", 400},
        {"wrong content type", "/api/user/set", "{}", "text/plain", 415},
        {"mail ids not strings", "/api/mail/delete", "[1,2]", "application/json", 400},
        {"update with a missing member", "/api/app/getUpdate",
         R"({"appId":"a","os":1,"version":"1","lang":"en"})", "application/json", 400},
        {"good score", "/api/leaderboard/update", R"({"score":5})", "application/json", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto res = Post(c.path, c.body, c.type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
    }
}

TEST_F(GameRoutes, PrefixRoutesNeedTheirTail) {
    auto bare = Get("/api/mail/read/");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 404);
    // The encoded slash does not split the path: the route still matches, and the tail is decoded
    // to a/b, as the message shows. The 404 here means an unknown mail, not an unknown route.
    auto encoded = Get("/api/mail/read/a%2Fb");
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->status, 404);
    EXPECT_EQ(json::parse(encoded->body)["Message"], "no mail a/b");
    // The path is known but the method is wrong, so the answer is 405 and not 404.
    auto method = Post("/api/mail/read/m1", "");
    ASSERT_TRUE(method);
    EXPECT_EQ(method->status, 405);
}

TEST(GameRoutesGarbage, GarbageAnswersRandomBytesTheSameWayForTheSameSeed) {
    // Runs a whole server for one seed and returns a label per answer. Limiting the faults to
    // /api/time keeps the login free of them, so a token is always available.
    auto bodies = [](uint64_t seed) {
        DevServer server(DevServerOptions().Faults("garbage=0.5").Seed(seed).FaultPaths("/api/time"));
        Http http(server);
        std::string token = http.Login().accessToken;
        std::vector<std::string> out;
        for (int i = 0; i < 12; ++i) {
            auto res = http.Get("/api/time/utctime", ClientHeaders(token));
            // The clock's answer moves on; the garbage must not.
            bool clock =
                res && !res->body.empty() && res->body.find_first_not_of("0123456789") == std::string::npos;
            // A body made only of digits is the real time, which differs between runs, so it is
            // replaced by a fixed word. Other answers keep their status and first 40 bytes, which
            // must repeat exactly for the same seed.
            out.push_back(!res    ? "none"
                          : clock ? "clock"
                                  : std::to_string(res->status) + ":" + res->body.substr(0, 40));
        }
        testing_support::DevServerDb db(server.DbPath());
        // EXPECT is used because a fatal ASSERT returns no value and would not compile in a lambda
        // that returns a vector.
        EXPECT_GT(db.Number("SELECT count(*) FROM requests WHERE fault = 'garbage' AND status = 200"), 0);
        return out;
    };
    std::vector<std::string> a = bodies(3), b = bodies(3);
    EXPECT_EQ(a, b);
    int garbage = 0;
    // Searching backwards from position 0 is a starts-with test, and its true or false result adds
    // 1 or 0.
    for (const std::string& s : a) garbage += s.rfind("200:", 0) == 0;
    EXPECT_GT(garbage, 0);
}

TEST(GameRoutesCommands, RefuseBadArgumentsAndChangeNothing) {
    testing_support::TempDir dir("hexstack-commands");
    std::string db = dir / "d.db";
    auto run = [&](const std::string& args) {
        return testing_support::RunCommand(Binary() + " --db '" + db + "' " + args);
    };
    // The cases run in order on one database file, so the successful add comes before the list
    // command that reads it.
    struct Case {
        std::string args;
        int code;
    } cases[] = {
        {"nothing here", 2},
        {"giftcode add", 2},
        {"giftcode add 'TWO WORDS' gift", 2},
        {"giftcode add OK gift --uses 0", 2},
        {"giftcode add OK gift --expires tomorrow", 2},
        {"giftcode add OK gift --colour red", 2},
        {"mail add u000001 /nonexistent/file.json", 2},
        {"leaderboard seed 0", 2},
        {"season add /nonexistent.json", 2},
        {"giftcode add OK gift --uses 3 --expires 2030-01-01T00:00:00Z", 0},
        {"giftcode list", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = run(c.args);
        EXPECT_EQ(r.code, c.code) << r.output;
    }
    auto list = run("giftcode list");
    EXPECT_NE(list.output.find("OK gift uses left 3"), std::string::npos) << list.output;
    // The first mail is valid and only the second has a bad type, so a command that stored mails
    // one by one would leave a row behind.
    std::string file = dir / "bad-mail.json";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(R"([{"title": "ok", "type": 1}, {"title": "bad", "type": 9}])", f);
    // Closing flushes the buffered text, which must be on disk before the other process reads the
    // file.
    std::fclose(f);
    EXPECT_EQ(run("mail add u000001 '" + file + "'").code, 2);
    testing_support::DevServerDb read(db);
    EXPECT_EQ(read.Number("SELECT count(*) FROM mails"), 0);  // all or nothing
}
