// The in-house ads routes over real HTTP: the settings and source answers set from the command
// line, campaigns by format and weight, the creative files (plain downloads), interaction reports
// stored, and the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "devserver/ServerTalk.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"
#include "support/TempDir.h"

using namespace devserver_test;
using testing_support::DevServer;
using testing_support::DevServerDb;
using testing_support::DevServerOptions;

namespace {

// Tests the ads routes of a running DevServer from outside, by status code and body, and in one
// case by the ad_actions table. Where a token is needed, the tests log in first and pass it
// through ClientHeaders; the creative files are fetched by a bare client. Command-line options
// shape the answers, and every DevServer lives only as long as its test, so the tests do not
// depend on each other. JsonOf gives null for a request without an answer and a discarded value
// for a body that is not JSON, so the parse itself does not throw.
nlohmann::json JsonOf(const httplib::Result& res) {
    return res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
}

}  // namespace

TEST(DevServerAds, SettingsAndSourcesFollowTheCommandLine) {
    DevServer server(DevServerOptions().Args(
        {"--ads-config", "fileLimitCount=5,enableFirstRequestAds=0", "--ad-source", "all=1,4=0,5=0"}));
    ASSERT_TRUE(server.Running()) << server.Log();
    Http http(server);
    std::string token = http.Login().accessToken;
    auto res = http.Get("/api/ads/config", ClientHeaders(token));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    // The 0 from the command line comes back as a JSON boolean, while the limit stays a number.
    EXPECT_EQ(JsonOf(res), nlohmann::json({{"fileLimitCount", 5}, {"enableFirstRequestAds", false}}));
    // all=1 sets every format and the single entries override it: 4 and 5 answer 0, while 6 and 1
    // keep 1.
    for (auto [type, source] : std::map<int, std::string>{{4, "0"}, {5, "0"}, {6, "1"}, {1, "1"}}) {
        res = http.Get("/api/ads/getAdSource?type=" + std::to_string(type), ClientHeaders(token));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, source) << "type " << type;
    }
    // Without a token, with a format that is none, or a wrong query: refused.
    EXPECT_EQ(http.Get("/api/ads/config")->status, 401);
    EXPECT_EQ(http.Get("/api/ads/getAdSource?type=9", ClientHeaders(token))->status, 400);
    EXPECT_EQ(http.Get("/api/ads/getAdSource?type=x", ClientHeaders(token))->status, 400);
    EXPECT_EQ(http.Get("/api/ads/load", ClientHeaders(token))->status, 400);
}

TEST(DevServerAds, BadAdsOptionsStopTheServerAtStart) {
    // One fault per set: a source of 2, a format of 8, a negative limit, an unknown setting and a
    // file that does not exist.
    for (std::vector<std::string> args : {std::vector<std::string>{"--ad-source", "4=2"},
                                          {"--ad-source", "8=0"},
                                          {"--ads-config", "fileLimitCount=-1"},
                                          {"--ads-config", "colour=1"},
                                          {"--ads-campaigns", "/nonexistent/campaigns.json"}}) {
        // The program is run directly because its exit code is the thing under test. Had it
        // accepted the options, it would keep serving and std::system would not return.
        std::string command = std::string(HEXSTACK_DEVSERVER_BINARY) + " --db /tmp/unused.db";
        // The quotes keep each argument whole in the shell; an argument that contains a single
        // quote itself would break the command.
        for (const std::string& a : args) command += " '" + a + "'";
        command += " > /dev/null 2>&1";
        // std::system returns a wait status, from which the exit code has to be taken. Expecting
        // exactly 2 also tells a refusal from the shell's 127 for a program it cannot find.
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << command;
    }
}

TEST(DevServerAds, LoadAnswersACampaignWithTheAskedFormatsCreativesByWeight) {
    DevServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    Http http(server);
    std::string token = http.Login().accessToken;
    std::map<std::string, int> picked;
    // With weights 3 to 1, about 60 and 20 of the 80 draws are expected. The lighter campaign
    // stays away altogether with a chance of 0.75^80, about one in ten billion, so the check below
    // is steady.
    for (int i = 0; i < 80; ++i) {
        auto res = http.Get("/api/ads/load?type=4", ClientHeaders(token));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        auto campaign = JsonOf(res);
        ASSERT_EQ(campaign["ads"].size(), 1u) << campaign.dump();
        const auto& item = campaign["ads"][0];
        EXPECT_EQ(item["type"], 4);
        EXPECT_EQ(item["url"], server.BaseUrl() + "/ads/file?name=full-portrait.png");
        EXPECT_EQ(item["name"], "full-portrait.png");
        ++picked[campaign["id"].get<std::string>()];
    }
    // Weights 3 and 1: both come, the heavier one clearly more often.
    EXPECT_GT(picked["cp-hexstack-tiles"], picked["cp-hexstack-rooms"]);
    EXPECT_GT(picked["cp-hexstack-rooms"], 0);
    auto any = JsonOf(http.Get("/api/ads/request", ClientHeaders(token)));
    // Without a format the campaign comes unfiltered, with seven ads instead of one.
    EXPECT_EQ(any["ads"].size(), 7u);
}

TEST(DevServerAds, CampaignsFromAFileReplaceTheDefaultOnes) {
    // Declared before the server, so it is destroyed after it and the path stays valid while the
    // server runs.
    testing_support::TempDir dir("hexstack-ads");
    std::string path = (dir / "campaigns.json");
    // Each campaign serves one rule: "only" has an extra ad of type 9 that a request for type 1
    // leaves out, "never" offers type 1 with weight 0, and "whole" is answered with all its ads
    // once one matches. The unnamed stream closes at the end of the statement, so the file is
    // complete before the server reads it.
    std::ofstream(path) << R"([{"id": "only", "weight": 1, "ads": [
        {"type": 1, "url": "{base}/ads/file?name=icon.png", "name": "../../icon.png", "installLink": "file:///etc"},
        {"type": 9, "url": "{base}/x", "name": "x", "installLink": ""}]},
        {"id": "never", "weight": 0, "ads": [{"type": 1, "url": "u", "name": "n", "installLink": ""}]},
        {"id": "whole", "whole": true, "ads": [{"type": 3, "url": "u", "name": "n", "installLink": ""},
                                               {"type": 9, "url": "v", "name": "m", "installLink": ""}]}])";
    DevServer server(DevServerOptions().Args({"--ads-campaigns", path}));
    ASSERT_TRUE(server.Running()) << server.Log();
    Http http(server);
    std::string token = http.Login().accessToken;
    // The choice is drawn by weight, so one answer could be right by luck; ten make it likely that
    // a weight of 0 wrongly taking part would show.
    for (int i = 0; i < 10; ++i) {
        auto campaign = JsonOf(http.Get("/api/ads/load?type=1", ClientHeaders(token)));
        EXPECT_EQ(campaign["id"], "only");
        ASSERT_EQ(campaign["ads"].size(), 1u);
        EXPECT_EQ(campaign["ads"][0]["name"], "../../icon.png");  // served as given: the client judges it
        // The {base} mark in the file is replaced by the server's own address.
        EXPECT_EQ(campaign["ads"][0]["url"], server.BaseUrl() + "/ads/file?name=icon.png");
    }
    // Only one ad has type 3, but "whole" brings its type 9 ad along. It also shows that a
    // campaign without a weight entry can be picked.
    EXPECT_EQ(JsonOf(http.Get("/api/ads/load?type=3", ClientHeaders(token)))["ads"].size(), 2u);
    // Format 6 is a known one, but no campaign here carries it, so the answer is 404 and not 400.
    EXPECT_EQ(http.Get("/api/ads/load?type=6", ClientHeaders(token))->status, 404);
}

TEST(DevServerAds, ServesTheCreativesAsPlainDownloads) {
    DevServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    httplib::Client plain("127.0.0.1", server.Port());
    struct Case {
        std::string name, type, magic;
    };
    for (const Case& c :
         {Case{"icon.png", "image/png", "\x89PNG"}, Case{"full-landscape.png", "image/png", "\x89PNG"},
          Case{"video-portrait.mp4", "video/mp4", ""}}) {
        auto res = plain.Get("/ads/file?name=" + c.name);  // no PackageName, no token
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << c.name << " " << res->body;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(res->body.substr(0, c.magic.size()), c.magic);
        // The size rules out a short message sent with the right content type.
        EXPECT_GT(res->body.size(), 1000u);
    }
    // %2F decodes to a slash, so the name would lead out of the folder. Such names and those with
    // a leading dot get 400; a well-formed name without a file gets 404.
    EXPECT_EQ(plain.Get("/ads/file?name=..%2Fdevserver.db")->status, 400);
    EXPECT_EQ(plain.Get("/ads/file?name=.hidden")->status, 400);
    EXPECT_EQ(plain.Get("/ads/file?name=missing.png")->status, 404);
    auto blob = plain.Get("/ads/blob?bytes=300000");
    ASSERT_TRUE(blob);
    // The body has exactly the number of bytes asked for.
    EXPECT_EQ(blob->body.size(), 300000u);
    EXPECT_EQ(blob->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(plain.Get("/ads/blob?bytes=-1")->status, 400);
}

TEST(DevServerAds, InteractionReportsAreStoredWithTheirUser) {
    DevServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    Http http(server);
    LoginAnswer login = http.Login();
    auto res = http.Post("/api/ads/interact", R"({"campId":"cp-hexstack-tiles","act":1,"type":4})",
                         "application/json", ClientHeaders(login.accessToken));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    // One fault per body: act 3, type 0, a campId that is a number, an unknown member, and an
    // array instead of an object.
    for (const char* bad :
         {R"({"campId":"c","act":3,"type":4})", R"({"campId":"c","act":1,"type":0})",
          R"({"campId":1,"act":1,"type":4})", R"({"campId":"c","act":1,"type":4,"x":1})", "[]"}) {
        res = http.Post("/api/ads/interact", bad, "application/json", ClientHeaders(login.accessToken));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << bad;
    }
    DevServerDb db(server.DbPath());
    auto rows = db.Rows("SELECT user_id, camp_id, act, type FROM ad_actions");
    // Six reports were sent but one row exists, so the five refused ones left nothing behind.
    ASSERT_EQ(rows.size(), 1u);
    // The report names no user; the server takes it from the login token.
    EXPECT_EQ(*rows[0]["user_id"], login.userId);
    EXPECT_EQ(*rows[0]["camp_id"], "cp-hexstack-tiles");
    EXPECT_EQ(*rows[0]["act"], "1");
    EXPECT_EQ(*rows[0]["type"], "4");
}
