// What the server keeps: every request it received (method, path, query, headers, the raw body, the
// answer's status), never the bearer token; every login with the description as sent.
#include <gtest/gtest.h>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerDb;

// Rows are checked by index further down, so the order of the four requests is part of the test.
// The login comes first because its token and user id are needed by the later steps.
TEST(DevServerStore, StoresEveryRequestWithItsBodyAndOutcome) {
    DevServer server;
    Http http(server);
    std::string loginBody = Pack(GoodLogin());
    auto res = http.Post("/api/auth/sdk/login", loginBody, "application/x-msgpack");
    ASSERT_TRUE(res);
    LoginAnswer login = ReadLoginAnswer(res->body);
    ASSERT_FALSE(login.accessToken.empty());
    // These checks only ask that an answer arrived, whatever its status, so the deliberate 401 two
    // requests later passes as well.
    ASSERT_TRUE(http.Get("/api/config?appId=hexstack-app&deviceId=device-1&platform=1"));
    ASSERT_TRUE(http.Post("/api/dev/echo", "[1,2,3]", "application/json", ClientHeaders(login.accessToken)));
    ASSERT_TRUE(http.Get("/api/dev/echo"));  // no token: 401

    DevServerDb db(server.DbPath());
    // Sorting by id puts the rows in sending order. Cells come back as optional text: numbers
    // compare as strings such as "200", and an SQL NULL compares as std::nullopt.
    auto rows = db.Rows(
        "SELECT method, path, query, headers, body, user_id, status, error FROM requests ORDER BY id");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]["method"], "POST");
    EXPECT_EQ(rows[0]["path"], "/api/auth/sdk/login");
    // The 13-element array header packs to the single byte 0x9d, which is not valid UTF-8 on its
    // own, so the column has to carry arbitrary bytes unchanged.
    EXPECT_EQ(rows[0]["body"], loginBody);  // the raw MessagePack bytes
    EXPECT_EQ(rows[0]["user_id"], login.userId);
    EXPECT_EQ(rows[0]["status"], "200");
    EXPECT_EQ(rows[0]["error"], std::nullopt);
    auto headers = nlohmann::json::parse(*rows[0]["headers"]);
    EXPECT_EQ(headers["Content-Type"], "application/x-msgpack");
    EXPECT_EQ(headers["PackageName"], kPackage);

    EXPECT_EQ(rows[1]["path"], "/api/config");
    EXPECT_EQ(rows[1]["query"], "appId=hexstack-app&deviceId=device-1&platform=1");
    EXPECT_EQ(rows[1]["body"], "");

    EXPECT_EQ(rows[2]["body"], "[1,2,3]");
    EXPECT_EQ(rows[2]["user_id"], login.userId);
    // The header and its scheme stay in the stored row, so it still shows that a token was sent;
    // just the value is replaced.
    EXPECT_EQ(nlohmann::json::parse(*rows[2]["headers"])["Authorization"], "Bearer [withheld]");

    // A refused request is stored too, with its reason, and has no user because no token tied it
    // to one.
    EXPECT_EQ(rows[3]["status"], "401");
    EXPECT_EQ(rows[3]["error"], "Unauthorized: no bearer token");
    EXPECT_EQ(rows[3]["user_id"], std::nullopt);

    // The token is nowhere in the database: no column of any table holds it.
    for (const char* table : {"requests", "users", "logins"}) {
        // Selecting all columns means one added later to these tables is searched too, while a new
        // table must be added to the list. The search is for a substring, so a token inside the
        // headers' JSON would also be found.
        for (auto& row : db.Rows(std::string("SELECT * FROM ") + table)) {
            for (auto& [column, value] : row)
                if (value) {
                    EXPECT_EQ(value->find(login.accessToken), std::string::npos) << table << "." << column;
                }
        }
    }
    // Control routes are not requests of the game and are not stored.
    ASSERT_TRUE(http.Get("/_dev/health"));
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM requests"), 4);
}

// Both logins use the default device and carry the same values in two formats, so one loop can
// check both rows.
TEST(DevServerStore, KeepsEachLoginWithTheDescriptionAsSent) {
    DevServer server;
    Http http(server);
    ASSERT_FALSE(http.Login().accessToken.empty());
    ASSERT_TRUE(http.Post("/api/auth/login", LoginJson().dump(), "application/json"));
    DevServerDb db(server.DbPath());
    auto logins = db.Rows("SELECT * FROM logins ORDER BY id");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0]["mode"], "msgpack");
    EXPECT_EQ(logins[0]["is_new"], "1");
    EXPECT_EQ(logins[1]["mode"], "json");
    EXPECT_EQ(logins[1]["is_new"], "0");
    for (auto& l : logins) {
        // The same id on both rows shows that the JSON login found the user made by the
        // MessagePack one.
        EXPECT_EQ(l["user_id"], "u000001");
        EXPECT_EQ(l["app_id"], "hexstack-app");
        EXPECT_EQ(l["device_id"], "device-1");
        EXPECT_EQ(l["version"], "0.1.0");
        EXPECT_EQ(l["os"], "1");
        EXPECT_EQ(l["pk_name"], kPackage);
        EXPECT_EQ(l["sdk_version"], "1.2.1.1");
        EXPECT_EQ(l["device_model"], "x86_64 PC");
        EXPECT_EQ(l["os_family"], "Linux");
        EXPECT_EQ(l["processor_count"], "8");
        EXPECT_EQ(l["memory_mb"], "16000");
    }
    // Each login points at its stored request.
    EXPECT_EQ(db.Number("SELECT COUNT(*) FROM logins JOIN requests ON requests.id = logins.request_id "
                        "WHERE requests.path LIKE '/api/auth/%login'"),
              2);
    auto users = db.Rows("SELECT * FROM users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["logins"], "2");
}
