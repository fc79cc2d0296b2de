// The two ad adapters over a scripted network: load and retry rules, close callbacks, banners and
// revenue reports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/ImpressionTracking.h"
#include "ads/PliqAdManager.h"
#include "engine/core/Object.h"

namespace ads_test {
namespace {

// Adds timing and unit lookup to the shared fixture. Here max is the mediation adapter and second
// the other one; both listen to the same scripted network.
class AdAdapters : public AdsTest {
  protected:
    // Time moves in whole frames, so an event can be seen up to one frame late; the extra half
    // frame absorbs rounding.
    static constexpr double kFrameTolerance = 1.5 / 60.0;
    // Two waits one after the other can each end up to a frame late.
    static constexpr double kTwoWaitsTolerance = 2.5 / 60.0;

    // Steps until the network sees one more load of `format` (at most `limit` seconds); returns
    // how long that took, or -1 when none came.
    double NextLoadAfter(AdFormat format, double limit = 120) {
        // The count taken here is also the index of the first new load, which is why loads[before]
        // is read below.
        std::size_t before = network->LoadsOf(format).size();
        double start = engine::Time::realtimeSinceStartup();
        while (engine::Time::realtimeSinceStartup() - start < limit) {
            Frames(1);
            auto loads = network->LoadsOf(format);
            // Uses the time the network recorded for the load, not the time at which this loop
            // noticed it.
            if (loads.size() > before) return loads[before].at - start;
        }
        // A negative result lies far outside the tolerance of the expected delays, so a load that
        // never comes fails an EXPECT_NEAR instead of hanging the test.
        return -1;
    }
    const std::string& Unit(AdFormat format) const {
        // The first three formats belong to the mediation adapter and the last three to the second
        // network, so a test can name a format without knowing which adapter owns it.
        switch (format) {
            case AdFormat::Interstitial:
                return max->MAX_Interstitial_AdUnitId;
            case AdFormat::Rewarded:
                return max->MAX_Rewarded_AdUnitId;
            case AdFormat::Banner:
                return max->MAX_Banner_AdUnitId;
            case AdFormat::AppOpen:
                return second->OpenAdsID;
            case AdFormat::MediumRectangle:
                return second->BannerID;
            case AdFormat::CollapsibleBanner:
                return second->CollapsibleBannerID;
        }
        // None of the formats listed above gets here; the line gives the function a value on every
        // path.
        return max->MAX_Interstitial_AdUnitId;
    }
};

TEST_F(AdAdapters, Mediation_StartsLoadingWhenTheNetworkIsUp) {
    EXPECT_TRUE(network->loads.empty()) << "nothing loads before the network is up";
    // Both adapters hand over their keys before the network is up, the mediation adapter first;
    // the vector comparison checks that order too.
    EXPECT_EQ(network->appKeys, (std::vector<std::string>{max->YOUR_MAX_SDK_KEY, second->AppID}));
    StartNetwork();
    EXPECT_EQ(network->LoadsOf(AdFormat::Interstitial).size(), 1u);
    EXPECT_EQ(network->LoadsOf(AdFormat::Rewarded).size(), 1u);
    EXPECT_EQ(network->LoadsOf(AdFormat::AppOpen).size(), 1u);
    // Checked before the lookups below, because operator[] on a missing key would insert an empty
    // banner and hide the real cause of a failure.
    ASSERT_TRUE(network->banners.count(AdFormat::Banner));
    EXPECT_EQ(network->banners[AdFormat::Banner].lastExtras.at("adaptive_banner"), "true");
    EXPECT_EQ(network->banners[AdFormat::Banner].options.background, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    ASSERT_TRUE(network->banners.count(AdFormat::MediumRectangle));
    EXPECT_EQ(network->banners[AdFormat::MediumRectangle].options.width, 300);
    EXPECT_EQ(network->banners[AdFormat::MediumRectangle].options.height, 250);
    EXPECT_FALSE(network->banners[AdFormat::MediumRectangle].visible) << "loaded and hidden at once";
    // Counted by level, so that the message must appear once as information and not at all as a
    // warning.
    EXPECT_EQ(engine::Log::Count("MaxSdk Initialized", engine::LogLevel::Info), 1);
    EXPECT_EQ(engine::Log::Count("MaxSdk Initialized", engine::LogLevel::Warning), 0) << "an expected start is no warning";
}

TEST_F(AdAdapters, Mediation_FailedLoadsBackOffOnOneSharedCounter) {
    StartNetwork();
    // The steps build on each other and must keep their order. The delay is 2 to the power of the
    // counter after the failure: 1 gives 2 s, 2 gives 4 s, 3 gives 8 s. In the last step two
    // rewarded failures have already raised the counter to 2, so an interstitial failure makes it
    // 3 and waits 8 s, not 2 s.
    struct Step {
        AdFormat format;
        bool loads;            // the network fills this load
        double nextLoadAfter;  // seconds until the adapter asks again (failures only)
        int retryAttempt;      // the counter afterwards
    } steps[] = {
        {AdFormat::Interstitial, false, 2, 1},
        {AdFormat::Interstitial, false, 4, 2},
        {AdFormat::Interstitial, false, 8, 3},
        {AdFormat::Interstitial, true, 0, 0},  // a success resets the delay
        {AdFormat::Rewarded, false, 2, 1},
        {AdFormat::Rewarded, false, 4, 2},
        {AdFormat::Interstitial, false, 8, 3},  // the rewarded failures count for interstitials too
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(engine::AdFormatName(s.format)) + (s.loads ? " loads" : " fails") +
                     ", attempt " + std::to_string(s.retryAttempt));
        if (s.loads) {
            network->Loaded(s.format, Unit(s.format));
            EXPECT_EQ(max->retryAttempt, s.retryAttempt);
            // A successful load has no retry to wait for, so the delay in its row is not used.
            continue;
        }
        network->LoadFailed(s.format, Unit(s.format));
        EXPECT_EQ(max->retryAttempt, s.retryAttempt);
        EXPECT_FALSE(max->isLoadingInterstitial);
        // Besides measuring the delay, this steps time until the retry has been sent, so the next
        // row fails or fills a load that was really asked for.
        EXPECT_NEAR(NextLoadAfter(s.format), s.nextLoadAfter, kFrameTolerance);
    }
}

TEST_F(AdAdapters, Mediation_RetryDelayDoublesUpToSixtyFourSeconds) {
    // Attempts 0 to 6 give the powers of two from 1 to 64; attempt 7 would give 128 but is held at
    // 64. Powers of two are exact in a double, so plain equality is enough.
    const double expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempt = 0; attempt < 9; ++attempt)
        EXPECT_EQ(MaxAdsController::RetryDelay(attempt), expected[attempt]) << "attempt " << attempt;
}

TEST_F(AdAdapters, Mediation_InterstitialRequestRunsItsContinuationAtOnce) {
    StartNetwork();
    // The empty case goes first, while no interstitial has been loaded; in the other order an ad
    // from the earlier round could affect it.
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "nothing loaded");
        network->shows.clear();
        if (loaded) network->Loaded(AdFormat::Interstitial, Unit(AdFormat::Interstitial));
        bool continued = false;
        max->ShowInterstitial([&] { continued = true; });
        // No frame is stepped and the ad is not closed before this check, so the continuation has
        // to run inside ShowInterstitial itself, whether or not an ad was there to show.
        EXPECT_TRUE(continued);
        EXPECT_EQ(network->ShowsOf(AdFormat::Interstitial), loaded ? 1 : 0);
    }
}

TEST_F(AdAdapters, Mediation_KeepsAnInterstitialLoadedEveryMinute) {
    StartNetwork();
    network->Loaded(AdFormat::Interstitial, Unit(AdFormat::Interstitial));
    // No close or failure callback follows, so the new load can only come from the adapter's own
    // periodic check.
    network->ready.clear();  // the network dropped the ad without telling
    EXPECT_NEAR(NextLoadAfter(AdFormat::Interstitial), 60, kFrameTolerance);
}

TEST_F(AdAdapters, Mediation_CloseAndDisplayFailureLoadAgain) {
    StartNetwork();
    struct Case {
        AdFormat format;
        bool displayFails;
    } cases[] = {{AdFormat::Interstitial, false},
                 {AdFormat::Interstitial, true},
                 {AdFormat::Rewarded, false},
                 {AdFormat::Rewarded, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::AdFormatName(c.format)) +
                     (c.displayFails ? " fails to show" : " closes"));
        network->Loaded(c.format, Unit(c.format));
        if (c.format == AdFormat::Interstitial)
            max->ShowInterstitial(nullptr);
        else
            max->ShowVideoAds([] {});
        ASSERT_TRUE(max->showing());
        // Taken after the ad is shown, so the comparison below counts just the load caused by the
        // close or by the display failure.
        std::size_t loads = network->LoadsOf(c.format).size();
        // Lets time pass while the ad is up, so a time stamped at the close can be told from one
        // stamped when the ad was shown.
        Advance(5);
        if (c.displayFails)
            network->DisplayFailed(c.format, Unit(c.format));
        else
            network->Hidden(c.format, Unit(c.format));
        EXPECT_FALSE(max->showing());
        EXPECT_EQ(network->LoadsOf(c.format).size(), loads + 1) << "loads again at once";
        // The close of a rewarded video must stamp this time as well as the close of an
        // interstitial, since the check runs for both formats. A display failure is left out.
        if (!c.displayFails) {
            EXPECT_EQ(ads->lastTimeOpenInter, engine::Clock::LocalNow());
        }
    }
}

TEST_F(AdAdapters, Mediation_BannerAskedForEarlyShowsOnceCreated) {
    ads->adConfig = EveryClass(OpenEntry(""));
    // No banner exists yet, so the adapter has to remember the request and act on it when the
    // banner is created.
    ads->ShowBannerAds();  // the home screen starts before the network is up
    StartNetwork();
    EXPECT_TRUE(network->banners[AdFormat::Banner].visible);
    int loads = network->banners[AdFormat::Banner].loads;
    network->LoadFailed(AdFormat::Banner, Unit(AdFormat::Banner));
    // No time is stepped between the failure and this check: the banner does not take part in the
    // growing delay that interstitials and rewarded videos use.
    EXPECT_EQ(network->banners[AdFormat::Banner].loads, loads + 1) << "a failed banner loads again at once";
    ads->HideBannerAds();
    EXPECT_FALSE(network->banners[AdFormat::Banner].visible);
}

TEST_F(AdAdapters, AppOpen_CloseCallbackRunsAfterAFifthOfASecondThenTheNextLoads) {
    StartNetwork();
    network->Loaded(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
    int shownCalls = 0, closedCalls = 0;
    ads->ShowOpenAds([&] { ++shownCalls; }, [&] { ++closedCalls; });
    ASSERT_EQ(shownCalls, 1);
    ASSERT_EQ(network->ShowsOf(AdFormat::AppOpen), 1);
    EXPECT_FALSE(second->IsAppOpenReady()) << "the shown ad is spent";
    std::size_t loads = network->LoadsOf(AdFormat::AppOpen).size();

    network->Hidden(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
    // The waits bracket the 0.2 s delay: after 0.15 s neither the callback nor the load may have
    // happened, and after 0.25 s in all both must have.
    Seconds(0.15);
    EXPECT_EQ(closedCalls, 0);
    EXPECT_EQ(network->LoadsOf(AdFormat::AppOpen).size(), loads);
    Seconds(0.1);
    EXPECT_EQ(closedCalls, 1);
    ASSERT_EQ(network->LoadsOf(AdFormat::AppOpen).size(), loads + 1);
    // Measuring from the show is the same as measuring from the close here, because no frame is
    // stepped between the two.
    EXPECT_NEAR(network->LoadsOf(AdFormat::AppOpen).back().at - network->shows.back().at, 0.2,
                kFrameTolerance);
}

TEST_F(AdAdapters, AppOpen_FailedLoadsRetryFourTimesThenWait) {
    StartNetwork();
    // The delay is 0.1 + 0.5 * attempt, with the attempt counted as soon as the failure arrives:
    // the first failure waits 0.6 s and the fourth 2.1 s.
    const double expected[] = {0.6, 1.1, 1.6, 2.1};  // 0.1 s, then 0.5 s per attempt so far
    for (int attempt = 1; attempt <= 4; ++attempt) {
        network->LoadFailed(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
        EXPECT_EQ(second->appOpenLoadAttempts(), attempt);
        // Waiting for the retry also puts the next load in place for the next failure. The wider
        // tolerance is needed because the delay is made of two waits.
        EXPECT_NEAR(NextLoadAfter(AdFormat::AppOpen), expected[attempt - 1], kTwoWaitsTolerance)
            << "attempt " << attempt;
    }
    network->LoadFailed(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
    // The longest retry delay is 2.1 s, so 30 s without a load shows that the adapter has stopped,
    // not that it is slow.
    EXPECT_EQ(NextLoadAfter(AdFormat::AppOpen, 30), -1) << "after the fifth failure nothing more is tried";
    // An explicit request still works after the automatic retries have run out, and its success
    // sets the attempt count back to zero.
    second->LoadAppOpenAd();
    network->Loaded(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
    EXPECT_EQ(second->appOpenLoadAttempts(), 0);
    EXPECT_TRUE(second->IsAppOpenReady());
}

TEST_F(AdAdapters, AppOpen_ShownOnReturnToTheForegroundUnlessAnotherAdIsUp) {
    StartNetwork();
    for (bool videoOnScreen : {true, false}) {
        SCOPED_TRACE(videoOnScreen ? "a rewarded video is on screen" : "nothing on screen");
        network->shows.clear();
        LoadFullScreen();
        network->Loaded(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
        if (videoOnScreen) max->ShowVideoAds([] {});
        // Sends the app to the background and back; the return is what may bring up the app-open
        // ad.
        network->AppState(false);
        network->AppState(true);
        EXPECT_EQ(network->ShowsOf(AdFormat::AppOpen), videoOnScreen ? 0 : 1);
        // Closes the video so that the second round really starts with nothing on screen.
        if (videoOnScreen) network->Hidden(AdFormat::Rewarded, Unit(AdFormat::Rewarded));
    }
    // One line per round: the return is logged even in the round where the ad is held back.
    EXPECT_EQ(engine::Log::Count("AppStateChanged: Foreground"), 2);
}

TEST_F(AdAdapters, AppOpen_DisplayFailureClosesAtOnceAndLoadsAgain) {
    StartNetwork();
    network->Loaded(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
    bool closed = false;
    ads->ShowOpenAds(nullptr, [&] { closed = true; });
    std::size_t loads = network->LoadsOf(AdFormat::AppOpen).size();
    network->DisplayFailed(AdFormat::AppOpen, Unit(AdFormat::AppOpen));
    // Checked without stepping time: a display failure skips the 0.2 s wait that follows a normal
    // close.
    EXPECT_TRUE(closed);
    EXPECT_EQ(network->LoadsOf(AdFormat::AppOpen).size(), loads + 1);
}

TEST_F(AdAdapters, CollapsibleBanner_RetriesAfterFiveSecondsWithoutComingBackWhenHidden) {
    AdsWithTypeUser entry = OpenEntry("");
    // Turns on the collapsible banner from level 1; without it the test would have no collapsible
    // view to look at.
    entry.levelShowCollapsingBanner = 1;
    ads->adConfig = EveryClass(entry);
    StartNetwork();
    ads->ShowBannerAds();
    ASSERT_TRUE(network->banners.count(AdFormat::CollapsibleBanner));
    auto& view = network->banners[AdFormat::CollapsibleBanner];
    EXPECT_EQ(view.lastExtras.at("collapsible"), "bottom");
    EXPECT_TRUE(view.visible);

    network->LoadFailed(AdFormat::CollapsibleBanner, Unit(AdFormat::CollapsibleBanner));
    // The order matters: the load fails while the banner is wanted, and the hide comes before the
    // 5 s retry. The retry must still load, but must not make the banner visible again.
    ads->HideBannerAds();  // the end screen swaps it for the medium rectangle
    EXPECT_NEAR(NextLoadAfter(AdFormat::CollapsibleBanner), 5, kFrameTolerance);
    EXPECT_FALSE(network->banners[AdFormat::CollapsibleBanner].visible);
    // A new request shows the banner that the retry loaded in the background.
    ads->ShowBannerAds();
    EXPECT_TRUE(network->banners[AdFormat::CollapsibleBanner].visible);
}

TEST_F(AdAdapters, Revenue_SecondNetworkReportsMicrosInTheValuesCurrency) {
    StartNetwork();
    AdsWithTypeUser entry = OpenEntry("");
    entry.levelShowCollapsingBanner = 1;
    ads->adConfig = EveryClass(entry);
    ads->ShowBannerAds();  // creates the collapsible view
    SetLevelNumber(4);
    struct Case {
        AdFormat format;
        const char* unitName;
        const char* formatName;
    } cases[] = {{AdFormat::AppOpen, "admob_appopen", "app_open"},
                 {AdFormat::MediumRectangle, "Banner", "banner"},
                 {AdFormat::CollapsibleBanner, "Collapsible Banner Ads", "collapsible_banner"}};
    // The separate revenue argument is 0, so the amounts expected below can only come from the
    // value: 1500 micros / 1,000,000 = 0.0015, in EUR.
    for (const Case& c : cases) network->Paid(c.format, Unit(c.format), 0, {1500, "EUR"});

    auto impressions = SuiteEvents("ad_impression");
    ASSERT_EQ(impressions.size(), 3u);
    std::vector<nlohmann::json> revenue;
    // Keeps just the revenue lines, so other attribution records do not shift the indices that are
    // matched with the cases.
    for (auto& j : AttributionLines())
        if (j["type"] == "adRevenue") revenue.push_back(j);
    ASSERT_EQ(revenue.size(), 3u);
    // Relies on all three outputs keeping the order in which the payments were sent.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].formatName);
        const auto& p = impressions[i]["parameters"];
        EXPECT_EQ(p["ad_platform"], "Google AdMob");
        EXPECT_EQ(p["ad_source"], "TestSource");
        EXPECT_EQ(p["ad_unit_name"], cases[i].unitName);
        EXPECT_EQ(p["ad_format"], cases[i].formatName);
        EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0015) << "1,500 micros, in the value's currency";
        EXPECT_EQ(p["currency"], "EUR");
        EXPECT_EQ(revenue[i]["source"], "admob_sdk");
        EXPECT_DOUBLE_EQ(revenue[i]["revenue"].get<double>(), 0.0015);
        EXPECT_EQ(revenue[i]["currency"], "EUR");
        EXPECT_EQ(revenue[i]["network"], "TestSource");
        // This adapter reports the format name as the attribution ad unit, while the mediation
        // adapter reports the unit id.
        EXPECT_EQ(revenue[i]["adUnit"], cases[i].formatName);
        ASSERT_EQ(backend->impressions.size(), 3u);
        // Level 4 set above arrives as the text "4" with class "t00"; the group and subgroup stay
        // empty.
        EXPECT_EQ(backend->impressions[i],
                  (BackendImpressionRecord{"4", "Google AdMob", "TestSource", cases[i].formatName, 0.0015, "",
                                           "t00", ""}));
    }
}

TEST_F(AdAdapters, Revenue_MediationReportsDollarsWithThePlacement) {
    StartNetwork();
    SetLevelNumber(6);  // class t01
    struct Case {
        AdFormat format;
        const char* placement;
    } cases[] = {{AdFormat::Interstitial, "EndGame"}, {AdFormat::Rewarded, ""}, {AdFormat::Banner, ""}};
    for (const Case& c : cases) network->Paid(c.format, Unit(c.format), 0.0025, {2500, "USD"}, c.placement);
    // Both adapters hear every payment on the shared network, so a unit that belongs to neither
    // must add nothing: four payments, three records.
    network->Paid(AdFormat::Interstitial, "someone-elses-unit", 0.01, {10000, "USD"});  // not this adapter's

    auto impressions = SuiteEvents("ad_impression");
    auto revenue = AttributionLines();
    ASSERT_EQ(impressions.size(), 3u);
    ASSERT_EQ(revenue.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(engine::AdFormatName(cases[i].format));
        const auto& p = impressions[i]["parameters"];
        EXPECT_EQ(p["ad_platform"], "AppLovin");
        EXPECT_EQ(p["ad_unit_name"], Unit(cases[i].format));
        EXPECT_EQ(p["ad_format"], engine::AdFormatName(cases[i].format));
        EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0025);
        EXPECT_EQ(p["currency"], "USD");
        EXPECT_EQ(revenue[i]["source"], "applovin_max_sdk");
        EXPECT_EQ(revenue[i]["adUnit"], Unit(cases[i].format));
        // An empty placement must leave the key out of the record altogether, not write an empty
        // string.
        EXPECT_EQ(revenue[i].contains("placement"), cases[i].placement[0] != '\0');
        ASSERT_EQ(backend->impressions.size(), 3u) << "none for another adapter's unit";
        EXPECT_EQ(backend->impressions[i],
                  (BackendImpressionRecord{"6", "AppLovin", "TestSource",
                                           engine::AdFormatName(cases[i].format), 0.0025, "", "t01", ""}));
    }
    EXPECT_EQ(revenue[0]["placement"], "EndGame");
}

// The reporters as other callers may use them: every getter lands in its own field of the backend
// record; the mediation reporter sends none without a level getter, while its impression and
// attribution records still go.
TEST_F(AdAdapters, Revenue_BackendRecordTakesEachGetterIntoItsFieldAndNeedsALevelForMediation) {
    // The four getters return different texts, so two of them swapped on the way to the record
    // would fail the comparison.
    TrackingGetter getLevel = [] { return std::string("12"); };
    TrackingGetter getGroup = [] { return std::string("groupA"); };
    TrackingGetter getSubGroup = [] { return std::string("subB"); };
    TrackingGetter getUserType = [] { return std::string("t03"); };
    engine::AdInfo info = network->Info(AdFormat::Rewarded, "unit-7", 0.004);
    info.networkName = "NetX";
    const engine::AdValue value{1500, "EUR"};
    using Records = std::vector<BackendImpressionRecord>;
    // The report lambdas capture the locals above by reference; they run in the loop below, while
    // those locals are still alive. The expected list is empty where no backend record may be
    // sent.
    struct Case {
        const char* what;
        std::function<void()> report;
        Records expected;
    } cases[] = {
        {"mediation",
         [&] { MAXImpressionTracking::LogImpression(info, getLevel, getGroup, getSubGroup, getUserType); },
         {{"12", "AppLovin", "NetX", engine::AdFormatName(AdFormat::Rewarded), 0.004, "groupA", "t03",
           "subB"}}},
        {"mediation without a level getter",
         [&] { MAXImpressionTracking::LogImpression(info, nullptr, getGroup, getSubGroup, getUserType); },
         {}},
        {"second network",
         [&] {
             // This kind has to come out as "interstitial_reward" in the record, and the 1500
             // micros as 0.0015.
             AdmobMediationTracking::LogImpression(AdmobAdKind::RewardedInterstitial, "SrcY", value, "unit-8",
                                                   getLevel, getGroup, getSubGroup, getUserType);
         },
         {{"12", "Google AdMob", "SrcY", "interstitial_reward", 0.0015, "groupA", "t03", "subB"}}},
        {"second network, collapsible banner",
         [&] {
             AdmobMediationTracking::LogImpressionCollapsibleBanner("SrcY", value, "unit-9", getLevel,
                                                                    getGroup, getSubGroup, getUserType);
         },
         {{"12", "Google AdMob", "SrcY", "collapsible_banner", 0.0015, "groupA", "t03", "subB"}}},
        {"second network, native ad",
         [&] {
             AdmobNativeAdTracking::LogImpression("SrcY", value, "unit-10", getLevel, getGroup, getSubGroup,
                                                  getUserType);
         },
         {{"12", "Google AdMob", "SrcY", "native_ad", 0.0015, "groupA", "t03", "subB"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->impressions.clear();
        // Events and attribution lines pile up from case to case, so they are compared as growth
        // by one; the backend list is cleared and can be compared whole.
        std::size_t impressions = SuiteEvents("ad_impression").size();
        std::size_t revenue = AttributionLines().size();
        c.report();
        EXPECT_EQ(backend->impressions, c.expected);
        EXPECT_EQ(SuiteEvents("ad_impression").size(), impressions + 1);
        EXPECT_EQ(AttributionLines().size(), revenue + 1);
    }
}

TEST_F(AdAdapters, Manager_UsesTheFirstReadyAdapterAndNeverHoldsTheCallerUp) {
    engine::Object* root = world->Create("AdManager");
    auto* manager = root->Add<PliqAdManager>();
    // The adapter is added below the manager and after it, so the manager must look for its
    // children later than its own creation; the frame stepped below gives it time.
    auto* inner = world->Create("Mediation", root)->Add<MaxAdsController>();
    // Unit ids of its own keep the events sent in this test apart from those of the fixture's
    // mediation adapter, which listens to the same network.
    inner->MAX_Interstitial_AdUnitId = "m-inter";
    inner->MAX_Rewarded_AdUnitId = "m-video";
    inner->MAX_Banner_AdUnitId = "m-banner";
    Frames(1);
    StartNetwork();
    // The fixture's adapters are not below this root, so they must not be counted.
    ASSERT_EQ(manager->adOutHouseController.size(), 1u);
    // The cast compares the pointers as the interface type, whose address inside the object can
    // differ from the component's.
    EXPECT_EQ(manager->adOutHouseController[0].ads, static_cast<IAdsInterface*>(inner));

    int shownCalls = 0, closedCalls = 0;
    manager->ShowInterstitial([&] { ++shownCalls; }, [&] { ++closedCalls; });
    EXPECT_EQ(closedCalls, 1) << "nothing ready: the caller goes on";
    EXPECT_EQ(shownCalls, 0);
    network->Loaded(AdFormat::Interstitial, "m-inter");
    EXPECT_TRUE(manager->IsInterstitialReady());
    manager->ShowInterstitial([&] { ++shownCalls; }, [&] { ++closedCalls; });
    EXPECT_EQ(shownCalls, 1);
    // The close callback has already run although the ad was never hidden: for interstitials the
    // caller goes on at once, with or without an ad.
    EXPECT_EQ(closedCalls, 2);
    EXPECT_EQ(network->ShowsOf(AdFormat::Interstitial), 1);

    int rewards = 0, videoClosed = 0;
    network->Loaded(AdFormat::Rewarded, "m-video");
    manager->ShowVideoAds([&] { ++rewards; }, [&] { ++videoClosed; });
    ASSERT_EQ(network->ShowsOf(AdFormat::Rewarded), 1);
    // The reward arrives before the close, and each must reach its own callback exactly once.
    network->Rewarded("m-video");
    network->Hidden(AdFormat::Rewarded, "m-video");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(videoClosed, 1);
}

TEST_F(AdAdapters, Adapters_LeaveTheNetworkWhenDestroyed) {
    EXPECT_EQ(network->listeners.size(), 2u);
    // Destroying the world destroys the adapters in it while the network lives on, so a listener
    // left behind would point at a dead object.
    world.reset();
    EXPECT_TRUE(network->listeners.empty());
    // Leaves the fixture holding a world again, as it did before the reset.
    world = std::make_unique<engine::World>();
}

}  // namespace
}  // namespace ads_test
