// The configuration and login routes over real HTTP: the happy paths of both encodings, and every
// kind of body the server must refuse with 400 (or 415) and an error body.
#include <gtest/gtest.h>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerDb;
using testing_support::DevServerOptions;

namespace {

// Sends well-formed and damaged requests to the configuration and login routes and checks the
// status, the message and what was stored. The refusal tests take a good request, change one thing
// and pass the result to this helper, which requires a JSON error body whose StatusCode repeats
// the HTTP status and whose Message contains a given phrase. Parsing runs without exceptions, so a
// body that is not JSON fails the object check and is printed. The acceptance tests read the login
// answer field by field and compare its clock with the local one.
void ExpectErrorBody(const httplib::Result& res, int status, const std::string& messagePart) {
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    auto body = nlohmann::json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << res->body;
    EXPECT_EQ(body.value("StatusCode", 0), status);
    EXPECT_NE(body.value("Message", "").find(messagePart), std::string::npos) << body.dump();
}

}  // namespace

TEST(DevServerConfig, AnswersTheConfigurationWithEveryRolePointingHere) {
    DevServer server;
    ASSERT_TRUE(server.Running());
    Http http(server);
    auto res = http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    auto config = nlohmann::json::parse(res->body);
    EXPECT_EQ(config["environment"], 0);
    EXPECT_EQ(config["data"], "");
    EXPECT_EQ(config["enableLogError"], false);
    EXPECT_TRUE(config["eventTypes"].is_object());
    // A role missing from the map would compare as null and fail, so this also checks that all
    // seven roles are present.
    for (const char* role : {"sso", "pliqProd", "pliqDev", "game", "ads", "pliqAnalytic", "pliqSessionTime"})
        EXPECT_EQ(config["domains"][role], server.BaseUrl()) << role;
    // A platform that cannot name its device still gets its configuration.
    res = http.Get("/api/config?appId=hexstack-app&deviceId=&platform=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(DevServerConfig, AConfigFileReplacesMembersOfTheAnswer) {
    testing_support::TempDir dir;
    // The data member is a string that itself contains JSON, hence the escaped quotes. {base} is a
    // placeholder the server fills with its own address, which the test cannot know before the
    // server runs.
    testing_support::WriteFile(dir / "config.json",
                               R"({"data": "{\"AdsConfig\": 1}", "environment": 1,
                                   "domains": {"game": "{base}/game", "pliqProd": "http://127.0.0.1:1"}})");
    DevServer server(DevServerOptions().Args({"--config", dir / "config.json"}));
    ASSERT_TRUE(server.Running());
    Http http(server);
    auto res = http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1");
    ASSERT_TRUE(res);
    auto config = nlohmann::json::parse(res->body);
    EXPECT_EQ(config["environment"], 1);
    EXPECT_EQ(config["data"], "{\"AdsConfig\": 1}");
    // The file does not mention this member, so it keeps its default: the file is merged member by
    // member at the top level.
    EXPECT_EQ(config["enableLogError"], false);
    // The map is replaced whole: a test can hand out one without "sso".
    EXPECT_EQ(config["domains"].size(), 2u);
    EXPECT_EQ(config["domains"]["game"], server.BaseUrl() + "/game");
    EXPECT_EQ(config["domains"]["pliqProd"], "http://127.0.0.1:1");
}

TEST(DevServerConfig, RefusesABadRequest) {
    DevServer server;
    Http http(server);
    // An empty contentType stands for a request without that header. The two 415 cases use a valid
    // query, so only the header can be the cause, and they show that the type is checked even on a
    // GET.
    struct Case {
        const char* name;
        std::string target;
        std::string contentType;
        int status;
        const char* message;
    } cases[] = {
        {"no app id", "/api/config?appId=&deviceId=d&platform=1", "application/json", 400, "missing app id"},
        {"app id left out", "/api/config?deviceId=d&platform=1", "application/json", 400, "appId"},
        {"platform not a code", "/api/config?appId=a&deviceId=d&platform=9", "application/json", 400,
         "platform"},
        {"platform not a number", "/api/config?appId=a&deviceId=d&platform=x", "application/json", 400,
         "platform"},
        {"unknown parameter", "/api/config?appId=a&deviceId=d&platform=1&x=1", "application/json", 400,
         "\"x\""},
        {"parameter twice", "/api/config?appId=a&appId=b&deviceId=d&platform=1", "application/json", 400,
         "2 times"},
        {"no content type", "/api/config?appId=a&deviceId=d&platform=1", "", 415, "Content-Type"},
        {"other content type", "/api/config?appId=a&deviceId=d&platform=1", "text/plain", 415,
         "Content-Type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectErrorBody(http.Get(c.target, ClientHeaders(), c.contentType), c.status, c.message);
    }
    // Passing an empty header list removes the usual client headers, and the refusal must name the
    // one that is required.
    ExpectErrorBody(http.Get("/api/config?appId=a&deviceId=d&platform=1", {}), 400, "PackageName");
}

TEST(DevServerLogin, MessagePackLoginIssuesATokenWithTheServerTime) {
    // The offset is in seconds and makes the server's clock differ from the local one, so a login
    // answer that ignored the offset would be caught.
    DevServer server(DevServerOptions().ClockOffset(3600));
    Http http(server);
    auto res = http.Post("/api/auth/sdk/login", Pack(GoodLogin()), "application/x-msgpack");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/x-msgpack");
    LoginAnswer a = ReadLoginAnswer(res->body);
    EXPECT_EQ(a.elements, 9u);
    EXPECT_EQ(a.accessToken.size(), 64u);
    EXPECT_EQ(a.accessToken.find(' '), std::string::npos);
    // The server's clock runs an hour ahead: its time is an hour (within a few seconds) past ours.
    double ahead = static_cast<double>(a.utcTime - NowTicks()) / 1e7;
    EXPECT_NEAR(ahead, 3600, 5);
    EXPECT_EQ(a.userId, "u000001");
    EXPECT_TRUE(a.isNew);
    EXPECT_TRUE(a.allowTracking);
    EXPECT_FALSE(a.isTest);
    EXPECT_EQ(a.logBatchSize, 10);
    EXPECT_EQ(a.delayTimeSendScore, 20);
    EXPECT_EQ(a.delaySendTimePlay, 0);

    // The same device again is the same user, no longer new, with a fresh token; another device is
    // another user.
    LoginAnswer again = http.Login();
    EXPECT_EQ(again.userId, "u000001");
    EXPECT_FALSE(again.isNew);
    EXPECT_NE(again.accessToken, a.accessToken);
    LoginAnswer other = http.Login("device-2");
    EXPECT_EQ(other.userId, "u000002");
    EXPECT_TRUE(other.isNew);

    // Nil strings are absent strings.
    auto withNils = GoodLogin("device-3");
    // Only elements 6 to 10 may be nil. The app id at 0 and the version at 2 are refused as nil in
    // the test of bad bodies.
    for (int k : {6, 7, 8, 9, 10}) withNils[k] = Nil{};
    res = http.Post("/api/auth/sdk/login", Pack(withNils), "application/x-msgpack");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
}

TEST(DevServerLogin, JsonLoginAnswersJson) {
    // The option replaces single members of the answer: 1 and 0 become true and false for the
    // flags, while delayTimeSendScore is not named and keeps its default of 20.
    DevServer server(DevServerOptions().Args({"--login-answer", "logBatchSize=25,isTest=1,allowTracking=0"}));
    Http http(server);
    auto res = http.Post("/api/auth/login", LoginJson().dump(), "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    auto a = nlohmann::json::parse(res->body);
    EXPECT_EQ(a["accessToken"].get<std::string>().size(), 64u);
    // This server has no clock offset, so the difference should be close to zero.
    EXPECT_NEAR(static_cast<double>(a["utcTime"].get<int64_t>() - NowTicks()) / 1e7, 0, 5);
    EXPECT_EQ(a["userId"], "u000001");
    EXPECT_EQ(a["logBatchSize"], 25);
    EXPECT_EQ(a["delayTimeSendScore"], 20);
    EXPECT_EQ(a["isTest"], true);
    EXPECT_EQ(a["isNew"], true);
    EXPECT_EQ(a["allowTracking"], false);
    // A token from the JSON login opens the routes that need one.
    res = http.Get("/api/dev/echo", ClientHeaders(a["accessToken"]));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(DevServerLogin, RefusesABadMessagePackBody) {
    DevServer server;
    Http http(server);
    // Packs a good record with a single element swapped, so a refusal can be traced to that
    // element. The values in the cases are written with explicit types, such as int64_t{7},
    // because the type decides how the element is packed.
    auto with = [](int key, Element value) {
        auto e = GoodLogin();
        e[static_cast<size_t>(key)] = std::move(value);
        return Pack(e);
    };
    // A good record has 13 elements, so these two have 12 and 14 and test both sides of the exact
    // length.
    auto shorter = GoodLogin();
    shorter.pop_back();
    auto longer = GoodLogin();
    longer.push_back(longer[0]);
    std::string good = Pack(GoodLogin());
    // 11 as a uint8 (0xcc 0x0b) instead of the one-byte positive fixint.
    std::string wideInt = Pack(GoodLogin());
    // Three bytes are removed because the last element, 16000, takes a marker and two bytes. The
    // two bytes added afterwards put 11 in its place, so the record still has 13 elements and only
    // the encoding of the last one is too wide.
    wideInt.pop_back();
    wideInt.pop_back();
    wideInt.pop_back();  // 16000 is 0xcd 0x3e 0x80
    wideInt += std::string("\xcc\x0b", 2);
    // The map case is {"a": 1}, split into two literals so that the letter a does not join the hex
    // escape. Byte strings carry an explicit length, so their size does not depend on a
    // terminator. The byte 0xc1 is never used by MessagePack, which makes it invalid at the first
    // position. The memory value of 1 << 40 fits a 64-bit integer but not a 32-bit one.
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* message;
    } cases[] = {
        {"empty body", "", 400, "empty"},
        {"not MessagePack", std::string("\xc1", 1), 400, "not valid MessagePack"},
        {"a map",
         std::string("\x81\xa1"
                     "a\x01",
                     4),
         400, "array of 13 elements, not a map"},
        {"12 elements", Pack(shorter), 400, "not 12"},
        {"14 elements", Pack(longer), 400, "not 14"},
        {"bytes after the record", good + std::string("\xc0", 1), 400, "1 bytes follow"},
        {"a wider integer than needed", wideInt, 400, "shortest"},
        {"app id nil", with(0, Nil{}), 400, "missing app id"},
        {"app id empty", with(0, std::string()), 400, "missing app id"},
        {"app id with blanks", with(0, std::string(" app ")), 400, "blanks"},
        {"app id a number", with(0, int64_t{7}), 400,
         "LoginInfo[0] appId must be a string or nil, not an integer"},
        {"device id empty", with(1, std::string()), 400, "missing device id"},
        {"version nil", with(2, Nil{}), 400, "missing version"},
        {"os a string", with(3, std::string("1")), 400, "LoginInfo[3] os must be an integer, not a string"},
        {"os out of the codes", with(3, int64_t{4}), 400, "not 1, 2 or 3"},
        {"os a float", with(3, 1.5), 400, "os must be an integer, not a float"},
        {"device name a boolean", with(6, true), 400,
         "LoginInfo[6] deviceName must be a string or nil, not a boolean"},
        {"processor count negative", with(11, int64_t{-1}), 400, "processorCount is -1"},
        {"memory past 32 bits", with(12, int64_t{1} << 40), 400, "systemMemorySize"},
        {"not UTF-8", with(7, std::string("\xff\xfe", 2)), 400, "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectErrorBody(http.Post("/api/auth/sdk/login", c.body, "application/x-msgpack"), c.status,
                        c.message);
    }
    // The body is good in this call and the two after it; only the headers are wrong.
    ExpectErrorBody(http.Post("/api/auth/sdk/login", good, "application/json"), 415, "application/x-msgpack");
    ExpectErrorBody(http.Post("/api/auth/sdk/login", good, "application/x-msgpack", {}), 400, "PackageName");
    // The package name is sent twice, in the header and as element 4 of the body, and the two must
    // agree.
    ExpectErrorBody(
        http.Post("/api/auth/sdk/login", good, "application/x-msgpack", {{"PackageName", "other"}}), 400,
        "differs from LoginInfo[4] pkName");
    // Nothing refused made a user.
    DevServerDb db(server.DbPath());
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM users"), 0);
    // The 20 cases above all give 400, and so do the two requests with a missing or different
    // PackageName, which makes 22. The request with the wrong content type got 415 and is not
    // counted.
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM requests WHERE status = 400"), 22);
}

TEST(DevServerLogin, RefusesABadJsonBody) {
    DevServer server;
    Http http(server);
    // Assigning through j[member] replaces an existing member or adds a new one, so the same
    // helper also builds the case with an unknown member.
    auto with = [](const char* member, nlohmann::json value) {
        auto j = LoginJson();
        j[member] = std::move(value);
        return j.dump();
    };
    auto without = [](const char* member) {
        auto j = LoginJson();
        j.erase(member);
        return j.dump();
    };
    // A missing, an empty and a null app id are three different refusals, each with its own
    // message. The float and the boolean for os show that neither is converted to an integer.
    struct Case {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"not JSON", "{\"appId\":", "not valid JSON"},
        {"an array", "[1,2]", "JSON object"},
        {"app id missing", without("appId"), "appId is missing"},
        {"app id empty", with("appId", ""), "missing app id"},
        {"app id null", with("appId", nullptr), "appId must be a string, not null"},
        {"os a float", with("os", 1.5), "os must be an integer, not number"},
        {"os a boolean", with("os", true), "os must be an integer, not boolean"},
        {"memory negative", with("systemMemorySize", -5), "systemMemorySize is -5"},
        {"an unknown member", with("token", "x"), "unknown member \"token\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectErrorBody(http.Post("/api/auth/login", c.body, "application/json"), 400, c.message);
    }
}

TEST(DevServerLogin, AcceptsOnlyTheAppIdsItWasGiven) {
    // The option takes a comma-separated list. The helper's usual login must still pass, which
    // shows that the list does not refuse everything.
    DevServer server(DevServerOptions().Args({"--app-id", "hexstack-app,other-app"}));
    Http http(server);
    EXPECT_FALSE(http.Login().accessToken.empty());
    auto e = GoodLogin();
    // Element 0 of the record is the app id; the rest stays valid, so the refusal concerns the id
    // alone.
    e[0] = std::string("stranger");
    ExpectErrorBody(http.Post("/api/auth/sdk/login", Pack(e), "application/x-msgpack"), 400,
                    "unknown app id");
    // The same list also applies to the configuration route, where the id comes from the query.
    ExpectErrorBody(http.Get("/api/config?appId=stranger&deviceId=d&platform=1"), 400, "unknown app id");
}

TEST(DevServerRoutes, UnknownPathsAndMethodsAreRefused) {
    DevServer server;
    Http http(server);
    // An unknown path gives 404, while a known path asked with the wrong method gives 405: the
    // login route below exists, but only POST is used with it.
    ExpectErrorBody(http.Get("/api/nothing-here"), 404, "no such endpoint");
    ExpectErrorBody(http.Get("/api/auth/sdk/login"), 405, "GET is not allowed");
}
