// The desktop's simulated ad network and analytics sinks: what a developer sees and clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "platform/desktop/SimulatedAds.h"
#include "platform/desktop/SimulatedAnalytics.h"
#include "support/WorldFixture.h"

namespace ads_test {
namespace {

using platform::SimulatedAdNetwork;
using platform::SimulatedAdsOptions;

// Writes down every event as "kind format unit".
class Recorder : public engine::AdNetworkListener {
  public:
    std::vector<std::string> events;
    void OnAdLoaded(const engine::AdInfo& i) override { Add("loaded", i.format, i.adUnitId); }
    void OnAdLoadFailed(AdFormat f, const std::string& u, const engine::AdError&) override {
        Add("failed", f, u);
    }
    void OnAdDisplayed(const engine::AdInfo& i) override { Add("displayed", i.format, i.adUnitId); }
    void OnAdDisplayFailed(const engine::AdInfo& i, const engine::AdError&) override {
        Add("displayFailed", i.format, i.adUnitId);
    }
    void OnAdHidden(const engine::AdInfo& i) override { Add("hidden", i.format, i.adUnitId); }
    void OnAdRewarded(const engine::AdInfo& i) override { Add("rewarded", i.format, i.adUnitId); }
    void OnAdPaid(const engine::AdInfo& i, const engine::AdValue& v) override {
        Add("paid", i.format, i.adUnitId);
        // Holds only the latest payment; a second paid event overwrites it.
        lastValue = v;
    }
    void OnAppStateChanged(bool foreground) override {
        events.push_back(foreground ? "foreground" : "background");
    }
    bool Saw(const std::string& e) const {
        // Compares the whole string, so the kind, format and unit must all match.
        return std::find(events.begin(), events.end(), e) != events.end();
    }
    engine::AdValue lastValue;

  private:
    void Add(const char* kind, AdFormat f, const std::string& u) {
        // For example, a filled interstitial with the unit "inter" is written as "loaded
        // interstitial inter".
        events.push_back(std::string(kind) + " " + engine::AdFormatName(f) + " " + u);
    }
};

class SimulatedAds : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Screen::SetSize(540, 960);
        // Kept in a member as well as installed, so a test can push the next draw and count how
        // many were taken.
        random = std::make_shared<engine::ScriptedRandom>(7);
        engine::Random::SetSource(random);
    }
    void TearDown() override {
        // The network was built on *world, so it is destroyed before WorldTest::TearDown. It is
        // null in a test that never creates one, such as the option parsing.
        if (net) net->RemoveListener(&recorder);
        net.reset();
        WorldTest::TearDown();
        engine::Random::ResetSource();
    }
    void Start(SimulatedAdsOptions o) {
        net = std::make_unique<SimulatedAdNetwork>(*world, o);
        net->AddListener(&recorder);
        bool up = false;
        net->Initialize("key", [&] { up = true; });
        // The extra 0.05 s carries the clock past the latency when that does not fall exactly on a
        // frame: a latency of 2 waits 2.05 s.
        Seconds(o.latency + 0.05);
        ASSERT_TRUE(up);
        // Drops whatever start-up sent, so tests can compare the full event list with their own
        // steps.
        recorder.events.clear();
    }
    // Loads and readies one full-screen ad.
    void Ready(AdFormat format, const std::string& unit) {
        // Needs a request that is sure to fill, so its callers start the network with a fill of 1
        // or with the default options.
        net->Load(format, unit);
        Seconds(net->options().latency + 0.05);
        ASSERT_TRUE(net->IsReady(format, unit));
        // Clears everything recorded so far, not just this load: check earlier events before
        // calling Ready again.
        recorder.events.clear();
    }
    // A press and release on the close button, through the world's pointer input.
    void ClickClose() {
        // The position is there even while the close control is still counting down. The
        // interstitial test relies on that to press too early.
        auto at = net->CloseButtonPosition();
        ASSERT_TRUE(at.has_value());
        world->input().PointerDown(0, *at);
        // Press and release fall in different frames, and the two frames after the release give
        // the click time to take effect.
        Frames(1);
        world->input().PointerUp(0, *at);
        Frames(2);
    }

    std::shared_ptr<engine::ScriptedRandom> random;
    std::unique_ptr<SimulatedAdNetwork> net;
    Recorder recorder;
};

TEST_F(SimulatedAds, Options_ParseTheCommandLineForm) {
    // The numbers in rows with ok false are fillers: the loop moves on before reading them. The
    // row that sets only the latency shows that the other settings keep their defaults, and the
    // two refused fills lie just outside the range 0 to 1.
    struct Case {
        const char* settings;
        bool ok;
        double fill, latency, revenue;
    } cases[] = {
        {"fill=0.8,latency=2,revenue=0.002", true, 0.8, 2, 0.002},
        {"", true, 1, 1, 0.002},
        {"latency=0", true, 1, 0, 0.002},
        {"fill=1.5", false, 0, 0, 0},
        {"fill=-0.1", false, 0, 0, 0},
        {"speed=3", false, 0, 0, 0},
        {"fill", false, 0, 0, 0},
        {"latency=soon", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::string error;
        auto o = SimulatedAdsOptions::Parse(c.settings, &error);
        // Has to be an ASSERT: the lines below read through the optional, which must hold a value
        // by then.
        ASSERT_EQ(o.has_value(), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(o->fill, c.fill);
        EXPECT_DOUBLE_EQ(o->latency, c.latency);
        EXPECT_DOUBLE_EQ(o->revenue, c.revenue);
    }
}

TEST_F(SimulatedAds, Loads_TakeTheirLatencyAndFillAtTheRate) {
    // In order: fill 0.5, latency 2 s, revenue 0.002, then the 5 s rewarded and 3 s interstitial
    // countdowns that the tests below time.
    Start({0.5, 2.0, 0.002, 5, 3});
    // A draw below the fill rate brings an ad. With a rate of 0.5, 0.3 and 0.49 fill and 0.7 does
    // not.
    struct Case {
        float draw;
        bool fills;
    } cases[] = {{0.3f, true}, {0.7f, false}, {0.49f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        recorder.events.clear();
        // Throws away the ad the row before may have left; otherwise the 0.7 row would still find
        // the first row's ad ready.
        net->Discard(AdFormat::Interstitial, "inter");
        // Pushed before the load, so the value is waiting whenever the network takes its draw.
        random->PushFloat(c.draw);
        net->Load(AdFormat::Interstitial, "inter");
        net->Load(AdFormat::Interstitial, "inter");  // folded into the first
        Seconds(1.9);
        EXPECT_TRUE(recorder.events.empty()) << "nothing before the latency";
        // 1.9 and 0.2 make 2.1 s, so the two waits stand on either side of the 2 s latency.
        Seconds(0.2);
        // Comparing the whole list also shows that the second, folded load sends no event of its
        // own.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{std::string(c.fills ? "loaded" : "failed") +
                                                             " interstitial inter"}));
        EXPECT_EQ(net->IsReady(AdFormat::Interstitial, "inter"), c.fills);
    }
    // Six Load calls over three rows take three draws. The count runs from the start of the test,
    // so start-up must not draw either.
    EXPECT_EQ(random->FloatCalls(), 3) << "one draw per request";
}

TEST_F(SimulatedAds, Loads_BeforeStartUpFailOnALaterFrame) {
    // Built by hand and not through Start, because the case needs a network on which Initialize
    // was never called.
    net = std::make_unique<SimulatedAdNetwork>(*world, SimulatedAdsOptions{});
    net->AddListener(&recorder);
    net->Load(AdFormat::Rewarded, "video");
    // An event sent from inside Load would re-enter the caller before its own call had returned.
    EXPECT_TRUE(recorder.events.empty()) << "never from inside the call";
    Frames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"failed rewarded video"}));
}

TEST_F(SimulatedAds, Rewarded_PaysOnlyWhenItsCountdownHasRunOut) {
    Start({1, 0.5, 0.002, 5, 3});
    // The countdown is 5 s. Closing at 4.9 s falls just short of it, with little room for the
    // frames ClickClose adds, and 5.2 s is past it.
    struct Case {
        double closeAfter;
        bool rewarded;
    } cases[] = {{2, false}, {4.9, false}, {5.2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("closed after " + std::to_string(c.closeAfter) + " s");
        // Each row needs a new ad because the show before used the last one up. The clearing
        // inside Ready also keeps the Saw checks to the current row.
        Ready(AdFormat::Rewarded, "video");
        net->Show(AdFormat::Rewarded, "video", "Revive");
        ASSERT_NE(net->card(), nullptr);
        EXPECT_TRUE(net->CardClosable()) << "a video may always be left";
        Seconds(c.closeAfter);
        ClickClose();
        EXPECT_EQ(net->card(), nullptr);
        EXPECT_EQ(recorder.Saw("rewarded rewarded video"), c.rewarded);
        EXPECT_TRUE(recorder.Saw("hidden rewarded video"));
        EXPECT_TRUE(recorder.Saw("paid rewarded video")) << "the impression is paid either way";
        if (c.rewarded) {
            auto reward =
                std::find(recorder.events.begin(), recorder.events.end(), "rewarded rewarded video");
            auto hidden = std::find(recorder.events.begin(), recorder.events.end(), "hidden rewarded video");
            // Both iterators point into the same vector, so the smaller one is the earlier event.
            EXPECT_LT(reward, hidden) << "the reward comes before the close";
        }
    }
}

TEST_F(SimulatedAds, Interstitial_CloseButtonWaitsForItsCountdown) {
    Start({1, 0.5, 0.004, 5, 3});
    Ready(AdFormat::Interstitial, "inter");
    net->Show(AdFormat::Interstitial, "inter", "EndGame");
    Seconds(1);
    EXPECT_FALSE(net->CardClosable());
    // It reads as an ad: the mark, and the seconds where the close control will be.
    const SimulatedAdNetwork::Card* card = net->card();
    // The same card pointer is read again after the first ClickClose, which is sound only because
    // that press leaves the card open. After the second one it must not be used.
    ASSERT_NE(card, nullptr);
    engine::Object* mark = card->view->Find("AdMark/Label");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Get<engine::ui::Text>()->text, "Ad");
    // One second into a countdown of 3 s leaves 2 to show.
    EXPECT_EQ(card->closeCountdown->text, "2");
    EXPECT_FALSE(card->closeIcon->activeSelf());
    ClickClose();
    EXPECT_NE(net->card(), nullptr) << "the press does nothing yet";
    // Together with the first second this makes at least 3.1 s, past the 3 s countdown.
    Seconds(2.1);
    EXPECT_TRUE(net->CardClosable());
    EXPECT_EQ(card->closeCountdown->text, "");
    EXPECT_TRUE(card->closeIcon->activeSelf()) << "the cross shows once it may close";
    ClickClose();
    EXPECT_EQ(net->card(), nullptr);
    // The full list shows that the early press sent nothing and that an interstitial brings no
    // reward.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"displayed interstitial inter", "paid interstitial inter",
                                        "hidden interstitial inter"}));
    // Micros are millionths of the currency unit: a revenue of 0.004 gives 4000.
    EXPECT_EQ(recorder.lastValue.valueMicros, 4000);
    EXPECT_EQ(recorder.lastValue.currencyCode, "USD");
}

TEST_F(SimulatedAds, Show_WithoutAnAdOrOverAnotherFailsToDisplay) {
    Start({1, 0.5, 0.002, 5, 3});
    // Nothing has been loaded for this unit yet, which is the first of the two ways to fail.
    net->Show(AdFormat::Interstitial, "inter", "");
    Frames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"displayFailed interstitial inter"}));
    Ready(AdFormat::Interstitial, "inter");
    // The second Ready wipes the events again, so the failure checked below can only come from the
    // shows that follow.
    Ready(AdFormat::AppOpen, "open");
    net->Show(AdFormat::Interstitial, "inter", "");
    net->Show(AdFormat::AppOpen, "open", "");
    Frames(1);
    // Looks for one event and not the whole list, since the interstitial that did open sends
    // events of its own.
    EXPECT_TRUE(recorder.Saw("displayFailed app_open open"));
    EXPECT_EQ(net->card()->format, AdFormat::Interstitial);
}

TEST_F(SimulatedAds, Banners_AreStripsThatPayOncePerFill) {
    Start({1, 0.5, 0.002, 5, 3});
    net->CreateBanner(AdFormat::Banner, "strip", {});
    net->CreateBanner(AdFormat::MediumRectangle, "box",
                      {engine::BannerOptions::Position::Bottom, 300, 250, {}});
    // Asked for before it is loaded: the request is remembered, and the strip appears by itself
    // once the fill arrives.
    net->ShowBanner(AdFormat::Banner);
    net->LoadBanner(AdFormat::Banner, {});
    net->LoadBanner(AdFormat::MediumRectangle, {});
    EXPECT_FALSE(net->BannerVisible(AdFormat::Banner)) << "nothing to show before the fill";
    Seconds(0.6);
    EXPECT_TRUE(net->BannerVisible(AdFormat::Banner));
    EXPECT_FALSE(net->BannerVisible(AdFormat::MediumRectangle)) << "loaded but not asked for";
    engine::Object* strip = world->Find("SimulatedAds/AdBanners/Banner_banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeInHierarchy());
    // Hiding and showing the strip again gives it a second appearance without a new fill, which
    // must not be paid again.
    net->HideBanner(AdFormat::Banner);
    net->ShowBanner(AdFormat::Banner);
    net->ShowBanner(AdFormat::MediumRectangle);
    Frames(1);
    // A find from the end limited to position 0 is a prefix test, so payments of both banner
    // formats are counted.
    int paid = static_cast<int>(std::count_if(recorder.events.begin(), recorder.events.end(),
                                              [](const std::string& e) { return e.rfind("paid", 0) == 0; }));
    // One for the strip, shown twice, and one for the box, shown once after its fill.
    EXPECT_EQ(paid, 2) << "one impression for each filled banner, however often it is shown";
    net->HideBanner(AdFormat::Banner);
    // Hiding only deactivates the strip's object, so the pointer found earlier can still be read.
    EXPECT_FALSE(strip->activeInHierarchy());
}

TEST_F(SimulatedAds, AppState_PauseAndResumeReachTheListeners) {
    Start({});
    // The two flags have opposite senses: a pause of true reaches the listener as a foreground of
    // false.
    world->SendAppPause(true);
    world->SendAppPause(false);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(SimulatedAds, Shutdown_RemovesTheOverlay) {
    Start({});
    Ready(AdFormat::Rewarded, "video");
    // Shuts down with a card still open, so the card has to go along with the rest of the overlay.
    net->Show(AdFormat::Rewarded, "video", "");
    ASSERT_NE(world->Find("SimulatedAds/AdCard"), nullptr);
    net->Shutdown();
    Frames(1);
    EXPECT_EQ(world->Find("SimulatedAds"), nullptr);
    // The fixture still owns the network here, so Active must be cleared by Shutdown and not by
    // the destructor. TearDown then removes the listener and destroys a network that is already
    // shut down, and both must work.
    EXPECT_EQ(SimulatedAdNetwork::Active(), nullptr);
}

class SimulatedAnalytics : public ::testing::Test {
  protected:
    // The data path is shared by the whole process. It has to be set before a test creates the
    // sinks, so that their files land in this fixture's own folder.
    void SetUp() override { engine::Paths::SetPersistentDataPath(dir.Path()); }
    void TearDown() override { engine::Paths::SetPersistentDataPath(""); }
    TempDir dir;
};

TEST_F(SimulatedAnalytics, EveryRecordIsOneJsonLineInTheDataFolder) {
    platform::SimulatedAnalyticsSuite suite;
    platform::SimulatedAttribution attribution;
    // One parameter of each kind: text, a fraction and a whole number. The JSON comparison below
    // fails if a number is written as a string.
    suite.LogEvent("ad_impression",
                   {{"ad_format", std::string("banner")}, {"value", 0.5}, {"count", int64_t{3}}});
    suite.SetUserProperty("Level", "4");
    attribution.TrackEvent("abc123", {{"complete_level_1", "1"}});
    attribution.TrackAdRevenue({"admob_sdk", 0.25, "EUR", "Src", "banner", ""});

    auto events = ReadLines(dir / platform::SimulatedAnalyticsSuite::FileName);
    // An ASSERT because the checks below index both records and would read past the end of a
    // shorter list.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["type"], "event");
    EXPECT_EQ(events[0]["name"], "ad_impression");
    EXPECT_EQ(events[0]["parameters"],
              (nlohmann::json{{"ad_format", "banner"}, {"value", 0.5}, {"count", 3}}));
    EXPECT_EQ(events[1]["type"], "userProperty");
    EXPECT_EQ(events[1]["value"], "4");
    // Each sink writes a file of its own, so the attribution records start again at index 0.
    auto attributed = ReadLines(dir / platform::SimulatedAttribution::FileName);
    ASSERT_EQ(attributed.size(), 2u);
    EXPECT_EQ(attributed[0]["token"], "abc123");
    EXPECT_EQ(attributed[0]["callbackParameters"]["complete_level_1"], "1");
    EXPECT_EQ(attributed[1]["source"], "admob_sdk");
    EXPECT_EQ(attributed[1]["currency"], "EUR");
    // The key has to be missing altogether, not merely null.
    EXPECT_FALSE(attributed[1].contains("placement"));
}

}  // namespace
}  // namespace ads_test
