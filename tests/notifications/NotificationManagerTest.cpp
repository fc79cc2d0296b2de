// The reminders: what is scheduled when the app goes to the background, the night filter, the fixed
// ids, the permission request and the configuration text. A real world on a fake clock, the real
// file-backed device store in a temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "notifications/NotificationManager.h"
#include "platform/common/NotificationStore.h"
#include "progress/StoreFixture.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/PrefInfo.h"
#include "puzzle/board/GameController.h"
#include "shell/StageControl.h"

using namespace progress_test;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// Drives the reminder scheduling by sending app-pause events to a world and reading what landed in
// the installed device store. SetUp writes the config, points the content path at it and installs
// the store as the notification service; Start then builds the player store, energy service and
// manager at a chosen local time. The tests set lives, clock or preferences, pause, and compare
// the pending fire times with expected ones. Config, service and the permission preference must be
// in place before Start, because the manager has already used them when Start returns.
constexpr const char* kEnergy = "c_3";

// The expected times in the tests below rely on these hours and minutes, such as 12:30 for
// daily11. daily2 has none, as it fires two hours after the pause instead of at a time of day.
const char* kConfig = R"({
    "fullLifes":    {"title": "Lives full", "message": "All lives are back."},
    "dailyReward":  {"title": "Daily gift", "message": "Collect it.", "hour": 9, "minute": 0},
    "weeklyReward": {"title": "Weekly chests", "message": "New tasks.", "hour": 10, "minute": 15},
    "daily1":       {"title": "Evening", "message": "A level before dinner?", "hour": 18, "minute": 0},
    "daily11":      {"title": "Tomorrow", "message": "We kept your spot.", "hour": 12, "minute": 30},
    "daily2":       {"title": "Come back", "message": "One more level?"}
})";

class Notifications : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The folder must exist before WriteConfig runs: an ofstream does not create directories,
        // and the failed write would go unnoticed.
        std::filesystem::create_directories(content / "Json");
        WriteConfig(kConfig);
        engine::Paths::SetContentPath(content.Path());
        device = std::make_shared<platform::FileNotificationStore>(dir / "notifications.json");
        engine::LocalNotificationService::Install(device);
    }
    // Uninstall gets the raw pointer of whatever `device` holds now, so a test that installs
    // another store must assign it to `device` as well. The content path is shared by the whole
    // process and is reset so that it does not outlive the temporary folder.
    void TearDown() override {
        engine::LocalNotificationService::Uninstall(device.get());
        engine::Paths::SetContentPath("");
        StoreTest::TearDown();
    }
    // A fresh world and an empty data folder for the next row of a table.
    void Fresh() {
        // The files go between TearDown and SetUp, so the old store is already uninstalled and the
        // new one finds no file to load. Removing a file that does not exist is no error. The
        // extra pair also keeps gtest's own SetUp and TearDown balanced.
        TearDown();
        for (const char* f : {"data.dat", "prefs.json", "notifications.json", "slow.json"})
            std::filesystem::remove(dir / f);
        SetUp();
    }
    void WriteConfig(const std::string& text) { std::ofstream(content / "Json/Notification.json") << text; }

    // The store, the energy service and the manager, started, at `now`.
    void Start(DateTime now) {
        // The clock is set before anything is built, so no component ever sees another time.
        clock->SetLocal(now);
        store = CreateStore();
        {
            engine::World::BuildScope scope(*world);
            energy = world->Create("Energy")->Add<EnergySystem>();
            // Seconds per life, set before the first frame runs. With 4 of 5 lives at 10:00 the
            // lives are full at 10:30.
            energy->regenRate = 1800;
            manager = world->Create("Notifications")->Add<NotificationManager>();
        }
        Frames(1);
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on with
        // whatever was built.
        ASSERT_TRUE(energy->IsSetUp());
    }
    // Pending notifications by id, with their fire times.
    std::map<int, DateTime> PendingById() {
        std::map<int, DateTime> out;
        // Two entries with one id would collapse into the later one here, so a check for
        // duplicates has to look at device->Pending() itself.
        for (const auto& n : device->Pending()) out[n.id] = n.fireTime;
        return out;
    }
    // Lives that will be full at `full`: two short, the anchor an hour before `full`, now 10
    // minutes after the anchor.
    void LivesFullAt(DateTime full) {
        // For `full` at 22:00 the anchor is 21:00 and the clock reads 21:10. Three lives plus one
        // at 21:30 and one at 22:00 make five.
        clock->SetLocal(full - TimeSpan(0, 50, 0));
        store->SetResource(kEnergy, 3, true);
        store->gameData.lastUseHeartTime = (full - TimeSpan(1, 0, 0)).ToText();
        // Checks the set-up against the energy service's own calculation, so a changed rate or
        // maximum shows up here and not as a puzzling reminder time.
        ASSERT_EQ(energy->GetTimeUntilEnergyIsFull(), full);
    }

    TempDir content;
    std::shared_ptr<platform::FileNotificationStore> device;
    DataControl* store = nullptr;
    EnergySystem* energy = nullptr;
    NotificationManager* manager = nullptr;
};

// Pins the tests to May 2024, leaving only day and time to vary.
DateTime At(int day, int h, int m) {
    return DateTime(2024, 5, day, h, m, 0);
}

}  // namespace

TEST_F(Notifications, LivesFull_ScheduledOnlyBetweenFourAndElevenAtNight) {
    struct Row {
        DateTime full;
        bool scheduled;
    };
    // The limits are tested a minute apart: 3:59 is dropped and 4:00 kept, 22:59 is kept and 23:00
    // dropped. The window therefore includes its start and excludes its end.
    const Row rows[] = {
        {At(17, 23, 30), false}, {At(18, 2, 0), false},  {At(18, 3, 59), false}, {At(18, 4, 0), true},
        {At(17, 12, 0), true},   {At(17, 22, 59), true}, {At(17, 23, 0), false},
    };
    Start(At(17, 9, 0));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.full.ToText());
        // Clears what the previous row scheduled, so a count of one can only come from this row's
        // pause.
        device->CancelAll();
        LivesFullAt(row.full);
        world->SendAppPause(true);
        auto pending = PendingById();
        ASSERT_EQ(pending.count(NotificationManager::FullLifesId), row.scheduled ? 1u : 0u);
        if (row.scheduled) {
            EXPECT_EQ(pending[NotificationManager::FullLifesId], row.full);
        }
        // Brings the world back to the foreground, so that the next row's pause is a new one.
        world->SendAppPause(false);
    }
}

TEST_F(Notifications, LivesFull_NothingWhenTheyAreFullAlready) {
    Start(At(17, 10, 0));
    ASSERT_TRUE(energy->IsFullEnergy());
    world->SendAppPause(true);
    EXPECT_EQ(PendingById().count(NotificationManager::FullLifesId), 0u);
}

TEST_F(Notifications, GoingToTheBackground_SchedulesTheReturnRemindersThatPassTheFilter) {
    struct Row {
        DateTime pausedAt;
        std::optional<DateTime> daily2, daily1, daily11;
    };
    // daily2 is the pause time plus two hours and is dropped when that falls in the night: 21:00
    // gives 23:00 and 1:00 gives 3:00, both refused, while 2:30 gives 4:30 and passes. daily1 is
    // today's 18:00, left out and not moved to tomorrow once that has passed. daily11 is 12:30 on
    // the day after the pause.
    const Row rows[] = {
        {At(17, 19, 0), At(17, 21, 0), std::nullopt, At(18, 12, 30)},
        {At(17, 21, 0), std::nullopt, std::nullopt, At(18, 12, 30)},
        {At(17, 10, 0), At(17, 12, 0), At(17, 18, 0), At(18, 12, 30)},
        {At(17, 2, 30), At(17, 4, 30), At(17, 18, 0), At(18, 12, 30)},
        {At(17, 1, 0), std::nullopt, At(17, 18, 0), At(18, 12, 30)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pausedAt.ToText());
        Fresh();
        Start(row.pausedAt);
        world->SendAppPause(true);
        auto pending = PendingById();
        std::map<int, DateTime> expected;
        if (row.daily2) expected[NotificationManager::Daily2Id] = *row.daily2;
        if (row.daily1) expected[NotificationManager::Daily1Id] = *row.daily1;
        if (row.daily11) expected[NotificationManager::Daily11Id] = *row.daily11;
        // Comparing whole maps also catches an id that should not be there, such as a lives
        // reminder while the lives are full.
        EXPECT_EQ(pending, expected) << "full lives add nothing";
    }
}

TEST_F(Notifications, PausingTwice_KeepsOnePendingNotificationPerId) {
    Start(At(17, 10, 0));
    LivesFullAt(At(17, 14, 0));
    world->SendAppPause(true);
    world->SendAppPause(false);
    // LivesFullAt left the clock at 13:10, so the first pause put daily2 at 15:10. Half an hour
    // later, at 13:40, it moves to 15:40, while the lives reminder stays at 14:00.
    clock->Advance(TimeSpan(0, 30, 0));
    world->SendAppPause(true);
    // Counts on the raw list, because the map from PendingById cannot show two entries with the
    // same id.
    auto pending = device->Pending();
    std::map<int, int> perId;
    for (const auto& n : pending) ++perId[n.id];
    for (const auto& [id, count] : perId) EXPECT_EQ(count, 1) << "id " << id;
    auto byId = PendingById();
    EXPECT_EQ(byId[NotificationManager::Daily2Id], At(17, 15, 40)) << "the later schedule replaced the first";
    EXPECT_EQ(byId.size(), 4u);
    // The file holds the same, one entry per id.
    auto saved = platform::FileNotificationStore::ReadFile(dir / "notifications.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, pending);
}

TEST_F(Notifications, ADroppedScheduleWithdrawsTheStaleOne) {
    // Paused with lives full at 22:00: scheduled. Back in the game, lives are spent and will be full
    // only at 23:40: the 22:00 "lives full" must not fire.
    Start(At(17, 20, 0));
    LivesFullAt(At(17, 22, 0));
    world->SendAppPause(true);
    ASSERT_EQ(PendingById().count(NotificationManager::FullLifesId), 1u);
    world->SendAppPause(false);
    // Moves the clock to 22:50. The new time of 23:40 is refused by the filter, so no fresh entry
    // replaces the old one and the manager has to withdraw it.
    LivesFullAt(At(17, 23, 40));
    world->SendAppPause(true);
    EXPECT_EQ(PendingById().count(NotificationManager::FullLifesId), 0u);
}

TEST_F(Notifications, ALifeTakenOnTheWayToTheBackgroundIsCounted) {
    // Leaving the app on a lost level takes a life in the stage's own pause step, after ours.
    Start(At(17, 10, 0));
    world->Create("GameController")->Add<GameController>();
    auto* stage = world->Create("Stage")->Add<StageControl>();
    Frames(1);
    stage->isLose = true;
    // Lives are still full just before the pause. A manager that counted them in its own pause
    // step would find nothing to schedule; only a count taken after the stage's step sees four
    // lives and gives 10:30.
    ASSERT_TRUE(energy->IsFullEnergy());
    world->SendAppPause(true);
    EXPECT_EQ(store->GetResource(kEnergy), 4);
    auto pending = PendingById();
    ASSERT_EQ(pending.count(NotificationManager::FullLifesId), 1u);
    EXPECT_EQ(pending[NotificationManager::FullLifesId], At(17, 10, 30));
}

TEST_F(Notifications, TheDailyPairCanBeSwitchedOff) {
    Start(At(17, 10, 0));
    // Set after Start, so the manager must read it at the pause and not keep a value from
    // start-up. Without it, a pause at 10:00 would schedule both daily1 and daily11.
    engine::Prefs::SetInt(NotificationManager::IsNotiPushedDaily1Key, 1);
    world->SendAppPause(true);
    auto pending = PendingById();
    EXPECT_EQ(pending.count(NotificationManager::Daily1Id), 0u);
    EXPECT_EQ(pending.count(NotificationManager::Daily11Id), 0u);
    EXPECT_EQ(pending.count(NotificationManager::Daily2Id), 1u);
}

TEST_F(Notifications, RewardReminders_OnTheGivenDayAtTheirOwnTime) {
    Start(At(17, 8, 0));
    // Only the date of the argument counts: 23:59 on the 18th becomes 9:00 that day, and midnight
    // on the 20th becomes 10:15, both from the config.
    manager->SendDailyRewardNotification(At(18, 23, 59));
    manager->SendWeeklyRewardNotification(DateTime(2024, 5, 20, 0, 0, 0));
    auto pending = PendingById();
    EXPECT_EQ(pending[NotificationManager::DailyRewardId], At(18, 9, 0));
    EXPECT_EQ(pending[NotificationManager::WeeklyRewardId], DateTime(2024, 5, 20, 10, 15, 0));
    manager->CancelAllNotifications();
    EXPECT_TRUE(device->Pending().empty());
}

TEST_F(Notifications, TimeHelpers_TodayAndTheNextOccurrence) {
    Start(At(17, 10, 0));
    struct Row {
        DateTime in, out;
    };
    // Only the time of day is kept, placed at its next occurrence from 10:00 on the 17th. 9:00 has
    // passed and moves to the 18th, exactly 10:00 still counts as today, and yesterday's 23:00
    // becomes tonight's.
    const Row rows[] = {
        {At(17, 9, 0), At(18, 9, 0)},
        {At(17, 11, 0), At(17, 11, 0)},
        {At(17, 10, 0), At(17, 10, 0)},
        {At(16, 23, 0), At(17, 23, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in.ToText());
        EXPECT_EQ(NotificationManager::GetTimeNotification(row.in), row.out);
    }
    EXPECT_EQ(NotificationManager::GetTimeInDay(18, 0), At(17, 18, 0));
    // GetTimeInDay never rolls over: 0:05 stays on the 17th though it is long past at 10:00.
    EXPECT_EQ(NotificationManager::GetTimeInDay(0, 5), At(17, 0, 5));
}

TEST_F(Notifications, EveryNotificationUsesTheOneChannelAndItsIcons) {
    Start(At(17, 10, 0));
    auto channels = device->Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0], (engine::NotificationChannel{"default_channel", "Default Channel",
                                                        "Generic notifications", 3}));
    world->SendAppPause(true);
    auto pending = device->Pending();
    ASSERT_FALSE(pending.empty());
    for (const auto& n : pending) {
        SCOPED_TRACE(n.id);
        EXPECT_EQ(n.channelId, "default_channel");
        EXPECT_EQ(n.smallIcon, "icon_1");
        EXPECT_EQ(n.largeIcon, "icon_0");
        EXPECT_FALSE(n.title.empty());
    }
    // The first entry is daily2, due at 12:00, ahead of daily1 at 18:00 and daily11 the next day.
    EXPECT_EQ(pending.front().title, "Come back");
    EXPECT_EQ(pending.front().text, "One more level?");
}

TEST_F(Notifications, AdapterGivesAScheduleWithoutATimeFiveSeconds) {
    Start(At(17, 10, 0));
    // A default-constructed DateTime stands for no time given, so the fire time is taken from the
    // clock: 10:00:05.
    manager->androidNotifications.SendNotification("t", "m", 42, DateTime());
    EXPECT_EQ(PendingById()[42], At(17, 10, 0) + TimeSpan(0, 0, 5));
}

namespace {

// A device whose answer to the permission question takes a few looks to arrive.
class SlowToAnswer : public platform::FileNotificationStore {
  public:
    using FileNotificationStore::FileNotificationStore;
    void RequestPermission() override { ++requests; }
    engine::NotificationPermission Permission() override {
        // Looks made before the request count too. Once asked, the answer stays Pending until the
        // fourth look in total.
        ++looks;
        if (requests == 0) return engine::NotificationPermission::NotAsked;
        return looks < 4 ? engine::NotificationPermission::Pending : engine::NotificationPermission::Granted;
    }
    int requests = 0;
    int looks = 0;
};

}  // namespace

TEST_F(Notifications, Permission_AskedOnceEverAndWaitedForFrameByFrame) {
    auto slow = std::make_shared<SlowToAnswer>(dir / "slow.json");
    // Takes the place of the store from SetUp, so that TearDown and PendingById work on the one
    // installed here.
    device = slow;
    engine::LocalNotificationService::Install(slow);
    Start(At(17, 10, 0));
    EXPECT_EQ(slow->requests, 1);
    EXPECT_TRUE(PrefInfo::AskForPermission());
    Frames(10);
    EXPECT_EQ(slow->looks, 4) << "looked once a frame until the answer came, then stopped";
    EXPECT_EQ(engine::Log::Count("notifications: permission granted"), 1);

    // The next run does not ask again.
    Fresh();
    // Fresh has deleted prefs.json and installed a plain store, so the slow one goes in again and
    // the flag of the earlier run is set by hand before Start.
    slow = std::make_shared<SlowToAnswer>(dir / "slow.json");
    device = slow;
    engine::LocalNotificationService::Install(slow);
    engine::Prefs::SetInt(PrefInfo::AskForPermissionKey, 1);
    Start(At(18, 10, 0));
    Frames(5);
    EXPECT_EQ(slow->requests, 0);
}

TEST_F(Notifications, Config_MissingOrUnreadableSchedulesNothing) {
    struct Row {
        const char* what;
        std::optional<std::string> text;
    };
    // The last text is valid JSON, yet one title of the wrong type makes the whole config count as
    // unreadable.
    const Row rows[] = {
        {"missing", std::nullopt},
        {"not JSON", "{fullLifes:"},
        {"a member of the wrong type", R"({"daily2": {"title": 5}})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fresh();
        // Fresh has just written the good config through SetUp, so it has to go before the row's
        // own text, or none, takes its place.
        std::filesystem::remove(content / "Json/Notification.json");
        if (row.text) WriteConfig(*row.text);
        Start(At(17, 10, 0));
        EXPECT_FALSE(manager->IsConfigLoaded());
        // One error is expected for each row, not a running total, so the log has to start empty
        // after Fresh.
        EXPECT_EQ(engine::Log::Count("cannot read Json/Notification", engine::LogLevel::Error), 1);
        world->SendAppPause(true);
        EXPECT_TRUE(device->Pending().empty());
    }
}

TEST_F(Notifications, Config_ReadsEveryMemberAndKeepsTimesOnTheClock) {
    auto push = LocalNotificationPush::FromJsonText(kConfig);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->daily1, (CustomNotification{"Evening", "A level before dinner?", 18, 0}));
    EXPECT_EQ(push->weeklyReward, (CustomNotification{"Weekly chests", "New tasks.", 10, 15}));
    // Hour and minute are optional and read as 0 when absent.
    EXPECT_EQ(push->daily2, (CustomNotification{"Come back", "One more level?", 0, 0}));

    struct Row {
        const char* text;
        int hour, minute;
        bool warns;
    };
    // Values off the clock are pulled to the nearest valid one: 25:70 becomes 23:59 and hour -1
    // becomes 0. Two bad values in one member still give a single warning. A config with only
    // daily1 is accepted.
    const Row rows[] = {
        {R"({"daily1": {"title": "a", "hour": 25, "minute": 70}})", 23, 59, true},
        {R"({"daily1": {"title": "a", "hour": -1, "minute": 30}})", 0, 30, true},
        {R"({"daily1": {"title": "a", "hour": 7, "minute": 5}})", 7, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        engine::Log::Clear();
        auto p = LocalNotificationPush::FromJsonText(row.text);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->daily1.hour, row.hour);
        EXPECT_EQ(p->daily1.minute, row.minute);
        EXPECT_EQ(engine::Log::Count("outside the clock", engine::LogLevel::Warning), row.warns ? 1 : 0);
    }
    std::string error;
    // A wrong type is refused, unlike a number out of range, and the error text names the member
    // at fault.
    EXPECT_FALSE(LocalNotificationPush::FromJsonText(R"({"daily1": {"hour": "six"}})", &error));
    EXPECT_NE(error.find("daily1"), std::string::npos);
    EXPECT_FALSE(LocalNotificationPush::FromJsonText("[]", &error));
}

TEST_F(Notifications, ThePackagedConfigHasATextForEveryReminder) {
    // Drops the temporary folder set by SetUp; otherwise the test would read kConfig back and not
    // the packaged file.
    engine::Paths::SetContentPath("");
    auto text = engine::Resources::LoadText(NotificationManager::ConfigResource);
    ASSERT_TRUE(text);
    auto push = LocalNotificationPush::FromJsonText(*text);
    ASSERT_TRUE(push);
    for (const CustomNotification* n : {&push->fullLifes, &push->dailyReward, &push->weeklyReward,
                                        &push->daily1, &push->daily11, &push->daily2}) {
        EXPECT_FALSE(n->title.empty());
        EXPECT_FALSE(n->message.empty());
    }
    // The reminders at a time of day fall in the hours the filter lets through.
    for (const CustomNotification* n :
         {&push->dailyReward, &push->weeklyReward, &push->daily1, &push->daily11}) {
        // Hour 22 is the last allowed one, since 22:59 passes the filter and 23:00 does not.
        // daily2 and fullLifes are left out because their times follow from the pause and the
        // lives.
        EXPECT_GE(n->hour, 4);
        EXPECT_LE(n->hour, 22);
    }
}
