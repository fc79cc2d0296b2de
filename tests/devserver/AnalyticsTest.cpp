// The server's analytics routes: event batches in both encodings read strictly and stored one row
// per event, repeats dropped by their eventId, session times, and the stats command.
#include <gtest/gtest.h>

#include <msgpack.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"
#include "support/RunCommand.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerDb;

namespace {

// Runs a separate server for each test, logs in to get a token, sends requests over HTTP and then
// opens the server's database file to see what was stored. PackBatch turns readable event lists
// into MessagePack bytes, while PostMsgPack and PostJson send a body with the content type its
// route expects. The checks therefore look at two sides: the status and counts in the answer, and
// the rows left in the tables. Login has to come first, because the token it returns goes into the
// headers of the posts.
constexpr const char* kMsgPack = "/api/analytic/log/event/batch";
constexpr const char* kJson = "/api/analytic/log/eventbatch";
constexpr const char* kSession = "/api/analytic/log/sessiontime";

using Params = std::vector<std::pair<std::string, std::string>>;
struct Ev {
    std::string name;
    Params params;
};

// An event becomes [name, [[n, v], ...]]. Parameters are written as an array of pairs and not as a
// map, so their order and repeated names reach the server. The packer picks the shortest header
// for a size, so PackBatch({}) is the single byte 0x90.
std::string PackBatch(const std::vector<Ev>& events) {
    msgpack::sbuffer out;
    msgpack::packer<msgpack::sbuffer> pk(out);
    pk.pack_array(static_cast<uint32_t>(events.size()));
    for (const Ev& e : events) {
        pk.pack_array(2);
        pk.pack(e.name);
        pk.pack_array(static_cast<uint32_t>(e.params.size()));
        for (const auto& [n, v] : e.params) {
            pk.pack_array(2);
            pk.pack(n);
            pk.pack(v);
        }
    }
    // The size is passed because packed data may hold zero bytes, which would end a C string
    // early.
    return std::string(out.data(), out.size());
}

// GoogleTest builds a new fixture object for each test, so the tables start empty and the first
// login gets the first user id. The member order matters: http is built from server, so server
// must be declared before it.
class AnalyticsRoutes : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start shows up here with its log and not as a string of failed requests.
        ASSERT_TRUE(server.Running()) << server.Log();
        token = http.Login().accessToken;
        ASSERT_FALSE(token.empty());
    }
    httplib::Result PostMsgPack(const std::string& body) {
        return http.Post(kMsgPack, body, "application/x-msgpack", ClientHeaders(token));
    }
    httplib::Result PostJson(const std::string& body) {
        return http.Post(kJson, body, "application/json", ClientHeaders(token));
    }
    long long Count(const std::string& sql) { return DevServerDb(server.DbPath()).Number(sql); }

    DevServer server;
    Http http{server};
    std::string token;
};

}  // namespace

TEST_F(AnalyticsRoutes, EachEventIsOneRowWithItsParametersInOrderAndTheBatchBody) {
    std::string body =
        PackBatch({{"level_log", {{"utcTime", "1"}, {"currentLevel", "3"}, {"eventId", "a-1"}}},
                   {"funnel_log", {{"x", "1"}, {"x", "2"}}}});
    auto res = PostMsgPack(body);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    // The parentheses around the json value are needed: the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(nlohmann::json::parse(res->body), (nlohmann::json{{"accepted", 2}, {"duplicates", 0}}));
    auto json = PostJson(R"([{"eventName":"ads_log","parameters":{"adType":"2","actionType":"3"}}])");
    ASSERT_EQ(json->status, 200) << json->body;

    DevServerDb db(server.DbPath());
    // Ordering by id gives the order of storage: rows 0 and 1 come from the MessagePack batch, row
    // 2 from the JSON post after it.
    auto rows = db.Rows(
        "SELECT name, params, event_id, user_id, batch_body, mode FROM analytics_event_rows ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["name"], "level_log");
    EXPECT_EQ(nlohmann::json::parse(*rows[0]["params"]),
              nlohmann::json::parse(R"([["utcTime","1"],["currentLevel","3"],["eventId","a-1"]])"));
    EXPECT_EQ(rows[0]["event_id"], "a-1");
    EXPECT_EQ(rows[0]["user_id"], "u000001");
    // The stored body is compared byte for byte with what was sent, not with a decoded and
    // repacked form.
    EXPECT_EQ(rows[0]["batch_body"], body);
    EXPECT_EQ(nlohmann::json::parse(*rows[1]["params"]), nlohmann::json::parse(R"([["x","1"],["x","2"]])"))
        << "repeated names are kept in MessagePack";
    // The second event carries no eventId, so its column is null and the optional is empty.
    EXPECT_FALSE(rows[1]["event_id"]);
    EXPECT_EQ(rows[2]["mode"], "json");
    EXPECT_EQ(nlohmann::json::parse(*rows[2]["params"]),
              nlohmann::json::parse(R"([["adType","2"],["actionType","3"]])"));
}

TEST_F(AnalyticsRoutes, ARepeatedEventIdIsStoredOnce) {
    std::string first = PackBatch({{"a", {{"eventId", "r-1"}}}, {"a", {{"eventId", "r-2"}}}});
    ASSERT_EQ(PostMsgPack(first)->status, 200);
    // r-2 is already stored, the first r-3 is new and the second r-3 repeats one from its own
    // batch, which gives 1 accepted and 2 duplicates. With r-1 and r-2 from before, the table then
    // holds 3 rows.
    auto again = PostMsgPack(
        PackBatch({{"a", {{"eventId", "r-2"}}}, {"a", {{"eventId", "r-3"}}}, {"a", {{"eventId", "r-3"}}}}));
    ASSERT_EQ(again->status, 200);
    EXPECT_EQ(nlohmann::json::parse(again->body), (nlohmann::json{{"accepted", 1}, {"duplicates", 2}}));
    EXPECT_EQ(Count("SELECT count(*) FROM analytics_events"), 3);
    // Another user may use the same id.
    std::string other = http.Login("device-2").accessToken;
    auto res = http.Post(kMsgPack, PackBatch({{"a", {{"eventId", "r-1"}}}}), "application/x-msgpack",
                         ClientHeaders(other));
    EXPECT_EQ(nlohmann::json::parse(res->body)["accepted"], 1);
}

TEST_F(AnalyticsRoutes, MalformedBatchesAreRefusedWhole) {
    // Gives the callback a raw packer, so a case can build shapes that PackBatch cannot express,
    // such as an event with one element or a number as a value.
    auto packed = [](auto build) {
        msgpack::sbuffer out;
        msgpack::packer<msgpack::sbuffer> pk(out);
        build(pk);
        return std::string(out.data(), out.size());
    };
    using Pk = msgpack::packer<msgpack::sbuffer>;
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    // In the long form, 0xdc 0x00 0x01 is a 16-bit array header for one element where 0x91 would
    // do. Its length of 7 is given because of the zero byte, and the literal is split so that the
    // letter a is not read as part of the hex escape before it.
    std::vector<Case> cases = {
        {"empty body", "", "the body is empty"},
        {"empty batch", PackBatch({}), "the batch is empty"},
        {"not an array", packed([](Pk& pk) { pk.pack(std::string("x")); }), "must be a MessagePack array"},
        {"an event of one element", packed([](Pk& pk) {
             pk.pack_array(1);
             pk.pack_array(1);
             pk.pack(std::string("a"));
         }),
         "must be an array [eventName, parameters]"},
        {"a number as value", packed([](Pk& pk) {
             // Builds [["a", [["n", 5]]]], which has the right shape everywhere except for the
             // integer in place of a string value.
             pk.pack_array(1);
             pk.pack_array(2);
             pk.pack(std::string("a"));
             pk.pack_array(1);
             pk.pack_array(2);
             pk.pack(std::string("n"));
             pk.pack(5);
         }),
         "value must be a string"},
        {"a blank name", PackBatch({{"  ", {}}}), "the event name is empty"},
        {"a nameless parameter", PackBatch({{"a", {{"", "1"}}}}), "the name is empty"},
        {"bytes after the array", PackBatch({{"a", {}}}) + "x", "bytes follow the array"},
        {"not UTF-8", PackBatch({{"a\xff", {}}}), "not UTF-8"},
        {"a long form",
         std::string("\xdc\x00\x01\x92\xa1"
                     "a\x90",
                     7),
         "shortest MessagePack"},
        {"an empty eventId", PackBatch({{"a", {{"eventId", ""}}}}), "eventId must have 1 to 64"},
    };
    for (const Case& c : cases) {
        auto res = PostMsgPack(c.body);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, 400) << c.what;
        EXPECT_NE(res->body.find(c.message), std::string::npos) << c.what << ": " << res->body;
    }
    // Only the status is checked for JSON. The list covers an empty batch, wrong outer and inner
    // types, missing parameters, a number as value, an extra member and text that breaks off.
    for (const char* json :
         {"[]", "{}", "[1]", R"([{"eventName":"a"}])", R"([{"eventName":"a","parameters":[]}])",
          R"([{"eventName":"a","parameters":{"n":1}}])", R"([{"eventName":"a","parameters":{},"extra":1}])",
          "[{"}) {
        auto res = PostJson(json);
        EXPECT_EQ(res->status, 400) << json;
    }
    // Both tables must be empty, so a refused batch leaves neither its events nor a record of the
    // batch itself.
    EXPECT_EQ(Count("SELECT count(*) FROM analytics_events"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM analytics_batches"), 0);
    // The body is good in this call and the next, so 415 can only come from the content type and
    // 401 only from the missing token.
    EXPECT_EQ(http.Post(kMsgPack, PackBatch({{"a", {}}}), "application/json", ClientHeaders(token))->status,
              415);
    EXPECT_EQ(http.Post(kMsgPack, PackBatch({{"a", {}}}), "application/x-msgpack", ClientHeaders())->status,
              401);
}

TEST_F(AnalyticsRoutes, SessionTimesAreStoredAndTheirQueryIsChecked) {
    auto ok = http.Get(std::string(kSession) + "?duration=42&isFirstSessionTime=True", ClientHeaders(token));
    ASSERT_EQ(ok->status, 200) << ok->body;
    // The flag is case-sensitive: True passes above while true is refused here. Zero or
    // non-numeric durations, a missing flag and an unknown parameter are refused as well.
    for (const char* bad :
         {"?duration=0&isFirstSessionTime=True", "?duration=x&isFirstSessionTime=False",
          "?duration=5&isFirstSessionTime=true", "?duration=5", "?duration=5&isFirstSessionTime=True&z=1"}) {
        auto res = http.Get(std::string(kSession) + bad, ClientHeaders(token));
        EXPECT_EQ(res->status, 400) << bad;
    }
    // The query itself is valid, so this refusal is about the token.
    EXPECT_EQ(http.Get(std::string(kSession) + "?duration=5&isFirstSessionTime=False")->status, 401);
    auto rows = DevServerDb(server.DbPath()).Rows("SELECT duration, is_first, user_id FROM session_times");
    // The single row is the 42-second session; none of the refused requests left one.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["duration"], "42");
    EXPECT_EQ(rows[0]["is_first"], "1");
}

TEST_F(AnalyticsRoutes, TheStatsCommandCountsEventsByName) {
    ASSERT_EQ(PostMsgPack(PackBatch({{"level_log", {}}, {"level_log", {}}, {"funnel_log", {}}}))->status,
              200);
    http.Get(std::string(kSession) + "?duration=7&isFirstSessionTime=False", ClientHeaders(token));
    // Starts the binary a second time as a command on the same database file while the server is
    // still up.
    auto out = testing_support::RunCommand(std::string(HEXSTACK_DEVSERVER_BINARY) + " --db " +
                                           server.DbPath() + " stats");
    EXPECT_EQ(out.code, 0) << out.output;
    // One string covers names, counts and line order: two level_log events, then one funnel_log,
    // then the total of 3.
    EXPECT_NE(out.output.find("level_log\t2\nfunnel_log\t1\ntotal\t3\n"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("session times\t1 (7 s)"), std::string::npos) << out.output;
}
