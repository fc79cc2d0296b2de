// The in-house ads API against the real local server (settings, campaigns, the ad-source answer,
// interaction reports) and the store of held creatives (slots by format and orientation, files that
// vanish, the game-derived file names).
#include <gtest/gtest.h>

#include <fstream>

#include "backend/RealServerFixture.h"
#include "backend/ads/PliqAds.h"
#include "backend/ads/PliqAdsStore.h"
#include "engine/input/Input.h"
#include "support/TempDir.h"

using namespace backend;
using testing_support::DevServer;
using testing_support::DevServerOptions;

namespace {

// Each test starts a server with its own options, and LoggedIn connects a client to it. Answers
// are collected through callbacks while the test runs the world forward.
class PliqAdsTest : public testing_support::RealServerFixture {
  protected:
    // A failed assertion here leaves only this helper, and the server's log is printed to show why
    // it did not start or let the client in.
    void LoggedIn(DevServer& server) {
        ASSERT_TRUE(server.Running()) << server.Log();
        InstallHttp(server.BaseUrl());
        MakeClient(server.BaseUrl());
        client->Init();
        ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 5)) << server.Log();
    }
    // Asks once and runs on for half a second after the answer, so a second callback would be
    // counted. Without an answer it returns -1, a value no test expects.
    AdSourceType SourceFor(int type) {
        std::optional<AdSourceType> source;
        int calls = 0;
        PliqAds::GetAdSource(type, [&](AdSourceType s) {
            source = s;
            ++calls;
        });
        StepUntil([&] { return source.has_value(); }, 10);
        Run(0.5);
        EXPECT_EQ(calls, 1);
        return source.value_or(static_cast<AdSourceType>(-1));
    }
};

}  // namespace

TEST_F(PliqAdsTest, AdSourceFollowsTheServersAnswerAndFailsToTheNetwork) {
    DevServer server(DevServerOptions().Args({"--ad-source", "4=0"}));
    LoggedIn(server);
    EXPECT_EQ(SourceFor(4), AdSourceType::InHouse);
    // Type 5 was not given to the server, and its answer then is the network.
    EXPECT_EQ(SourceFor(5), AdSourceType::OutHouse);
    // A server error (504 here) is the network's turn too.
    Control(server, "POST", "/_dev/faults", "504=once");
    EXPECT_EQ(SourceFor(4), AdSourceType::OutHouse);
    // The fault was set for one request only, so the next ask gets the real answer again. A
    // failure is not remembered.
    EXPECT_EQ(SourceFor(4), AdSourceType::InHouse);
}

TEST(PliqAdsParse, OnlyTheNumberZeroIsInHouse) {
    struct Case {
        const char* text;
        AdSourceType source;
    };
    // Blanks around the number are ignored, but the whole text must be a number equal to zero.
    // That lets "-0" pass, while "0x" fails on its trailing letter.
    for (Case c : {Case{"0", AdSourceType::InHouse}, Case{" 0\n", AdSourceType::InHouse},
                   Case{"1", AdSourceType::OutHouse}, Case{"abc", AdSourceType::OutHouse},
                   Case{"", AdSourceType::OutHouse}, Case{"0x", AdSourceType::OutHouse},
                   Case{"7", AdSourceType::OutHouse}, Case{"-0", AdSourceType::InHouse}})
        EXPECT_EQ(PliqAds::ParseAdSource(c.text), c.source) << "'" << c.text << "'";
}

TEST_F(PliqAdsTest, ConfigCampaignsAndReportsTravelToTheServer) {
    DevServer server(DevServerOptions().Args({"--ads-config", "fileLimitCount=7,enableFirstRequestAds=0"}));
    LoggedIn(server);
    std::optional<AdsConfig> config;
    PliqAds::GetConfig([&](const AdsConfig& c) { config = c; });
    ASSERT_TRUE(StepUntil([&] { return config.has_value(); }, 10));
    // Both values differ from the defaults of 60 and true, so they can only have come from the
    // server.
    EXPECT_EQ(config->fileLimitCount, 7);
    EXPECT_FALSE(config->enableFirstRequestAds);

    std::optional<Campaign> campaign;
    PliqAds::LoadAds(
        6,
        [&](std::optional<Campaign> c) {
            // A missing campaign becomes a placeholder without ads. The wait then ends, and the
            // size check below reports the failure.
            campaign = c.value_or(Campaign{"none", {}, ""});
        },
        [&](long long code, const std::string& m) { ADD_FAILURE() << code << " " << m; });
    ASSERT_TRUE(StepUntil([&] { return campaign.has_value(); }, 10));
    ASSERT_EQ(campaign->ads.size(), 1u);
    EXPECT_EQ(campaign->ads[0].type, 6);
    EXPECT_EQ(campaign->ads[0].url, server.BaseUrl() + "/ads/file?name=video-portrait.mp4");

    bool reported = false;
    PliqAds::ActionAds(AdsActionType::Click, 6, campaign->id, [&] { reported = true; });
    ASSERT_TRUE(StepUntil([&] { return reported; }, 10));
    // The report is looked up in the server's table, where a click is stored as act 2. Exactly one
    // row may exist for this campaign.
    EXPECT_EQ(CountRows(server, "SELECT count(*) FROM ad_actions WHERE act = 2 AND type = 6 AND camp_id = ?1",
                        {campaign->id}),
              1);
}

TEST_F(PliqAdsTest, ConfigFallsBackToTheDefaultsOnceWhenTheRequestOrTheHandlerFails) {
    DevServer server(DevServerOptions().Args({"--ads-config", "fileLimitCount=3"}));
    LoggedIn(server);
    Control(server, "POST", "/_dev/faults", "502=once");
    // Every call is collected, so that a second delivery would be noticed and not overwrite the
    // first.
    std::vector<AdsConfig> got;
    PliqAds::GetConfig([&](const AdsConfig& c) { got.push_back(c); });
    StepUntil([&] { return !got.empty(); }, 10);
    Run(0.5);
    ASSERT_EQ(got.size(), 1u);
    // The server was set to 3, so 60 shows that the defaults were used.
    EXPECT_EQ(got[0].fileLimitCount, 60);
    EXPECT_TRUE(got[0].enableFirstRequestAds);

    got.clear();
    PliqAds::GetConfig([&](const AdsConfig& c) {
        got.push_back(c);
        // The handler throws only for the server's value. GetConfig must then call it again with
        // the defaults, so got holds 3 and then 60, and the second call returns normally.
        if (c.fileLimitCount == 3) throw std::runtime_error("cannot use it");
    });
    StepUntil([&] { return got.size() >= 2; }, 10);
    Run(0.5);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].fileLimitCount, 60);
}

// No client is made in this test. None of the callbacks may run, not even the error callback of
// LoadAds.
TEST_F(PliqAdsTest, NothingIsSentWithoutAClient) {
    bool called = false;
    PliqAds::GetConfig([&](const AdsConfig&) { called = true; });
    PliqAds::GetAdSource(4, [&](AdSourceType) { called = true; });
    PliqAds::LoadAds(
        4, [&](std::optional<Campaign>) { called = true; },
        [&](long long, const std::string&) { called = true; });
    Run(0.5);
    EXPECT_FALSE(called);
}

namespace {

// These tests need no server: the store is given items whose files lie in a temporary folder.
class PliqAdsStoreTest : public testing::Test {
  protected:
    // The screen size is global, so it is put back for the tests that follow.
    void TearDown() override { engine::Screen::SetSize(540, 960); }
    // An item whose file exists in the folder.
    AdsItem Held(int type, const std::string& url) {
        AdsItem item{type, url, "creative.png", "https://hexstack.example/" + std::to_string(type)};
        // An item without a local path gets no file, as there is nowhere to write it.
        if (!item.GetAdsPath(dir.path().string()).empty())
            std::ofstream(item.GetAdsPath(dir.path().string())) << "x";
        return item;
    }
    testing_support::TempDir dir{"hexstack-ads-store"};
    PliqAdsStore store;
    Campaign campaign{"cp-1", {}, "com.hexstack.other"};
};

}  // namespace

TEST_F(PliqAdsStoreTest, FullScreenAndVideoGettersFollowTheOrientation) {
    store.UpdateAdsData(campaign, Held(4, "u/portrait"), dir.path().string());
    store.UpdateAdsData(campaign, Held(5, "u/landscape"), dir.path().string());
    store.UpdateAdsData(campaign, Held(6, "u/video-portrait"), dir.path().string());
    engine::Screen::SetSize(540, 960);
    // The orientation decides, not the type asked for: on a portrait screen a request for the
    // landscape ad returns the portrait one.
    ASSERT_TRUE(store.GetAdsData(PliqAdsType::AdFullLandscape));
    EXPECT_EQ(store.GetAdsData(PliqAdsType::AdFullLandscape)->type, PliqAdsType::AdFullPortrait);
    EXPECT_EQ(store.GetVideoAd()->type, PliqAdsType::VideoAdPortrait);
    engine::Screen::SetSize(960, 960);  // a square screen counts as landscape
    EXPECT_EQ(store.GetInterstitialAd()->type, PliqAdsType::AdFullLandscape);
    // The held portrait video does not stand in for the missing landscape one.
    EXPECT_FALSE(store.GetVideoAd());  // no landscape video held
    EXPECT_EQ(store.GetInterstitialAd()->id, "cp-1");
    EXPECT_EQ(store.GetInterstitialAd()->urlRedirect, "https://hexstack.example/5");
}

TEST_F(PliqAdsStoreTest, ASlotWhoseFileVanishedAnswersNothingUntilRefilled) {
    AdsItem icon = Held(1, "u/icon");
    store.UpdateAdsData(campaign, icon, dir.path().string());
    ASSERT_TRUE(store.GetIconAd());
    std::filesystem::remove(icon.GetAdsPath(dir.path().string()));
    // The file is looked for when the ad is asked for, so removing it empties the answer without
    // any call to the store.
    EXPECT_FALSE(store.GetIconAd());
    EXPECT_FALSE(store.GetAdsData(PliqAdsType::Icon));
    // Held writes the file again before the slot is filled anew.
    store.UpdateAdsData(campaign, Held(1, "u/icon"), dir.path().string());
    EXPECT_TRUE(store.GetIconAd());
    store.ResetAds(PliqAdsType::Icon);
    // The file is still there, so it is the reset that empties the slot.
    EXPECT_FALSE(store.GetIconAd());
}

TEST_F(PliqAdsStoreTest, ItemsOfAnUnknownFormatChangeNothing) {
    store.UpdateAdsData(campaign, AdsItem{9, "u/x", "x.png", ""}, dir.path().string());
    store.UpdateAdsData(campaign, AdsItem{0, "u/x", "x.png", ""}, dir.path().string());
    PliqAdsStore empty;
    // Comparing the JSON covers all the slots it holds at once, and not only the ones with a
    // getter.
    EXPECT_EQ(wire::ToPlainJson(store), wire::ToPlainJson(empty));
    EXPECT_FALSE(store.GetAdsData(static_cast<PliqAdsType>(9)));
}

TEST(AdsItem, TheLocalNameIsTheGamesOwnWhateverTheServerNames) {
    struct Case {
        int type;
        std::string name, ext;
    };
    // The server's name supplies at most the extension, and only one that fits the format:
    // "ban.JPG" gives .jpg, while "clip.png" for video type 7 becomes .mp4. Path parts such as
    // "../../" never reach the local name.
    for (const Case& c :
         {Case{1, "icon.png", ".png"}, Case{4, "../../data.dat", ".png"}, Case{5, "/etc/x", ".png"},
          Case{2, "ban.JPG", ".jpg"}, Case{6, "clip.mp4", ".mp4"}, Case{7, "clip.png", ".mp4"},
          Case{3, "a.png/..", ".png"}, Case{6, "x.webm", ".webm"}, Case{1, "", ".png"}}) {
        AdsItem item{c.type, "http://127.0.0.1:1/ads/file?name=" + c.name, c.name, ""};
        std::string local = item.LocalFileName();
        // This is fatal because substr throws when the name is shorter than 32 characters.
        ASSERT_EQ(local.size(), 32 + c.ext.size()) << c.name;
        EXPECT_EQ(local.substr(32), c.ext) << c.name;
        // The first character that is not a lowercase hex digit must be the dot at index 32, so
        // all 32 before it are hex digits.
        EXPECT_EQ(local.find_first_not_of("0123456789abcdef"), 32u) << c.name;
        EXPECT_EQ(item.GetAdsPath("/data/adinhouse"), "/data/adinhouse/" + local);
    }
    // An unknown format or an empty URL gives no name at all, and so no file.
    EXPECT_EQ(AdsItem({9, "u", "x.png", ""}).LocalFileName(), "");
    EXPECT_EQ(AdsItem({1, "", "x.png", ""}).LocalFileName(), "");
    // Two URLs never share a file.
    EXPECT_NE(AdsItem({1, "u/a", "x.png", ""}).LocalFileName(),
              AdsItem({1, "u/b", "x.png", ""}).LocalFileName());
}

TEST(PliqAdsStore, HeldAdsRoundTripThroughTheirJson) {
    PliqAdsStore store;
    store.adFullLandscape =
        PliqAdsData{"cp-9", PliqAdsType::AdFullLandscape, "f.png", "https://x", "/d/f.png"};
    std::string text = wire::ToPlainJson(store);
    PliqAdsStore back = wire::FromPlainJson<PliqAdsStore>(text);
    ASSERT_TRUE(back.adFullLandscape);
    EXPECT_EQ(back.adFullLandscape->id, "cp-9");
    EXPECT_EQ(back.adFullLandscape->type, PliqAdsType::AdFullLandscape);
    EXPECT_EQ(back.adFullLandscape->filePath, "/d/f.png");
    // A slot that was empty when written must come back empty, not as an ad with blank fields.
    EXPECT_FALSE(back.icon);
}
