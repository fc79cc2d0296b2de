// The home screen: level text, feature buttons and the feature that opens by itself, the
// out-of-content notice, the developer controls' actions; and the feature levels' configuration.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "progress/store/PrefInfo.h"
#include "ui/ScreenFixture.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/HomeUI.h"
#include "ui/home/PopupConfig.h"

using namespace engine;
using ui_test::ScreenTest;

// A value that is missing, negative, fractional or a string closes its own feature and adds one
// warning, while the other key is still read: -2 beside 1 gives Never and 1. Text that is not an
// object, or not JSON, closes both features but warns once, not once for each key.
TEST(PopupConfig, ParseReadsLevelsAndKeepsBadOnesClosed) {
    struct Row {
        const char* text;
        int daily, weekly;
        std::size_t warnings;
    } rows[] = {
        {R"({"f_daily": 3, "f_weektask": 6})", 3, 6, 0},
        {R"({"f_daily": 4})", 4, PopupConfig::Never, 1},
        {R"({"f_daily": -2, "f_weektask": 1})", PopupConfig::Never, 1, 1},
        {R"({"f_daily": 2.5, "f_weektask": "7"})", PopupConfig::Never, PopupConfig::Never, 2},
        {R"([3, 6])", PopupConfig::Never, PopupConfig::Never, 1},
        {"not json", PopupConfig::Never, PopupConfig::Never, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // A new list for each row, so the warnings of earlier rows do not add to the count.
        std::vector<std::string> warnings;
        PopupConfig c = PopupConfig::Parse(r.text, &warnings);
        EXPECT_EQ(c.f_daily, r.daily);
        EXPECT_EQ(c.f_weektask, r.weekly);
        EXPECT_EQ(warnings.size(), r.warnings);
    }
}

TEST(PopupConfig, ThePackagedLevelsOpenDailyRewardsBeforeWeeklyQuests) {
    // Emptied first, so that the count below holds only what Load() itself reports.
    engine::Log::Clear();
    PopupConfig c = PopupConfig::Load();
    EXPECT_EQ(engine::Log::Count("config", engine::LogLevel::Warning), 0);
    EXPECT_GT(c.f_daily, 1) << "not on the first level, which the tutorial owns";
    EXPECT_LT(c.f_daily, c.f_weektask);
    // The weekly quests must open while there are still numbered levels to play, as the home
    // screen turns to challenge levels at index 50.
    EXPECT_LT(c.f_weektask, 50);
}

namespace {

// A test sets the stored level index first and then calls Arrive(), which builds the home screen
// anew from it. Screens that open are looked up by name under Controllers, whether they came up by
// themselves or by a tap.
class HomeTest : public ScreenTest {
  protected:
    // Arrives home: a fresh home screen that has run its first frame.
    HomeUI* Arrive() {
        // The old home screen goes first, then everything left under Controllers, so a popup from
        // the last arrival cannot be taken for one that this arrival opened. On the first call
        // there is no home screen yet.
        if (home) world->DestroyImmediate(&home->object());
        for (Object* o : world->Find("Controllers")->Children()) world->DestroyImmediate(o);
        Frames(1);
        home = BuildHomeUI(nullptr, 0)->Get<HomeUI>();
        Frames(2);
        return home;
    }
    // False both for a screen that was never made and for one that exists but is inactive, itself
    // or through a parent.
    bool Opened(const char* name) {
        Object* o = world->Find(std::string("Controllers/") + name);
        return o && o->activeInHierarchy();
    }
    HomeUI* home = nullptr;
};

}  // namespace

// A feature's button stays from its level on, but its screen opens by itself only on exactly that
// level. Index 2 is level 3 and opens the daily rewards; index 4 is level 5 and shows the daily
// button with nothing opened.
TEST_F(HomeTest, Home_LevelTextFeatureButtonsAndTheFeatureOfThisLevel) {
    const PopupConfig config = PopupConfig::Load();
    // The table below is written for these two numbers. If the packaged configuration changes, the
    // test stops here and does not fail row by row.
    ASSERT_EQ(config.f_daily, 3);
    ASSERT_EQ(config.f_weektask, 6);
    struct Row {
        int levelIndex;
        const char* text;
        bool daily, weekly;
        const char* opens;  // the screen that opened by itself, or ""
    } rows[] = {
        {0, "Level 1", false, false, ""},
        {1, "Level 2", false, false, ""},
        {2, "Level 3", true, false, "DailyRewardUI"},
        {4, "Level 5", true, false, ""},
        {5, "Level 6", true, true, "WeeklyQuestUI"},
        {11, "Level 12", true, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        store->gameData.LevelIndex = r.levelIndex;
        HomeUI* h = Arrive();
        EXPECT_EQ(h->levelText->text, r.text);
        EXPECT_EQ(h->dailyReward->object().activeSelf(), r.daily);
        EXPECT_EQ(h->weeklyTask->object().activeSelf(), r.weekly);
        // Comparing with the expected name also proves that the other screen stayed closed, and
        // that both did where the name is empty.
        EXPECT_EQ(Opened("DailyRewardUI"), std::string(r.opens) == "DailyRewardUI");
        EXPECT_EQ(Opened("WeeklyQuestUI"), std::string(r.opens) == "WeeklyQuestUI");
        // The key uses the level number, so index 2 writes Feature3. It is set on levels without a
        // feature as well.
        EXPECT_EQ(Prefs::GetInt("Feature" + std::to_string(r.levelIndex + 1), 0), 1);
    }
}

// The Feature3 mark is left by the first arrival and Arrive() does not clear it, so the two later
// passes show that the mark does not keep the screen from opening again.
TEST_F(HomeTest, Home_TheDailyRewardOpensOnEveryArrivalAtItsLevel) {
    store->gameData.LevelIndex = 2;
    for (int arrival = 0; arrival < 3; ++arrival) {
        SCOPED_TRACE(arrival);
        Arrive();
        EXPECT_TRUE(Opened("DailyRewardUI"));
    }
}

TEST_F(HomeTest, Home_ButtonsOpenTheirScreens) {
    // Level 8 lies past both feature levels, 3 and 6: the two buttons are there and nothing has
    // opened by itself, which the check before each tap relies on.
    store->gameData.LevelIndex = 7;
    HomeUI* h = Arrive();
    struct Row {
        ui::Button* button;
        const char* screen;
    } rows[] = {{h->dailyReward, "DailyRewardUI"},
                {h->weeklyTask, "WeeklyQuestUI"},
                {h->settingButton, "SettingPopup"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.screen);
        EXPECT_FALSE(Opened(r.screen));
        Tap(&r.button->object());
        EXPECT_TRUE(Opened(r.screen));
        // Closed again, so the next button is not under it.
        world->Find(std::string("Controllers/") + r.screen)->Get<UICanvas>()->Hide();
        Seconds(0.5);
    }
}

// The second arrival builds a new home screen, so what keeps the notice away must be the stored
// mark and not a field of the old screen.
TEST_F(HomeTest, Home_PostGameShowsChallengeAndTheNoticeOnlyOnce) {
    store->gameData.LevelIndex = 50;
    HomeUI* h = Arrive();
    EXPECT_EQ(h->levelText->text, "Challenge Level");
    ASSERT_TRUE(Opened("NotificationPopup"));
    NotificationPopup* notice = ui->notificationPopup.get();
    EXPECT_EQ(notice->titleText->text, "OUT OF CONTENT");
    EXPECT_EQ(notice->descriptionText->text,
              "Congratulations! You have cleared all level. Please wait for out new content in the future or "
              "play there "
              "levels again.");
    EXPECT_TRUE(PrefInfo::IsPostLevelPopupShowed());
    // Closed by hand and given half a second to go, so that the later check cannot find this first
    // notice still open.
    notice->Hide();
    Seconds(0.5);
    EXPECT_FALSE(Opened("NotificationPopup"));

    h = Arrive();
    EXPECT_EQ(h->levelText->text, "Challenge Level");
    EXPECT_FALSE(Opened("NotificationPopup"));
}

// LevelSkip() turns the typed level into an index one lower. Text that is not wholly a number, or
// a number below 1, leaves the index as it was.
TEST_F(HomeTest, Home_DeveloperLevelJumpAndCoins) {
    store->gameData.LevelIndex = 3;
    HomeUI* h = Arrive();
    EXPECT_EQ(h->field->text, "4") << "the field starts at the current level";
    struct Row {
        const char* typed;
        // The rows build on each other: 12 gives index 11, the next three are refused and keep 11,
        // and 1 gives index 0.
        int levelIndex;  // after LevelSkip
    } rows[] = {{"12", 11}, {"abc", 11}, {"0", 11}, {"7x", 11}, {"1", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        h->field->text = r.typed;
        h->LevelSkip();
        EXPECT_EQ(store->gameData.LevelIndex, r.levelIndex);
    }
    // The field still holds 1 from the last row, so the steps give 1 + 10 + 1 - 1 = 11.
    h->FieldUpTen();
    h->FieldUp();
    h->FieldDown();
    EXPECT_EQ(h->field->text, "11");
    h->LevelSkip();
    EXPECT_EQ(h->levelText->text, "Level 11");

    int coins = store->GetResource("c_1"), hammers = store->GetResource("c_5");
    h->Add1000Coin();
    EXPECT_EQ(store->GetResource("c_1"), coins + 1000);
    // The one call raises c_5 by the same amount as c_1.
    EXPECT_EQ(store->GetResource("c_5"), hammers + 1000);
}
