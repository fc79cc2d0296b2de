// Desktop notifications: what comes due while the game runs is shown once and leaves the schedule,
// what came due while it was closed is dropped, and without a session bus nothing fails.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/time/Clock.h"
#include "platform/common/NotificationStore.h"
#include "platform/desktop/DBusSession.h"
#include "platform/desktop/DesktopNotifications.h"
#include "support/ScopedEnv.h"

namespace {

using engine::DateTime;
using engine::LocalNotification;
using engine::TimeSpan;
using platform::DesktopNotifications;

// Records what it was asked to show; the platform seam the bus sits behind.
class Recorder : public DesktopNotifications::Presenter {
  public:
    // One flag answers both questions: whether a desktop service is there, and whether Show
    // succeeded.
    explicit Recorder(bool available) : available_(available) {}
    bool Available() override {
        // Counting the calls lets the permission test prove that the bus is asked by Work, and
        // asked only once.
        ++availabilityChecks;
        return available_;
    }
    bool Show(const LocalNotification& n) override {
        // The id is recorded even when available_ is false, so a test can tell a failed attempt
        // from no attempt at all.
        shown.push_back(n.id);
        *log = shown;
        return available_;
    }
    // This list goes away with the service that owns the recorder and has no lock, so it is read
    // only while the service lives and only in tests that call Work on their own thread.
    std::vector<int> shown;
    std::shared_ptr<std::vector<int>> log = std::make_shared<std::vector<int>>();  // outlives the service
    int availabilityChecks = 0;

  private:
    bool available_;
};

LocalNotification Note(int id, DateTime when) {
    LocalNotification n;
    n.id = id;
    n.fireTime = when;
    n.title = "title " + std::to_string(id);
    n.text = "text";
    return n;
}

using testing_support::ScopedEnv;

// Gives each test a folder of its own and a clock standing at 10:00:00 on 17 May 2024, which the
// due times below are measured against. The process id and the test's name keep runs side by side
// from sharing a notifications file.
class Desktop : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("hexstack-desktop-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of the same name, and its old
        // schedule would be loaded by the next service.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = (folder / "notifications.json").string();
        // The clock has to be in place before Make, because the service compares the stored
        // notifications with it as it is built. By the system's clock even the reminder for 18 May
        // 2024 would count as missed.
        clock = std::make_shared<engine::FakeClock>(DateTime(2024, 5, 17, 10, 0, 0));
        engine::Clock::SetSource(clock);
    }
    void TearDown() override {
        // The clock source is shared by the whole process, so a later test would otherwise still
        // see the fake time.
        engine::Clock::ResetToSystem();
        std::filesystem::remove_all(folder);
    }
    // A service that only works when the test says so (no thread).
    std::unique_ptr<DesktopNotifications> Make(bool available, Recorder** recorder) {
        // The raw pointer is taken before the move, since the service becomes the owner. It is
        // valid for as long as the returned service lives.
        auto r = std::make_unique<Recorder>(available);
        *recorder = r.get();
        DesktopNotifications::Options o;
        // Without the thread nothing happens between calls: the test runs each pass itself through
        // Work, with the time it chooses.
        o.startThread = false;
        o.presenter = std::move(r);
        return std::make_unique<DesktopNotifications>(file, std::move(o));
    }

    std::filesystem::path folder;
    std::string file;
    std::shared_ptr<engine::FakeClock> clock;
};

}  // namespace

// Scheduled out of time order on purpose. At 19:00 both 104 (12:00) and 103 (18:00) are due in a
// single pass, and 104 must come first although its id is the higher one.
TEST_F(Desktop, DueNotificationsAreShownOnceAndLeaveTheSchedule) {
    Recorder* shown = nullptr;
    auto service = Make(true, &shown);
    service->Schedule(Note(104, DateTime(2024, 5, 17, 12, 0, 0)));
    service->Schedule(Note(103, DateTime(2024, 5, 17, 18, 0, 0)));
    service->Schedule(Note(100, DateTime(2024, 5, 17, 11, 0, 0)));
    struct Step {
        DateTime now;
        std::vector<int> shownSoFar;
        std::size_t pending;
    };
    // The first two steps pin the boundary: at 10:59:59 nothing is shown, at 11:00:00 notification
    // 100 is, so a notification is due from its exact second on. The steps at 11:30 and at
    // midnight check that nothing is shown twice.
    const Step steps[] = {
        {DateTime(2024, 5, 17, 10, 59, 59), {}, 3},
        {DateTime(2024, 5, 17, 11, 0, 0), {100}, 2},
        {DateTime(2024, 5, 17, 11, 30, 0), {100}, 2},
        {DateTime(2024, 5, 17, 19, 0, 0), {100, 104, 103}, 0},
        {DateTime(2024, 5, 18, 0, 0, 0), {100, 104, 103}, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now.ToText());
        // The pass goes by the time it is given; the fake clock itself stays at 10:00:00
        // throughout.
        service->Work(s.now);
        EXPECT_EQ(shown->shown, s.shownSoFar);
        EXPECT_EQ(service->Pending().size(), s.pending);
        // Reading the file after each pass shows that a removal is written at once, not when the
        // service closes. The file must stay readable with nothing left in it, as in the last two
        // steps.
        EXPECT_EQ(platform::FileNotificationStore::ReadFile(file)->size(), s.pending) << "the file follows";
    }
}

TEST_F(Desktop, NotificationsDueWhileTheGameWasClosedAreDropped) {
    {
        // Plays the game's earlier run: the store writes the schedule to the same file, and the
        // scope closes it before the service opens that file.
        platform::FileNotificationStore earlier(file);
        earlier.Schedule(Note(104, DateTime(2024, 5, 17, 9, 0, 0)));   // while closed
        // Its time equals the clock's, and at start that counts as missed. Together with 104 this
        // gives the 2 dropped below, whereas a running service would show a notification at its
        // exact second.
        earlier.Schedule(Note(100, DateTime(2024, 5, 17, 10, 0, 0)));  // due right now
        earlier.Schedule(Note(106, DateTime(2024, 5, 18, 12, 30, 0)));
    }
    Recorder* shown = nullptr;
    auto service = Make(true, &shown);
    EXPECT_EQ(service->droppedAtStart(), 2);
    ASSERT_EQ(service->Pending().size(), 1u);
    EXPECT_EQ(service->Pending()[0].id, 106);
    // A pass one second after the start would bring up 104 and 100 if they had only been counted
    // as dropped and not removed.
    service->Work(DateTime(2024, 5, 17, 10, 0, 1));
    EXPECT_TRUE(shown->shown.empty()) << "no late reminders as the player comes back";
}

TEST_F(Desktop, WithoutADesktopServiceDueNotificationsStillLeaveTheSchedule) {
    Recorder* shown = nullptr;
    auto service = Make(false, &shown);
    service->Schedule(Note(100, DateTime(2024, 5, 17, 11, 0, 0)));
    // The result is 0 although one notification was due and tried, because Show returned false.
    EXPECT_EQ(service->Work(DateTime(2024, 5, 17, 11, 0, 0)), 0);
    EXPECT_EQ(shown->shown, std::vector<int>{100}) << "tried once";
    // A failed attempt also removes the notification. If it stayed, each later pass would find it
    // due and try again.
    EXPECT_TRUE(service->Pending().empty());
    service->Work(DateTime(2024, 5, 17, 12, 0, 0));
    EXPECT_EQ(shown->shown.size(), 1u) << "and not again every second";
}

// Follows the permission from NotAsked through Pending to the final answer. RequestPermission only
// notes the question; the next Work asks the presenter and settles it.
TEST_F(Desktop, PermissionIsWhetherADesktopServiceAnswers) {
    struct Row {
        bool available;
        engine::NotificationPermission answer;
    };
    for (const Row& row : {Row{true, engine::NotificationPermission::Granted},
                           Row{false, engine::NotificationPermission::Unavailable}}) {
        SCOPED_TRACE(row.available);
        Recorder* shown = nullptr;
        // Both rows use the same file, yet the second service starts at NotAsked again, so the
        // first one's answer is not carried over.
        auto service = Make(row.available, &shown);
        EXPECT_EQ(service->Permission(), engine::NotificationPermission::NotAsked);
        service->RequestPermission();
        EXPECT_EQ(service->Permission(), engine::NotificationPermission::Pending);
        EXPECT_EQ(shown->availabilityChecks, 0) << "the answer is found by the worker, off the game's frame";
        service->Work(DateTime(2024, 5, 17, 10, 0, 0));
        EXPECT_EQ(service->Permission(), row.answer);
        // A second pass must not ask again: the count of checks stays at 1 once the answer is
        // known.
        service->Work(DateTime(2024, 5, 17, 10, 0, 1));
        EXPECT_EQ(shown->availabilityChecks, 1);
    }
}

TEST_F(Desktop, TheWorkerThreadShowsWhatComesDue) {
    // Built by hand and not through Make, which turns the thread off; here startThread keeps its
    // default.
    auto recorder = std::make_unique<Recorder>(true);
    // Taken before the recorder is moved away. This second owner keeps the list alive after the
    // service and its recorder are gone.
    std::shared_ptr<std::vector<int>> shown = recorder->log;
    DesktopNotifications::Options o;
    o.presenter = std::move(recorder);
    auto service = std::make_unique<DesktopNotifications>(file, std::move(o));
    service->Schedule(Note(100, DateTime(2024, 5, 17, 10, 0, 30)));
    // Moves the clock from 10:00:00 to 10:01:00, so the notification for 10:00:30 is half a minute
    // past due at the worker's next look.
    clock->Advance(TimeSpan(0, 1, 0));
    // The worker looks at least once a second; wait for its pass without a deadline of our own.
    while (!service->Pending().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An empty schedule only says that the notification has left it. Joining the thread puts the
    // worker's writes to the log before the read below.
    service.reset();  // joins the worker
    EXPECT_EQ(*shown, std::vector<int>{100});
}

// An address may list several entries separated by semicolons. Only the autolaunch ones are taken
// out, as they would start a new bus; the others keep their order, so the last row loses its first
// entry and keeps the unix and tcp ones.
TEST_F(Desktop, SessionBusAddress_NeverAutolaunches) {
    struct Row {
        const char* env;  // nullptr: unset
        const char* expected;
    };
    const Row rows[] = {
        {"unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
        {"autolaunch:", ""},
        {"unix:path=/tmp/a;autolaunch:", "unix:path=/tmp/a"},
        {"autolaunch:;unix:abstract=/tmp/b;tcp:host=localhost,port=1",
         "unix:abstract=/tmp/b;tcp:host=localhost,port=1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.env);
        ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", row.env);
        EXPECT_EQ(platform::DBusSession::SessionBusAddress(), row.expected);
    }
    // Unset: the runtime folder's socket when there is one, else nothing.
    ScopedEnv noEnv("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // The test's folder is empty, so there is no socket to fall back on and the address comes out
    // empty.
    ScopedEnv runtime("XDG_RUNTIME_DIR", folder.c_str());
    EXPECT_EQ(platform::DBusSession::SessionBusAddress(), "");
}

TEST_F(Desktop, NoSessionBus_IsSimplyNoDesktopNotifications) {
    struct Row {
        const char* what;
        const char* address;
    };
    // Kept in a variable because the row below holds only a pointer into it.
    const std::string missing = "unix:path=" + (folder / "no-such-socket").string();
    const Row rows[] = {{"nothing listening", missing.c_str()}, {"only autolaunch", "autolaunch:"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", row.address);
        std::string why;
        EXPECT_EQ(platform::DBusSession::Connect(&why), nullptr);
        EXPECT_FALSE(why.empty());
        // This is the real presenter, not the Recorder. With no bus to reach, both of its calls
        // must answer false.
        auto presenter = DesktopNotifications::SessionBusPresenter();
        EXPECT_FALSE(presenter->Available());
        EXPECT_FALSE(presenter->Show(Note(1, DateTime(2024, 5, 17, 10, 0, 0))));
    }
}

TEST_F(Desktop, TextSentOnTheBusIsValidUtf8) {
    struct Row {
        std::string in, out;
    };
    // Each byte that is not part of a valid sequence becomes one question mark: the cut character
    // has two bytes left and gives two, the encoded surrogate gives three. A zero byte is valid
    // UTF-8 but not allowed in a D-Bus string, so it is replaced too; its row states the length 6
    // because the literal would otherwise end at the zero.
    const Row rows[] = {
        {"Lives are full!", "Lives are full!"},
        {"caf\xc3\xa9 \xe2\x99\xa5 \xf0\x9f\x8e\x89", "caf\xc3\xa9 \xe2\x99\xa5 \xf0\x9f\x8e\x89"},
        {"bad \xff byte", "bad ? byte"},
        {"cut \xe2\x99", "cut ??"},
        {"overlong \xc0\xaf", "overlong ??"},
        {"surrogate \xed\xa0\x80", "surrogate ???"},
        {std::string("nul\0in", 6), "nul?in"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(platform::ValidUtf8(row.in), row.out);
    }
}
