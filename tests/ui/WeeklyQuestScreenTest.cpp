// The weekly-quest popup on the real template: the timed filling of its rows, the completed look
// and the star flight, the chests and their reward screen, the countdown, the info panel and both
// ways out (its close button and the back key).
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "progress/rewards/RewardUI.h"
#include "progress/weekly/WeeklyQuestInfoPanel.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "progress/weekly/WeeklyQuestUI.h"
#include "ui/BackKeyHandler.h"
#include "ui/ScreenFixture.h"

using namespace engine;
using T = WeeklyTarget;

namespace {

// Checks the weekly quest popup against a stored task set, the progress on it and a simulated
// clock. Most tests put the set and progress in place first and then call Open, because the popup
// shows what is stored. Rows and stars then fill in on a fixed schedule, so each check belongs to
// a certain time after opening, and chests are tried once the rows are filled. Stars decide which
// chest opens; its reward goes to the store and partly to the reward screen.
bool Live(const Object* o) {
    return o && !o->IsPendingDestroy() && o->activeInHierarchy();
}

class WeeklyPopupTest : public ui_test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Has to be set before LoadContent, which reads the task and reward pools from there.
        Paths::SetContentPath(std::string(HEXSTACK_SOURCE_DIR) + "/content");
        weekly = world->Create("Weekly")->Add<WeeklyQuestSystem>();
        weekly->LoadContent();
        // A fixed seed makes the drawn set and the random chest line the same on each run.
        Random::Seed(7);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        // The content path is static and would otherwise stay set for tests that run after this
        // one.
        Paths::SetContentPath("");
    }
    // A stored set anchored this morning, as a draw leaves it.
    void UseSet(const std::vector<WeeklyTask>& tasks) {
        // Cuts the current time down to its date and adds seven hours, giving today at 07:00. With
        // that stamp the popup keeps the stored set instead of drawing a new one.
        Prefs::SetString(WeeklyQuestSystem::LastResetKey, Clock::LocalNow().Date().AddHours(7).ToText());
        store->SetWeeklyTaskData(tasks);
    }
    WeeklyQuestUI* Open() {
        // The popup pointer can be null if nothing opened, so callers assert on it before use.
        ui->ShowWeeklyRewardUI();
        return ui->weeklyQuestUI.get();
    }
    static std::string ProgressOf(WeeklyQuestElementUI* row) { return row->progressText->text; }

    WeeklyQuestSystem* weekly = nullptr;
};

// Seven tasks; the hammer (20 stars) and the swap (15) are complete.
const std::vector<WeeklyTask> kSet = {
    {T::UseHammerXTimes, 5, 20},
    {T::UseSwapXTimes, 1, 15},
    {T::UseRefreshXTimes, 2, 15},
    {T::CollectXCoins, 1000, 10},
    {T::UseBoosterXTimes, 8, 10},
    {T::ClaimDailyAllDailyRewards, 1, 15},
    {T::ClearXConsecutiveLevelsOnFirstTry, 3, 15},
};

}  // namespace

// The one test here that checks a drawn set against the rows: it skips UseSet, so HasSet turning
// true shows that opening did the draw. Row i has to carry the text, stars and slot number of task
// i.
TEST_F(WeeklyPopupTest, FirstOpeningDrawsASetAndFillsTheRowsOnTheirTimer) {
    WeeklyQuestUI* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(weekly->HasSet()) << "opening draws the first set";
    Frames(1);
    ASSERT_EQ(popup->rows.size(), 7u);
    const WeeklyQuestActive& set = *weekly->GetWeeklyQuestData();
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(popup->rows[i]->text->text, WeeklyQuestSystem::TaskText(set.tasks[i]));
        EXPECT_EQ(popup->rows[i]->starText->text, std::to_string(set.tasks[i].reward));
        EXPECT_EQ(popup->rows[i]->Slot(), static_cast<int>(i));
    }
    EXPECT_NE(popup->closeControl, nullptr);
    EXPECT_TRUE(Live(&popup->closeControl->object())) << "a visible way out";
    EXPECT_EQ(popup->CountdownTarget(), DateTime(2024, 5, 18, 7, 0, 0));
    // The target is 07:00 on the 18th, so the clock stands just after 09:30 the day before. The
    // seconds are dropped, not rounded up.
    EXPECT_EQ(popup->countdownText->text, "21H:29M");
}

TEST_F(WeeklyPopupTest, RowsFillAfterAQuarterSecondOneTenthApartAndWaitLongerForNewCompletions) {
    struct Row {
        const char* what;
        bool newlyComplete;
        // The last of seven rows fills at 0.25 + 6 * 0.1 = 0.85 s, and the stars come with it. A
        // new completion adds 1.5 s, making 2.35 s.
        double starsAt;  // seconds after opening when the star bar shows the stars
    } rows[] = {
        {"nothing newly complete", false, 0.25 + 6 * 0.1},
        {"a task newly complete", true, 0.25 + 6 * 0.1 + 1.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Storing the set again also restarts its progress: the second pass adds 6 once more and
        // still expects 6, not 12.
        UseSet(kSet);
        // The first pass leaves slot 0 marked as shown, and marks outlive the popup. Without this
        // reset the second pass would have nothing newly complete.
        for (int slot = 0; slot < 7; ++slot)
            WeeklyQuestSystem::SetSlotMark(slot, WeeklyQuestSystem::NotNoticed);
        WeeklyQuestSystem::AddIntoProgress(T::UseHammerXTimes, 6, -1);
        WeeklyQuestSystem::AddIntoProgress(T::UseRefreshXTimes, 1, -1);
        if (!row.newlyComplete)
            WeeklyQuestSystem::SetSlotMark(0, WeeklyQuestSystem::CompletionShown);  // seen last time
        WeeklyQuestUI* popup = Open();
        ASSERT_NE(popup, nullptr);
        Frames(1);
        ASSERT_EQ(popup->rows.size(), 7u);
        EXPECT_EQ(ProgressOf(popup->rows[0]), "0/5") << "every row at 0 first";
        EXPECT_EQ(ProgressOf(popup->rows[2]), "0/2");
        // With the opening frame this is about 0.28 s: past row 0 at 0.25 s, short of row 2 at
        // 0.45 s.
        Seconds(0.26);
        EXPECT_EQ(ProgressOf(popup->rows[0]), "5/5") << "capped on the bar, not in the store";
        EXPECT_EQ(weekly->GetWeeklyQuestData()->process[0], 6);
        EXPECT_EQ(ProgressOf(popup->rows[2]), "0/2") << "row 2 comes 0.2 s later";
        Seconds(0.2);
        EXPECT_EQ(ProgressOf(popup->rows[2]), "1/2");
        EXPECT_FLOAT_EQ(popup->rows[2]->bar->fillAmount, 0.5f);
        // The completed look comes 0.5 s after the row was filled; the flight only when newly complete.
        Seconds(0.3);
        // Now about 0.78 s, just past 0.75 s, when row 0 turns to its completed look. Row 2 stands
        // at 1 of 2 and must not turn.
        EXPECT_TRUE(popup->rows[0]->IsCompletedLook());
        EXPECT_FALSE(popup->rows[2]->IsCompletedLook());
        EXPECT_EQ(popup->rows[0]->FlightsStarted(), row.newlyComplete ? 1 : 0);
        // Showing the completion also records it, so the next opening will not count it as new.
        EXPECT_EQ(WeeklyQuestSystem::SlotMark(0), WeeklyQuestSystem::CompletionShown);
        EXPECT_FALSE(weekly->IsHavingNewlyComplete());

        // Adds up the time stepped since opening, the first frame included. Changing a wait above
        // means changing this sum too.
        const double now = 1.0 / 60 + 0.26 + 0.2 + 0.3;
        // Stops 0.05 s before the stars are due; the 0.1 s step below then crosses that moment.
        Seconds(row.starsAt - 0.05 - now);
        EXPECT_EQ(popup->ShownStars(), 0) << "the bar waits";
        EXPECT_FALSE(popup->RowsFilled());
        Seconds(0.1);
        EXPECT_TRUE(popup->RowsFilled());
        // Only the hammer task counts. The half-done refresh task gives no part of its 15 stars,
        // so the bar stands at 20 of 100.
        EXPECT_EQ(popup->ShownStars(), 20);
        EXPECT_FLOAT_EQ(popup->starBar->fillAmount, 0.2f);
        EXPECT_EQ(popup->starText->text, "20/100");
        popup->Close();
        Seconds(0.5);
        EXPECT_EQ(ui->weeklyQuestUI.get(), nullptr);
    }
}

TEST_F(WeeklyPopupTest, AChestPaysItsFixedArrayAndOneRandomLineAndShowsOnlyTheLine) {
    UseSet(kSet);
    WeeklyQuestSystem::AddIntoProgress(T::UseHammerXTimes, 5, -1);
    WeeklyQuestSystem::AddIntoProgress(T::UseSwapXTimes, 1, -1);  // 35 stars
    WeeklyQuestUI* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Both tasks are newly complete, so filling takes the longer 2.35 s.
    Seconds(3);
    ASSERT_TRUE(popup->RowsFilled());
    EXPECT_TRUE(popup->chestGlow[0]->activeSelf()) << "bronze can be opened";
    EXPECT_FALSE(popup->chestGlow[1]->activeSelf());
    EXPECT_FALSE(popup->chestClaimed[0]->activeSelf());

    const WeeklyQuestPool& pool = weekly->pool;
    // Stops here if the content changes, because the sums below count on exactly 50 of c_1.
    ASSERT_EQ(pool.bronzeReward, (std::vector<ItemValue>{{"c_1", 50}}));
    std::map<std::string, int> before;
    for (const char* key : {"c_1", "b_1", "b_2", "b_3"}) before[key] = store->GetResource(key);
    // The refused chest is tapped first, while no reward screen exists, so a null pointer is
    // enough to prove that nothing opened.
    Tap(&popup->chestButtons[1]->object());
    EXPECT_EQ(ui->rewardUI.get(), nullptr) << "silver is short of 60";
    Tap(&popup->chestButtons[0]->object());

    RewardUI* reward = ui->rewardUI.get();
    ASSERT_NE(reward, nullptr);
    // Chest 0 is passed on as type 1, since 0 would mean a reward screen without a chest.
    EXPECT_EQ(reward->typeChest, 1);
    ASSERT_EQ(reward->items.size(), 1u) << "only the random line is shown";
    const ItemValue line = reward->items[0];
    // The line is drawn at random, so the test asks whether it belongs to the pool rather than for
    // a fixed item.
    EXPECT_NE(std::find(pool.randBronzeReward.begin(), pool.randBronzeReward.end(), line),
              pool.randBronzeReward.end());
    EXPECT_EQ(store->GetResource("c_1"), before["c_1"] + 50) << "the fixed array is paid in full";
    // Only the drawn item may have grown, by its own number; the other two must be unchanged.
    for (const char* key : {"b_1", "b_2", "b_3"})
        EXPECT_EQ(store->GetResource(key), before[key] + (line.id == key ? line.number : 0)) << key;
    EXPECT_TRUE(store->IsWeeklyRewarded(0));
    EXPECT_TRUE(popup->chestClaimed[0]->activeSelf());
    EXPECT_FALSE(popup->chestGlow[0]->activeSelf());

    // Called directly, past the button and the reward screen in front of it, so the refusal has to
    // come from the chest logic itself.
    popup->OnClickChest(0);
    EXPECT_EQ(store->GetResource("c_1"), before["c_1"] + 50) << "opened once";
}

// One press may close one popup, the front one. The waits between presses let the closing one
// disappear before the next press looks for the top popup.
TEST_F(WeeklyPopupTest, TheInfoPanelAndThePopupCloseWithTheBackKeyFrontFirst) {
    world->Create("BackKey")->Add<BackKeyHandler>();
    WeeklyQuestUI* popup = Open();
    ASSERT_NE(popup, nullptr);
    Seconds(0.5);
    Tap(&popup->infoButton->object());
    auto panels = world->FindObjectsOfType<WeeklyQuestInfoPanel>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(BackKeyHandler::TopPopup(*world), panels[0]) << "the panel is in front";
    world->input().KeyDown(Key::Escape);
    Frames(1);
    EXPECT_TRUE(panels[0]->IsHiding());
    EXPECT_FALSE(popup->IsHiding());
    Seconds(0.5);
    world->input().KeyDown(Key::Escape);
    Frames(1);
    EXPECT_TRUE(popup->IsHiding());
    Seconds(0.5);
    EXPECT_EQ(ui->weeklyQuestUI.get(), nullptr);
    // With no popup open the same key brings up the settings, so a press handled twice would show
    // here.
    EXPECT_EQ(ui->settingUI.get(), nullptr) << "the back key closed the popup; it did not open the settings";

    // Reopened, its close button closes it, and the info panel's own button closes the panel.
    popup = Open();
    Seconds(0.5);
    Tap(&popup->infoButton->object());
    // Searched again because the earlier panel is gone and its pointer with it.
    panels = world->FindObjectsOfType<WeeklyQuestInfoPanel>();
    ASSERT_EQ(panels.size(), 1u);
    Seconds(0.3);
    Tap(panels[0]->object().Find("Content/CloseButton"));
    EXPECT_TRUE(panels[0]->IsHiding());
    Seconds(0.5);
    Tap(&popup->closeControl->object());
    EXPECT_TRUE(popup->IsHiding());
}

// From a full day on, the text shows days and hours; below that, hours and minutes. Smaller units
// are cut off, so 23:59:59 reads "23H:59M", and exactly 24 hours reads "1D:0H".
TEST_F(WeeklyPopupTest, CountdownShowsDaysAndHoursThenHoursAndMinutes) {
    struct Row {
        TimeSpan left;
        const char* text;
    } rows[] = {
        {TimeSpan(1, 2, 30, 0), "1D:2H"},     {TimeSpan(1, 0, 0, 0), "1D:0H"},
        {TimeSpan(0, 23, 59, 59), "23H:59M"}, {TimeSpan(0, 1, 0, 0), "1H:0M"},
        {TimeSpan(0, 0, 42, 10), "0H:42M"},
    };
    for (const Row& row : rows) EXPECT_EQ(WeeklyQuestUI::CountdownText(row.left), row.text);

    auto clock = std::make_shared<FakeClock>(DateTime(2024, 5, 17, 10, 0, 0));
    // Installed before opening, so the countdown starts from 10:00, 21 hours before 07:00 the next
    // day.
    Clock::SetSource(clock);
    WeeklyQuestUI* popup = Open();
    Frames(1);
    EXPECT_EQ(popup->countdownText->text, "21H:0M");
    // Moves the clock to 06:30, which leaves 30 minutes.
    clock->Advance(TimeSpan(0, 20, 30, 0));
    Frames(1);
    EXPECT_EQ(popup->countdownText->text, "0H:30M") << "counted each frame";
    // Now 07:30, half an hour past the target: the text must keep its last value and not go
    // negative.
    clock->Advance(TimeSpan(0, 1, 0, 0));
    Frames(1);
    EXPECT_EQ(popup->countdownText->text, "0H:30M") << "past the renewal the text stays; reopening renews";
}
