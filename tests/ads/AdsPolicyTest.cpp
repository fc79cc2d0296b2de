// The ad policy: when each format may show, the counters and the ad analytics.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsFixture.h"
#include "ads/AdBreakController.h"
#include "ads/ButtonInteractiveText.h"
#include "ads/UserTypeDefinition.h"
#include "progress/store/PrefInfo.h"

namespace ads_test {
namespace {

// Starts every test with the ad network already up, so a test only has to report which ads are
// loaded. The helpers judge by what the scripted network was asked to do, not by what the
// controller says about itself.
class AdsPolicy : public AdsTest {
  protected:
    void SetUp() override {
        // The base set-up has to come first: it creates the network that StartNetwork uses, and
        // runs the frame in which the adapters start.
        AdsTest::SetUp();
        StartNetwork();
    }
    // Asks for an interstitial; says whether one was shown and checks the continuation ran.
    bool RequestInterstitial(const std::string& placement = "EndGame") {
        // The network's list of shows grows over a test, so only the difference across this one
        // request tells whether it showed an ad.
        int before = network->ShowsOf(AdFormat::Interstitial);
        bool continued = false;
        ads->ShowAdsInterstitial(placement, [&] { continued = true; });
        // Checked before any close event is sent, so the continuation must run inside the call
        // itself, even while the ad is still on screen. The callback also captures a local by
        // reference and so must not run after this method returns.
        EXPECT_TRUE(continued) << "an interstitial must never hold its caller up";
        return network->ShowsOf(AdFormat::Interstitial) > before;
    }
    bool BannerVisible(AdFormat format) const {
        // A format that was never asked for has no entry and counts as not visible. Looking it up
        // with find keeps the check from adding an entry.
        auto it = network->banners.find(format);
        return it != network->banners.end() && it->second.visible;
    }
    // Closes whatever full-screen ad the adapters have up, as the player would.
    void CloseFullScreen() {
        // Does nothing when no ad is up. Any format other than an interstitial is closed as a
        // rewarded video, with that unit's id.
        if (auto format = max->showing())
            network->Hidden(*format, *format == AdFormat::Interstitial ? max->MAX_Interstitial_AdUnitId
                                                                       : max->MAX_Rewarded_AdUnitId);
        // The 0.3 s of world time outlast the 0.2 s delay, so the close callback runs here and not
        // in the middle of the next table row.
        if (second->showingAppOpen()) {
            network->Hidden(AdFormat::AppOpen, second->OpenAdsID);
            Seconds(0.3);  // the close callback comes a fifth of a second later
        }
    }
};

// The configured level itself is included: with 3 in the entry, level 2 is refused and level 3
// shows.
TEST_F(AdsPolicy, Interstitial_FirstShowsFromTheConfiguredLevel) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.levelShowInterstitial = 3;
    entry.interstitialConfig.Cooldown = 30;
    struct Case {
        int level;
        bool shown;
    } cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ads->adConfig = EveryClass(entry);
        ads->lastTimeOpenInter = engine::DateTime::MinValue();  // a fresh start: no cooldown yet
        SetLevelNumber(c.level);
        // An ad is loaded for every row, so a refusal can only come from the level.
        network->Loaded(AdFormat::Interstitial, max->MAX_Interstitial_AdUnitId);
        EXPECT_EQ(RequestInterstitial(), c.shown);
    }
}

// Pins the edge of the cooldown: with 30 s configured, exactly 30 s after the last interstitial is
// still refused and 31 s is allowed. The fake clock makes the exact edge testable.
TEST_F(AdsPolicy, Interstitial_CooldownMustBeStrictlyExceeded) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.interstitialConfig.Cooldown = 30;
    struct Case {
        double after;
        bool shown;
    } cases[] = {{29, false}, {30, false}, {31, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.after) + " s after the previous one");
        ads->adConfig = EveryClass(entry);
        ads->lastTimeOpenInter = engine::DateTime::MinValue();
        LoadFullScreen();
        ASSERT_TRUE(RequestInterstitial());
        // Loaded again after the first show, so that the second request can fail only because of
        // the cooldown.
        LoadFullScreen();
        Advance(c.after);
        // Asked before the request, because a request that gets through sets lastTimeOpenInter to
        // now, and the same question would then be answered with no.
        EXPECT_EQ(ads->IsAllowToShowInterAds("EndGame"), c.shown);
        EXPECT_EQ(RequestInterstitial(), c.shown);
    }
}

// The interstitial cooldown runs from the close of the video, not from its start. The video lasts
// 40 s, so 10 s after the close a count from the start would already be at 50 s and allow an
// interstitial; counted from the close it is refused.
TEST_F(AdsPolicy, Interstitial_ClosingARewardedVideoRestartsTheCooldown) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.interstitialConfig.Cooldown = 30;
    ads->adConfig = EveryClass(entry);
    LoadFullScreen();
    ASSERT_TRUE(ads->IsAllowToShowInterAds("EndGame")) << "nothing has shown yet";

    ads->ShowAdsRewarded("Revive", [] {});
    ASSERT_EQ(network->ShowsOf(AdFormat::Rewarded), 1);
    Advance(40);  // a long video
    network->Rewarded(max->MAX_Rewarded_AdUnitId);
    network->Hidden(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);

    Advance(10);
    EXPECT_FALSE(ads->IsAllowToShowInterAds("EndGame")) << "closed 10 s ago";
    // A refused request must not restart the cooldown. If it did, the check 21 s later would see
    // 21 s instead of 31 s and fail.
    EXPECT_FALSE(RequestInterstitial());
    Advance(21);
    EXPECT_TRUE(ads->IsAllowToShowInterAds("EndGame")) << "closed 31 s ago";
}

// Holding one c_4 turns off interstitials, banners, ad breaks and app-open ads, while a rewarded
// video still shows and pays. The row with 0 proves that the same set-up shows everything when the
// resource is absent.
TEST_F(AdsPolicy, NoAdsResource_RemovesForcedAdsButKeepsRewardedVideos) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.levelShowCollapsingBanner = 1;
    struct Case {
        int noAds;
        bool forced;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("c_4 = " + std::to_string(c.noAds));
        ads->adConfig = EveryClass(entry);
        ads->lastTimeOpenInter = ads->lastTimeOpenReward = engine::DateTime::MinValue();
        store->SetResource("c_4", c.noAds, false);
        // Everything is loaded in both rows, so what does not show in the second row was held back
        // by the policy and not by a missing ad.
        LoadFullScreen();
        network->Loaded(AdFormat::AppOpen, second->OpenAdsID);

        EXPECT_EQ(ads->IsAllowToShowInterAds("EndGame"), c.forced);
        EXPECT_EQ(ads->IsAllowToShowBanner(), c.forced);
        EXPECT_EQ(ads->IsAllowToShowAdsBreak(), c.forced);
        EXPECT_EQ(RequestInterstitial(), c.forced);
        if (c.forced) network->Hidden(AdFormat::Interstitial, max->MAX_Interstitial_AdUnitId);

        // With the collapsing level at 1, ShowBannerAds picks the collapsible banner, which is why
        // that format is checked and not the plain one.
        ads->ShowBannerAds();
        ads->ShowIABBanner();
        EXPECT_EQ(network->banners[AdFormat::CollapsibleBanner].visible, c.forced);
        EXPECT_EQ(network->banners[AdFormat::MediumRectangle].visible, c.forced);
        // Hidden again so that a banner left over from the first row cannot pass for one shown in
        // the second.
        ads->HideBannerAds();
        ads->HideIABBanner();

        bool opened = false;
        // The first callback runs when the ad shows, before it is closed, so it can be checked
        // straight after the call.
        ads->ShowOpenAds([&] { opened = true; }, nullptr);
        EXPECT_EQ(opened, c.forced);
        EXPECT_EQ(network->ShowsOf(AdFormat::AppOpen) > 0, c.forced);
        if (opened) network->Hidden(AdFormat::AppOpen, second->OpenAdsID);
        // Emptied so that the checks on the number of shows start from zero, both for the rewarded
        // video below and for the next row.
        network->shows.clear();

        bool paid = false;
        EXPECT_TRUE(ads->IsAllowToShowRewardedAds("Revive"));
        ads->ShowAdsRewarded("Revive", [&] { paid = true; });
        ASSERT_EQ(network->ShowsOf(AdFormat::Rewarded), 1) << "rewarded videos stay available";
        network->Rewarded(max->MAX_Rewarded_AdUnitId);
        network->Hidden(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);
        EXPECT_TRUE(paid);
        network->shows.clear();
    }
}

// The events go out when the count of interstitials let through reaches exactly 5 and 10. Twelve
// requests go past both marks, so an event sent at every count from 5 on would show up as a number
// above 1. No ad is loaded here, since the count does not depend on a real show.
TEST_F(AdsPolicy, Interstitial_FifthAndTenthSendTheirAttributionEventOnce) {
    ads->adConfig = EveryClass(OpenEntry(""));
    SetLevelNumber(7);
    for (int i = 1; i <= 12; ++i) {
        // The entry's cooldown is 0 s and must be exceeded, so without this second every request
        // after the first would be refused and the count would stay at 1.
        Advance(1);
        RequestInterstitial();
    }
    EXPECT_EQ(PrefInfo::GetAdsInterCount(), 12);
    // The tokens are the packaged ones ("Json/AttributionTokens").
    std::map<std::string, int> sent;
    // Tallies the parameter names over all lines, so that an extra, missing or repeated event
    // changes the map compared below.
    for (const auto& line : AttributionLines()) {
        ASSERT_EQ(line["type"], "event");
        for (const auto& [key, value] : line["callbackParameters"].items()) {
            ++sent[key];
            EXPECT_EQ(value, "7") << "the parameter carries the level number";
        }
    }
    EXPECT_EQ(sent, (std::map<std::string, int>{{"show_adfull_10", 1}, {"show_adfull_5", 1}}));
    // ReadLines keeps the order of the file, so this also checks the order in which the two events
    // were sent.
    auto lines = AttributionLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["token"], "c5n4rb");
    EXPECT_EQ(lines[1]["token"], "y2d6gu");
}

TEST_F(AdsPolicy, Interstitial_CountsEveryRequestAndLetsThroughUnloadedOnes) {
    ads->adConfig = EveryClass(OpenEntry(""));
    // Nothing loaded: the policy still lets it through, so it counts and starts the cooldown.
    EXPECT_FALSE(RequestInterstitial("BackToHome"));
    EXPECT_EQ(PrefInfo::GetAdsInterCount(), 1);
    // Exact equality works because the fake clock stands still unless a test advances it.
    EXPECT_EQ(ads->lastTimeOpenInter, engine::Clock::LocalNow());
    // Refused by the cooldown (0 s must be exceeded): counted per placement, not as shown.
    EXPECT_FALSE(RequestInterstitial("BackToHome"));
    EXPECT_EQ(PrefInfo::GetCountAds("BackToHome"), 2);
    EXPECT_EQ(PrefInfo::GetAdsInterCount(), 1);
}

// Before any video the class follows the level alone, for example level 4 is t00 and level 5 is
// t01. One started video moves the player to t10 at each of the same levels. The class is worked
// out anew at every call, so changing the level or the count is enough to change it.
TEST_F(AdsPolicy, UserType_OneRewardedVideoMakesTheClassT10AtAnyLevel) {
    ads->adConfig = EveryClass(OpenEntry(""));
    struct Case {
        int level;
        const char* before;
    } cases[] = {{1, "t00"}, {4, "t00"}, {5, "t01"}, {9, "t02"}, {14, "t03"}, {19, "t04"}, {60, "t04"}};
    for (const Case& c : cases) {
        SetLevelNumber(c.level);
        EXPECT_EQ(UserTypeDefinition::GetUserType(), c.before) << "level " << c.level;
    }
    LoadFullScreen();
    // Neither a reward nor a close event follows: starting the video is already enough to change
    // the class.
    ads->ShowAdsRewarded("AdsHex", [] {});
    for (const Case& c : cases) {
        SetLevelNumber(c.level);
        EXPECT_EQ(UserTypeDefinition::GetUserType(), "t10") << "level " << c.level;
    }
}

// A video counts as started when it shows, but pays only on the network's reward event. Both
// requests raise the same counter, so a final value of 1 also proves that the payout of the video
// closed early was dropped and not paid along with the second.
TEST_F(AdsPolicy, Rewarded_PaysOnlyOnTheRewardAndReportsShowAndView) {
    ads->adConfig = EveryClass(OpenEntry(""));
    LoadFullScreen();
    int paid = 0;
    ads->ShowAdsRewarded("AdsNextX2", [&] { ++paid; });
    EXPECT_EQ(PrefInfo::GetAdsRewardCount(), 1);
    network->Hidden(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);  // closed before the end
    EXPECT_EQ(paid, 0);

    network->Loaded(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);
    // Gets past the 0 s cooldown that the first video left behind.
    Advance(1);
    ads->ShowAdsRewarded("DailyReward", [&] { ++paid; });
    network->Rewarded(max->MAX_Rewarded_AdUnitId);
    network->Rewarded(max->MAX_Rewarded_AdUnitId);  // a repeated reward event pays nothing more
    network->Hidden(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);
    EXPECT_EQ(paid, 1);

    auto showed = SuiteEvents("track_ads_showed");
    ASSERT_EQ(showed.size(), 2u);
    EXPECT_EQ(showed[0]["parameters"]["source"], "AdsNextX2");
    EXPECT_EQ(showed[1]["parameters"]["source"], "DailyReward");
    // One viewed event against two showed ones: the video closed early adds none, and the repeated
    // reward event adds no second one.
    auto viewed = SuiteEvents("track_ads_viewed");
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(viewed[0]["parameters"]["source"], "DailyReward");
}

// A refused request, whether for want of a video or because of the 20 s cooldown, plays the text
// once, leaves the count alone and never runs the callback. A video that shows does the opposite
// on all three.
TEST_F(AdsPolicy, Rewarded_NoVideoOrCooldownPlaysTheTextAndRunsNothing) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.rewardConfig.Cooldown = 20;
    ads->adConfig = EveryClass(entry);
    struct Case {
        const char* what;
        bool loaded;
        double sinceLast;  // < 0: no video shown before
        bool shows;
    } cases[] = {
        {"nothing loaded", false, -1, false},
        {"loaded, none before", true, -1, true},
        {"loaded, 20 s after the last", true, 20, false},
        {"loaded, 21 s after the last", true, 21, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads->lastTimeOpenReward = engine::DateTime::MinValue();
        // The last video is dated back instead of moving the clock, so each row sets its own
        // distance: 20 s is refused and 21 s is allowed.
        if (c.sinceLast >= 0) ads->lastTimeOpenReward = engine::Clock::LocalNow().AddSeconds(-c.sinceLast);
        // Drops ads left ready by earlier rows; otherwise a row meant to have nothing loaded could
        // still find one.
        network->ready.clear();
        if (c.loaded) LoadFullScreen();
        int textBefore = ads->_interactiveUI->playCount();
        int countBefore = PrefInfo::GetAdsRewardCount();
        bool ran = false;
        ads->ShowAdsRewarded("OutOfEnergy", [&] { ran = true; });
        if (c.shows) network->Rewarded(max->MAX_Rewarded_AdUnitId);
        EXPECT_EQ(ran, c.shows);
        EXPECT_EQ(ads->_interactiveUI->playCount() - textBefore, c.shows ? 0 : 1);
        EXPECT_EQ(PrefInfo::GetAdsRewardCount() - countBefore, c.shows ? 1 : 0);
        if (c.shows) network->Hidden(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);
    }
    // The last row shows a video and plays no text, so this is the text of the row before it: a
    // cooldown refusal gives the no-video text too.
    EXPECT_EQ(ads->_interactiveUI->showText, kNoVideoText);
}

// The backend's ad record: one per interstitial the policy lets through (loaded or not) and one per
// rewarded video started, with the level number, the placement and the class at that moment.
TEST_F(AdsPolicy, Backend_LogsEachAdLetThroughWithLevelPlacementAndClass) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.interstitialConfig.Cooldown = 30;
    entry.rewardConfig.Cooldown = 30;
    ads->adConfig = EveryClass(entry);
    SetLevelNumber(7);  // class t01
    using Records = std::vector<BackendAdRecord>;
    // Each row starts from both ads loaded and no cooldown, and its request then spoils just the
    // condition it is about, for example by emptying the ready ads.
    struct Case {
        const char* what;
        std::function<void()> request;
        Records expected;
    } cases[] = {
        {"interstitial shown",
         [&] { RequestInterstitial("EndGame"); },
         {{"7", AdType::interstitial, "EndGame", "", "t01", AdActionType::view, ""}}},
        {"interstitial let through with nothing loaded",
         [&] {
             network->ready.clear();
             RequestInterstitial("BackToHome");
         },
         {{"7", AdType::interstitial, "BackToHome", "", "t01", AdActionType::view, ""}}},
        {"interstitial in its cooldown",
         [&] {
             // Exactly 30 s ago with a 30 s cooldown, the latest moment at which a request is
             // still refused.
             ads->lastTimeOpenInter = engine::Clock::LocalNow().AddSeconds(-30);
             RequestInterstitial("RestartGame");
         },
         {}},
        // The started video already counts, so the record carries the watcher's class.
        {"rewarded video started",
         [&] { ads->ShowAdsRewarded("Revive", [] {}); },
         {{"7", AdType::videoReward, "Revive", "", "t10", AdActionType::view, ""}}},
        {"rewarded video in its cooldown",
         [&] {
             ads->lastTimeOpenReward = engine::Clock::LocalNow().AddSeconds(-30);
             ads->ShowAdsRewarded("AdsNextX2", [] {});
         },
         {}},
        {"no rewarded video ready",
         [&] {
             network->ready.clear();
             ads->ShowAdsRewarded("OutOfEnergy", [] {});
         },
         {}},
        {"ad break", [&] { ads->ShowAdsBreak([] {}); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the player back to class t01. Without it the rewarded row would leave its count
        // behind, and every later row would run as t10.
        engine::Prefs::DeleteKey(PrefInfo::AdsRewardCountKey);
        ads->lastTimeOpenInter = ads->lastTimeOpenReward = engine::DateTime::MinValue();
        LoadFullScreen();
        // Cleared last, right before the request, so the comparison sees only what this request
        // sent. The whole list is compared, so an extra record fails as well.
        backend->ads.clear();
        c.request();
        EXPECT_EQ(backend->ads, c.expected);
        CloseFullScreen();
    }
    EXPECT_TRUE(backend->impressions.empty()) << "the scripted network paid for nothing";
}

// Every format asked for twice: once with the class in the table, where it shows, and once with a
// table that lacks the class, where nothing shows and every caller still goes on as it should.
TEST_F(AdsPolicy, NoEntryForTheClass_NoFormatShowsAndNoCallerIsStuck) {
    // When the caller's callback is expected: not at all, only if the ad showed, or in either
    // case.
    enum class Continues { Never, WhenShown, Always };
    struct Outcome {
        bool shown = false;
        bool continued = false;
    };
    struct Case {
        const char* format;
        // A value of -1 keeps ShowBannerAds on the plain banner, and 1 makes it use the
        // collapsible one from level 1 on.
        int collapsingLevel;  // the entry's levelShowCollapsingBanner
        Continues continues;  // an app-open ad's is its OnShowComplete; banners have none
        std::function<Outcome()> request;
    } cases[] = {
        {"interstitial", -1, Continues::Always,
         [&] {
             int before = network->ShowsOf(AdFormat::Interstitial);
             bool continued = false;
             ads->ShowAdsInterstitial("EndGame", [&] { continued = true; });
             return Outcome{network->ShowsOf(AdFormat::Interstitial) > before, continued};
         }},
        {"rewarded video", -1, Continues::WhenShown,
         [&] {
             int before = network->ShowsOf(AdFormat::Rewarded);
             int text = ads->_interactiveUI->playCount();
             int started = PrefInfo::GetAdsRewardCount();
             bool paid = false;
             ads->ShowAdsRewarded("Revive", [&] { paid = true; });
             // Read before the reward event is sent. That event goes out even when nothing showed,
             // to prove that it then pays nothing.
             bool shown = network->ShowsOf(AdFormat::Rewarded) > before;
             network->Rewarded(max->MAX_Rewarded_AdUnitId);  // a reward event pays only a shown video
             EXPECT_EQ(ads->_interactiveUI->playCount() - text, shown ? 0 : 1) << "the no-video text";
             EXPECT_EQ(PrefInfo::GetAdsRewardCount() - started, shown ? 1 : 0);
             return Outcome{shown, paid};
         }},
        {"plain banner", -1, Continues::Never,
         [&] {
             ads->ShowBannerAds();
             return Outcome{BannerVisible(AdFormat::Banner), false};
         }},
        {"collapsible banner", 1, Continues::Never,
         [&] {
             ads->ShowBannerAds();
             return Outcome{BannerVisible(AdFormat::CollapsibleBanner), false};
         }},
        {"medium rectangle", -1, Continues::Never,
         [&] {
             ads->ShowIABBanner();
             return Outcome{BannerVisible(AdFormat::MediumRectangle), false};
         }},
        {"app-open ad", -1, Continues::WhenShown,
         [&] {
             int before = network->ShowsOf(AdFormat::AppOpen);
             bool opened = false;
             ads->ShowOpenAds([&] { opened = true; }, nullptr);
             return Outcome{network->ShowsOf(AdFormat::AppOpen) > before, opened};
         }},
        {"ad break", -1, Continues::Always,
         [&] {
             int before = network->ShowsOf(AdFormat::Interstitial);
             bool continued = false;
             ads->ShowAdsBreak([&] { continued = true; });
             return Outcome{network->ShowsOf(AdFormat::Interstitial) > before, continued};
         }},
    };
    SetLevelNumber(2);  // class t00
    for (const Case& c : cases) {
        // Without the entry first: the rewarded row's reward event then meets no stored payout.
        for (bool inTable : {false, true}) {
            SCOPED_TRACE(std::string(c.format) + (inTable ? ", class in the table" : ", class missing"));
            AdsWithTypeUser entry = OpenEntry("");
            entry.levelShowCollapsingBanner = c.collapsingLevel;
            if (inTable) {
                ads->adConfig = EveryClass(entry);
            } else {
                // The table is not empty but holds only t04, so the lookup for t00 fails because
                // of the class and not because there is no table.
                ads->adConfig = AdConfig{};
                entry.userType = "t04";
                ads->adConfig.config.push_back(entry);
            }
            engine::Prefs::DeleteKey(PrefInfo::AdsRewardCountKey);  // stays t00, never a video watcher
            ads->lastTimeOpenInter = ads->lastTimeOpenReward = engine::DateTime::MinValue();
            // Clears banners from the row before, since the banner rows look at what is visible
            // and not at a number of shows.
            ads->HideBannerAds();
            ads->HideIABBanner();
            LoadFullScreen();
            network->Loaded(AdFormat::AppOpen, second->OpenAdsID);
            backend->ads.clear();
            // Confirms the premise of the row: the current class is found exactly when the table
            // was built to hold it.
            ASSERT_EQ(ads->CurrentEntry() != nullptr, inTable);

            Outcome got = c.request();
            EXPECT_EQ(got.shown, inTable);
            bool continues =
                c.continues == Continues::Always || (c.continues == Continues::WhenShown && inTable);
            EXPECT_EQ(got.continued, continues);
            if (!inTable) {
                EXPECT_TRUE(backend->ads.empty()) << "nothing shown, nothing logged";
            }
            CloseFullScreen();
        }
    }
    // The log is cleared in the set-up, and the table meets the missing class in all seven
    // formats, so a count of 1 means the warning is not repeated. The second, narrower search
    // shows that this one warning names t00.
    EXPECT_EQ(engine::Log::Count("no entry for class", engine::LogLevel::Warning), 1) << "said once";
    EXPECT_EQ(engine::Log::Count("no entry for class t00", engine::LogLevel::Warning), 1);
}

// The plain banner covers levels 2 to 4, and from level 5 the collapsible one takes its place, so
// the two are never up together. The medium rectangle also waits for level 5 here, although with a
// collapsing level of -1 it can show at level 2, as the test above expects.
TEST_F(AdsPolicy, Banners_PlainBelowTheCollapsingLevelCollapsibleFromIt) {
    AdsWithTypeUser entry = OpenEntry("");
    entry.levelShowBanner = 2;
    entry.levelShowCollapsingBanner = 5;
    struct Case {
        int level;
        bool plain, collapsible, mrec;
    } cases[] = {
        {1, false, false, false}, {2, true, false, false}, {4, true, false, false}, {5, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ads->adConfig = EveryClass(entry);
        SetLevelNumber(c.level);
        ads->HideBannerAds();
        ads->HideIABBanner();
        ads->ShowBannerAds();
        ads->ShowIABBanner();
        EXPECT_EQ(network->banners[AdFormat::Banner].visible, c.plain);
        // Below level 5 the network may have no entry for this format, which counts as not
        // visible.
        EXPECT_EQ(network->banners.count(AdFormat::CollapsibleBanner) &&
                      network->banners[AdFormat::CollapsibleBanner].visible,
                  c.collapsible);
        EXPECT_EQ(network->banners[AdFormat::MediumRectangle].visible, c.mrec);
    }
}

TEST_F(AdsPolicy, Table_PackagedFileHasEveryClassAndDamagedTablesTurnForcedAdsOff) {
    // The packaged table, as the controller read it when it was created.
    ads->SetAdConfig();
    for (const char* t : {"t00", "t01", "t02", "t03", "t04", "t10", "t11", "t12", "t13"}) {
        const AdsWithTypeUser* e = ads->adConfig.GetConfig(t);
        // GetConfig gives null for a class that is not in the table, so the test has to stop here
        // before it reads the entry.
        ASSERT_NE(e, nullptr) << t;
        EXPECT_GE(e->levelShowInterstitial, 2) << t << ": no interstitial in the very first levels";
        EXPECT_GT(e->interstitialConfig.Cooldown, 0) << t;
    }
    struct Case {
        const char* what;
        const char* text;
        bool parses;
        int cooldown;  // of the "t00" entry when it parses
    } cases[] = {
        {"missing numbers read as 0", R"({"config":[{"userType":"t00"}]})", true, 0},
        {"full entry", R"({"config":[{"userType":"t00","interstitialConfig":{"Cooldown":45}}]})", true, 45},
        {"a number as text", R"({"config":[{"userType":"t00","interstitialConfig":{"Cooldown":"45"}}]})",
         false, 0},
        {"not JSON", "{config", false, 0},
        {"config not a list", R"({"config":{}})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An absent number is read as 0, but a value of the wrong type rejects the whole table: a
        // Cooldown of "45" in quotes gives no result at all, not an entry with 0 or 45.
        auto parsed = AdConfig::Parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.parses);
        if (c.parses) {
            EXPECT_EQ(parsed->GetConfig("t00")->interstitialConfig.Cooldown, c.cooldown);
        }
    }
}

// A table that cannot be read leaves the config empty instead of keeping the one loaded before,
// and with no entry for any class even a loaded ad is refused.
TEST_F(AdsPolicy, Table_UnreadablePackagedTableShowsNoAds) {
    TempDir content;
    std::filesystem::create_directories(content / "Json");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before SetAdConfig reads it. The folder has to exist by then, as opening a file does not
    // create it.
    std::ofstream(content / "Json/AdsConfig.json") << "{ damaged";
    // The content path is redirected for this one call only, so that nothing read later comes from
    // the damaged folder.
    engine::Paths::SetContentPath(content.Path());
    ads->SetAdConfig();
    engine::Paths::SetContentPath("");
    EXPECT_TRUE(ads->adConfig.config.empty());
    LoadFullScreen();
    EXPECT_FALSE(RequestInterstitial());
    EXPECT_FALSE(ads->IsAllowToShowBanner());
    bool paid = false;
    ads->ShowAdsRewarded("DailyReward", [&] { paid = true; });
    EXPECT_EQ(network->ShowsOf(AdFormat::Rewarded), 0);
    EXPECT_FALSE(paid);
}

// The ad break runs as a routine that waits half a second, tries an interstitial and then gives
// the coins. The checks at 0.4 s and 0.6 s sit on either side of that wait.
TEST_F(AdsPolicy, AdBreak_ShowsWithoutThePolicyAndGivesItsCoins) {
    auto* breaker = world->Create("AdBreak")->Add<AdBreakController>();
    // The loaded pass has to come first. Nothing empties the network's ready ads between passes,
    // so the second finds none only because the first has shown its ad.
    for (bool loaded : {true, false}) {
        SCOPED_TRACE(loaded ? "an interstitial is loaded" : "nothing loaded");
        network->shows.clear();
        if (loaded) network->Loaded(AdFormat::Interstitial, max->MAX_Interstitial_AdUnitId);
        // Read anew in each pass, since the gift of the first pass stays in the store.
        int coins = store->GetResource("c_1");
        breaker->StartRoutine(breaker->AdsBreak(false));
        Seconds(0.4);
        EXPECT_EQ(store->GetResource("c_1"), coins) << "not before half a second";
        Seconds(0.2);
        EXPECT_EQ(network->ShowsOf(AdFormat::Interstitial), loaded ? 1 : 0);
        EXPECT_EQ(store->GetResource("c_1"), coins + AdBreakController::kGiftCoins)
            << "the gift comes either way";
        EXPECT_EQ(PrefInfo::GetAdsInterCount(), 0) << "no interstitial counters for the ad break";
        if (loaded) network->Hidden(AdFormat::Interstitial, max->MAX_Interstitial_AdUnitId);
    }
}

// The count is raised while the set-up creates the services and starts them. The base set-up
// resets the prefs first, so it is 1 whichever tests ran before.
TEST_F(AdsPolicy, Startup_CountsTheSession) {
    EXPECT_EQ(PrefInfo::GetUserSession(), 1);
}

}  // namespace
}  // namespace ads_test
