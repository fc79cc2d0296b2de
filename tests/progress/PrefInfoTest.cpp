/*
 * Checks the typed accessors that PrefInfo puts over the key-value preferences. The tests write
 * through an accessor, many then reload the preferences as a restart would, and they read the
 * value back through the accessor and often under its raw key as well. That second read fixes the
 * key names and encodings that installed games already have on disk. Prefs is static state shared
 * by the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/StoreFixture.h"
#include "progress/store/PrefInfo.h"

using engine::DateTime;
using engine::Prefs;

namespace {

// Gives each test an empty preference store in a temporary folder, away from any real one.
class PrefInfoTest : public ::testing::Test {
  protected:
    // The path is changed before the reset, so that whatever Prefs loads afterwards comes from the
    // temporary folder.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(dir.Path());
        Prefs::ResetForTests();
    }
    // Mirrors SetUp: the state is dropped while the path still names the temporary folder, and
    // only then is the path given up.
    void TearDown() override {
        Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    // What a restart would read.
    static void Restart() { Prefs::Reload(); }

    // GoogleTest builds a new fixture object per test, so each test gets its own folder, which
    // outlives TearDown.
    progress_test::TempDir dir;
};

}  // namespace

// No key exists yet, so each getter must supply its own default. Ads are the one flag here that
// defaults to true, and a login that never happened reads as MinValue.
TEST_F(PrefInfoTest, FreshInstall_ReadsDefaults) {
    EXPECT_FALSE(PrefInfo::AskForPermission());
    EXPECT_EQ(PrefInfo::GetUserSession(), 0);
    EXPECT_EQ(PrefInfo::GetCountAds("RestartGame"), 0);
    EXPECT_EQ(PrefInfo::GetAdsInterCount(), 0);
    EXPECT_EQ(PrefInfo::GetAdsRewardCount(), 0);
    EXPECT_TRUE(PrefInfo::IsAdOn());
    EXPECT_EQ(PrefInfo::GetFirstTime(), "");
    EXPECT_FALSE(PrefInfo::IsFiredTrackingRetention(3));
    EXPECT_EQ(PrefInfo::TotalTimeUserPlayed(), 0);
    EXPECT_FALSE(PrefInfo::IsDoneTutDecoration());
    EXPECT_FALSE(PrefInfo::IsFunnelLogCompleted("FTUE"));
    EXPECT_EQ(PrefInfo::GetFunnelCurrentStep("FTUE"), 0);
    EXPECT_EQ(PrefInfo::GetLastTimeLogin(), DateTime::MinValue());
    EXPECT_EQ(PrefInfo::GetDayPlayed(), 0);
    EXPECT_FALSE(PrefInfo::IsPostLevelPopupShowed());
    EXPECT_FALSE(PrefInfo::IsTutorialShowed(12));
}

// The raw key is checked next to the getter because the two names can differ: CountAdsReward
// writes AdsRewardCount, and the ad placement is appended to CountAds, giving CountAdsBackToHome.
TEST_F(PrefInfoTest, Counters_AddOneUnderTheirKeyAndPersist) {
    struct Row {
        const char* key;
        std::function<void()> count;
        std::function<int()> read;
    };
    const Row rows[] = {
        {"UserSession", PrefInfo::CountUserSession, PrefInfo::GetUserSession},
        {"CountAdsBackToHome", [] { PrefInfo::CountAds("BackToHome"); },
         [] { return PrefInfo::GetCountAds("BackToHome"); }},
        {"AdsInterCount", PrefInfo::AdsInterCount, PrefInfo::GetAdsInterCount},
        {"AdsRewardCount", PrefInfo::CountAdsReward, PrefInfo::GetAdsRewardCount},
        {"Day_Played", PrefInfo::CountDayPlayed, PrefInfo::GetDayPlayed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        for (int i = 0; i < 3; ++i) row.count();
        // Reloading before the read shows that counting alone is enough to persist, without a
        // separate save call.
        Restart();
        EXPECT_EQ(row.read(), 3);
        EXPECT_EQ(Prefs::GetInt(row.key), 3);
    }
    // Placements count apart, and one can be reset alone.
    PrefInfo::CountAds("RestartGame");
    // This placement stands at 3 from the table above; resetting it must leave the other one at 1.
    PrefInfo::ResetCountAds("BackToHome");
    EXPECT_EQ(PrefInfo::GetCountAds("BackToHome"), 0);
    EXPECT_EQ(PrefInfo::GetCountAds("RestartGame"), 1);

    // A counter at the largest int stays there; wrapping would turn it negative.
    Prefs::SetInt("UserSession", std::numeric_limits<int>::max());
    PrefInfo::CountUserSession();
    EXPECT_EQ(PrefInfo::GetUserSession(), std::numeric_limits<int>::max());
}

// A flag is an int that must equal 1, so any other stored number, such as 2, reads as false. Flags
// with an id build it into the key, with an underscore for TrackingRetention_7 and without one for
// TutorialShowed12.
TEST_F(PrefInfoTest, Flags_TrueExactlyWhenTheStoredIntIsOne) {
    struct Row {
        const char* key;
        std::function<void()> set;
        std::function<bool()> read;
    };
    const Row rows[] = {
        {"AskForPermission", PrefInfo::SetAskForPermission, PrefInfo::AskForPermission},
        {"TutDecoration", PrefInfo::SetDoneTutDecoration, PrefInfo::IsDoneTutDecoration},
        {"PostLevelPopupShowed", PrefInfo::PostLevelPopupShow, PrefInfo::IsPostLevelPopupShowed},
        {"TrackingRetention_7", [] { PrefInfo::SetFiredTrackingRetention(7); },
         [] { return PrefInfo::IsFiredTrackingRetention(7); }},
        {"TutorialShowed12", [] { PrefInfo::SetTutorialShowed(12); },
         [] { return PrefInfo::IsTutorialShowed(12); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        row.set();
        Restart();
        EXPECT_TRUE(row.read());
        EXPECT_EQ(Prefs::GetInt(row.key), 1);
        Prefs::SetInt(row.key, 2);
        EXPECT_FALSE(row.read());
    }
    // Setting ids 7 and 12 must not leak to others; 1 is also a prefix of 12, so the whole id has
    // to count.
    EXPECT_FALSE(PrefInfo::IsFiredTrackingRetention(3));
    EXPECT_FALSE(PrefInfo::IsTutorialShowed(1));
}

// In the FTUE funnel the stored steps 3, 4 and 5 read back as 2, while 6 and above read as stored.
// Other funnels are not folded: step 4 of Shop stays 4. In both, -1 marks the funnel as completed.
TEST_F(PrefInfoTest, Funnel_FtueMidStepsReadAsTwo) {
    struct Row {
        const char* funnel;
        int stored;
        int current;
        bool completed;
    };
    const Row rows[] = {
        {"FTUE", 0, 0, false}, {"FTUE", 2, 2, false},  {"FTUE", 3, 2, false}, {"FTUE", 4, 2, false},
        {"FTUE", 5, 2, false}, {"FTUE", 6, 6, false},  {"FTUE", 9, 9, false}, {"FTUE", -1, -1, true},
        {"Shop", 4, 4, false}, {"Shop", -1, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.funnel << " " << row.stored);
        PrefInfo::LogFunnel(row.funnel, row.stored);
        // The step is stored as logged; the folding happens only on reading, so the real step
        // isn't lost.
        EXPECT_EQ(Prefs::GetInt(std::string("FunnelLog") + row.funnel), row.stored);
        EXPECT_EQ(PrefInfo::GetFunnelCurrentStep(row.funnel), row.current);
        EXPECT_EQ(PrefInfo::IsFunnelLogCompleted(row.funnel), row.completed);
    }
}

TEST_F(PrefInfoTest, AdOn_DefaultsOnAndFollowsSetAd) {
    PrefInfo::SetAd(false);
    Restart();
    EXPECT_FALSE(PrefInfo::IsAdOn());
    // The fallback of 1 makes this check meaningful: a missing key would give 1, so 0 proves that
    // the value was written.
    EXPECT_EQ(Prefs::GetInt("AdOn", 1), 0);
    PrefInfo::SetAd(true);
    EXPECT_TRUE(PrefInfo::IsAdOn());
}

// The time is kept as DateTime text. Text in another order, without a time of day or with month 13
// reads as MinValue, so a caller can't tell a damaged value from a first login.
TEST_F(PrefInfoTest, LastTimeLogin_RoundTripsAndUnreadableReadsAsNeverSet) {
    const DateTime when(2024, 5, 17, 23, 59, 58);
    PrefInfo::SetLastTimeLogin(when);
    Restart();
    EXPECT_EQ(PrefInfo::GetLastTimeLogin(), when);
    EXPECT_EQ(Prefs::GetString("LastTimeLogin"), when.ToText());

    for (const char* stored : {"", "17/05/2024 23:59:58", "2024-05-17", "2024-13-01 00:00:00", "yesterday"}) {
        SCOPED_TRACE(stored);
        Prefs::SetString("LastTimeLogin", stored);
        EXPECT_EQ(PrefInfo::GetLastTimeLogin(), DateTime::MinValue());
    }
}

// The total adds up, 40 + 2 = 42, whereas the first time is stored as the text it was given, under
// the key FirstTimePlay.
TEST_F(PrefInfoTest, TextAndTotals_RoundTrip) {
    PrefInfo::SetFirstTime("2024-05-17");
    PrefInfo::AddTotalTimeUserPlayed(40);
    PrefInfo::AddTotalTimeUserPlayed(2);
    Restart();
    EXPECT_EQ(PrefInfo::GetFirstTime(), "2024-05-17");
    EXPECT_EQ(Prefs::GetString("FirstTimePlay"), "2024-05-17");
    EXPECT_EQ(PrefInfo::TotalTimeUserPlayed(), 42);
    EXPECT_EQ(Prefs::GetInt("TotalTimeUserPlayed"), 42);
}
