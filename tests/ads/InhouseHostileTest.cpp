// Hostile campaigns against the in-house ads (each from a server of its own): names that climb out
// of the folder or are absolute, a 100 MB file, bytes that are no picture or no video, an unknown
// format, an install link that is no web address. Nothing is written outside the folder, nothing
// broken is shown, nothing crashes. Then the mediation/in-house choice of the generic ad manager.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "ads/InhouseAdsFixture.h"
#include "ads/PliqAdManager.h"
#include "support/TempDir.h"

using namespace inhouse_test;
using testing_support::DevServer;
using testing_support::DevServerOptions;

namespace {

struct Hostile {
    const char* name;
    int type;
    std::string url;  // "{base}" is the server
    std::string fileName;
    std::string installLink;
    bool held;  // the creative ends up held (and its view shows)
};

class InhouseHostile : public InhouseAdsFixture {
  protected:
    std::string CampaignsFile(const Hostile& h) {
        nlohmann::json item{
            {"type", h.type}, {"url", h.url}, {"name", h.fileName}, {"installLink", h.installLink}};
        nlohmann::json campaigns = nlohmann::json::array({{{"id", "cp-hostile"},
                                                           {"pknId", "x"},
                                                           {"whole", true},
                                                           {"ads", nlohmann::json::array({item})}}});
        std::string path = files / (std::string("campaigns-") + std::to_string(count++) + ".json");
        std::ofstream(path) << campaigns.dump();
        return path;
    }
    // Every file under the data folder, by path relative to it.
    std::vector<std::string> Tree() {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dataDir.path()))
            out.push_back(std::filesystem::relative(e.path(), dataDir.path()).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    testing_support::TempDir files{"hexstack-hostile"};
    int count = 0;
};

// The icon (1), the portrait interstitial (4) and the portrait video (6) are what the first
// configuration asks for, so each case's campaign is fetched without being asked by hand.
const Hostile kCases[] = {
    {"a name that climbs out of the folder", 1, "{base}/ads/file?name=icon.png", "../../data.dat",
     "https://hexstack.example/a", true},
    {"an absolute name", 4, "{base}/ads/file?name=full-portrait.png", "/etc/hexstack-x",
     "https://hexstack.example/b", true},
    {"a 100 MB file", 4, "{base}/ads/blob?bytes=104857600", "big.png", "https://hexstack.example/c", false},
    {"a PNG that is not a PNG", 4, "{base}/ads/blob?bytes=4000", "fake.png", "https://hexstack.example/d",
     false},
    {"a video that is not a video", 6, "{base}/ads/blob?bytes=4000&type=video/mp4", "fake.mp4",
     "https://hexstack.example/e", false},
    {"a picture where a video belongs", 6, "{base}/ads/file?name=icon.png", "clip.mp4",
     "https://hexstack.example/f", false},
    {"an unknown format", 9, "{base}/ads/file?name=icon.png", "icon.png", "https://hexstack.example/g",
     false},
    {"a file: install link", 4, "{base}/ads/file?name=full-portrait.png", "full.png", "file:///etc/passwd",
     true},
    {"a plain-HTTP creative off this machine", 4, "http://hexstack.example/x.png", "x.png",
     "https://hexstack.example/h", false},
};

}  // namespace

TEST_F(InhouseHostile, NothingLeavesTheFolderNothingBrokenShowsNothingCrashes) {
    for (const Hostile& h : kCases) {
        SCOPED_TRACE(h.name);
        std::string url = h.url;
        DevServer server(DevServerOptions().Args({"--ads-campaigns", CampaignsFile(h)}));
        Restart();
        std::filesystem::remove_all(AdsFolder());
        Start(server);
        Run(1);
        Settle(20);
        for (const std::string& f : Tree()) {
            bool ours = f == "prefs.json" || f == "analytics-queue.journal" || f == "adinhouse" ||
                        std::regex_match(f, std::regex("adinhouse/[0-9a-f]{32}\\.(png|mp4)"));
            EXPECT_TRUE(ours) << "unexpected file " << f;
        }
        EXPECT_FALSE(std::filesystem::exists(dataDir.path().parent_path() / "data.dat"));
        EXPECT_FALSE(std::filesystem::exists("/etc/hexstack-x"));
        auto type = static_cast<backend::PliqAdsType>(h.type);
        bool held = backend::IsPliqAdsType(h.type) && controller->GetAdsData(type).has_value();
        EXPECT_EQ(held, h.held);
        EXPECT_EQ(FilesIn(AdsFolder()).size(), h.held ? 1u : 0u);
        if (!held) continue;
        // A held creative shows, and a tap opens only a web link.
        int closed = 0;
        if (type == backend::PliqAdsType::AdFullPortrait) {
            controller->ShowInterstitial([&] { ++closed; });
            Frames(1);
            PliqInterstitialAds* view = Open<PliqInterstitialAds>();
            ASSERT_NE(view, nullptr);
            view->OnClickAds();
            Settle();
            EXPECT_EQ(Actions(server, 2, 4), 1);
            bool web = h.installLink.rfind("https://", 0) == 0;
            EXPECT_EQ(opener->opened.size(), web ? 1u : 0u);
            Seconds(5.2);
            view->Close();
            EXPECT_EQ(closed, 1);
        }
        opener->opened.clear();
    }
}

TEST_F(InhouseHostile, ACreativeSpoiledAfterItsDownloadOpensNoViewAndHoldsNoCallerUp) {
    DevServer server;
    Start(server);
    ASSERT_TRUE(StepUntil([&] { return controller->IsInterstitialAdsReady(); }, 30));
    Settle();
    std::ofstream(controller->adsStore.GetInterstitialAd()->filePath, std::ios::trunc)
        << "no longer a picture";
    std::vector<std::string> failures;
    AdInhouseController::OnAdOpenFailEvent.Subscribe(
        [&](const backend::PliqAdsData&, const std::exception& e) { failures.push_back(e.what()); });
    int closed = 0;
    controller->ShowInterstitial([&] { ++closed; });
    Frames(1);
    EXPECT_EQ(Open<PliqInterstitialAds>(), nullptr);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(failures.size(), 1u);
    Settle();
    EXPECT_EQ(Actions(server, 1, 4), 0) << "a view that never opened is not reported as shown";
}

namespace {

// A mediation adapter that always has an ad and counts what it shows.
class AlwaysReadyAdapter : public engine::Component, public IAdsInterface {
  public:
    bool ready = true;
    int interstitials = 0, videos = 0;
    bool IsVideoRewardAdsReady() override { return ready; }
    bool IsInterstitialAdsReady() override { return ready; }
    void LoadRewardedVideo() override {}
    void LoadInterstitial() override {}
    void ShowVideoAds(std::function<void()> reward, std::function<void()> closed) override {
        ++videos;
        if (reward) reward();
        if (closed) closed();
    }
    void ShowInterstitial(std::function<void()> closed) override {
        ++interstitials;
        if (closed) closed();
    }
};

class AdSourceChoice : public InhouseAdsFixture {
  protected:
    void SetUpManager() {
        engine::World::BuildScope scope(*world);
        engine::Object* root = world->Create("AdManager");
        manager = root->Add<PliqAdManager>();
        adapter = world->Create("Mediation", root)->Add<AlwaysReadyAdapter>();
        manager->adInhouseController = controller;
    }
    PliqAdManager* manager = nullptr;
    AlwaysReadyAdapter* adapter = nullptr;
};

}  // namespace

TEST_F(AdSourceChoice, TheServersAnswerPicksTheSourceAndAnEmptyInHouseFallsBack) {
    DevServer server(DevServerOptions().Args({"--ad-source", "4=0,6=0"}));
    Start(server);
    ASSERT_TRUE(StepUntil(
        [&] { return controller->IsInterstitialAdsReady() && controller->IsVideoRewardAdsReady(); }, 30));
    Settle();
    SetUpManager();
    Frames(1);
    ASSERT_EQ(manager->adOutHouseController.size(), 1u);

    // In-house for portrait interstitials: the in-house view, the adapter untouched.
    int shown = 0, closed = 0;
    manager->ShowInterstitial([&] { ++shown; }, [&] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return Open<PliqInterstitialAds>() != nullptr; }, 5));
    EXPECT_EQ(adapter->interstitials, 0);
    EXPECT_EQ(shown, 1);
    Seconds(5.2);
    Open<PliqInterstitialAds>()->Close();
    EXPECT_EQ(closed, 1);

    // Nothing in-house held: it asks for a new one and falls back to the adapter.
    Settle();
    controller->adsStore = backend::PliqAdsStore{};
    int loadsBefore = Loads(server, 4);
    manager->ShowInterstitial([&] { ++shown; }, [&] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return adapter->interstitials == 1; }, 5));
    EXPECT_EQ(closed, 2);
    Settle();
    EXPECT_EQ(Loads(server, 4), loadsBefore + 1);

    // The network's turn (landscape interstitials answer 1): the adapter first.
    engine::Screen::SetSize(960, 540);
    manager->ShowInterstitial({}, [&] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return adapter->interstitials == 2; }, 5));
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(Open<PliqInterstitialAds>(), nullptr);

    // Nothing anywhere: the caller goes on all the same.
    engine::Screen::SetSize(540, 960);
    adapter->ready = false;
    controller->adsStore = backend::PliqAdsStore{};
    manager->ShowInterstitial({}, [&] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return closed == 4; }, 5));

    // Videos: in-house for portrait; the reward comes only with the view's end.
    adapter->ready = true;
    controller->LoadRewardedVideo();
    ASSERT_TRUE(StepUntil([&] { return controller->IsVideoRewardAdsReady(); }, 30));
    int rewards = 0;
    manager->ShowVideoAds([&] { ++rewards; }, {});
    ASSERT_TRUE(StepUntil([&] { return Open<PliqVideoAds>() != nullptr; }, 5));
    EXPECT_EQ(adapter->videos, 0);
    EXPECT_EQ(rewards, 0);
    Seconds(15.5);
    EXPECT_EQ(rewards, 1);
}
