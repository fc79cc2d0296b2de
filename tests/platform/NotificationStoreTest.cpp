// The schedule file that stands in for a device's notification service on desktop and headless
// runs: one entry per id, kept across runs, readable by another process.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "platform/common/NotificationStore.h"

namespace {

using engine::DateTime;
using engine::LocalNotification;
using platform::FileNotificationStore;

// Owns a fresh directory for one test. The constructor creates it and the destructor deletes it
// with everything inside, so no schedule file carries over from one test to the next.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hexstack-noti-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer,
        // and path_ can only be taken from it afterwards. A fatal ASSERT cannot be used in a
        // constructor because it returns a value-less result, hence ADD_FAILURE.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Builds a note whose remaining fields follow from the id or are fixed, so two calls with the same
// arguments give equal notes. The first test relies on that to compare a reloaded entry with a
// newly built one.
LocalNotification Note(int id, DateTime when, std::string title = "t") {
    LocalNotification n;
    n.id = id;
    n.fireTime = when;
    n.title = std::move(title);
    n.text = "text of " + std::to_string(id);
    n.channelId = "default_channel";
    n.smallIcon = "icon_1";
    n.largeIcon = "icon_0";
    return n;
}

std::vector<int> Ids(const std::vector<LocalNotification>& list) {
    std::vector<int> ids;
    for (const auto& n : list) ids.push_back(n.id);
    return ids;
}

class Store : public ::testing::Test {
  protected:
    // The log outlives a single test, so it is emptied here; the failed-write test counts on
    // finding exactly one matching error.
    void SetUp() override { engine::Log::Clear(); }
    TempFolder tmp;
    // Must stay below tmp: members are initialised in declaration order, and this path is built
    // from the folder's.
    std::string file = tmp / "notifications.json";
};

}  // namespace

TEST_F(Store, OneEntryPerIdInFireTimeOrderKeptAcrossRuns) {
    struct Step {
        const char* what;
        int id;  // scheduled (> 0) or cancelled (< 0); 0 cancels all
        int hour;
        std::vector<int> expected;
    };
    // The steps share one file, so each expected list follows from the steps before it. After 104
    // at 12:00 and 100 at 9:00 the order is 100, 104; scheduling 100 again at 15:00 replaces its
    // entry and moves it behind 104, giving two entries and not three.
    const Step steps[] = {
        {"first", 104, 12, {104}},
        {"an earlier one sorts first", 100, 9, {100, 104}},
        {"same id replaces and moves", 100, 15, {104, 100}},
        {"another", 106, 11, {106, 104, 100}},
        {"cancel one", -104, 0, {106, 100}},
        {"cancel one that is not there", -42, 0, {106, 100}},
        {"cancel all", 0, 0, {}},
        {"after all", 103, 18, {103}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        {
            // Opened anew for each step, so a change starts from what the previous step left on
            // disk.
            FileNotificationStore store(file);
            if (s.id > 0)
                EXPECT_TRUE(store.Schedule(Note(s.id, DateTime(2024, 5, 17, s.hour, 0, 0))));
            else if (s.id < 0)
                store.Cancel(-s.id);
            else
                store.CancelAll();
            EXPECT_EQ(Ids(store.Pending()), s.expected);
        }
        // The first store is gone by now, so these ids can only have come from the file.
        FileNotificationStore reopened(file);
        EXPECT_EQ(Ids(reopened.Pending()), s.expected) << "a new run sees the same";
        // Static, so it lists the schedule without a store, as a separate process would.
        auto listed = FileNotificationStore::ReadFile(file);
        ASSERT_TRUE(listed);
        EXPECT_EQ(Ids(*listed), s.expected);
    }
    FileNotificationStore reopened(file);
    ASSERT_EQ(reopened.Pending().size(), 1u);
    EXPECT_EQ(reopened.Pending()[0], Note(103, DateTime(2024, 5, 17, 18, 0, 0))) << "every field comes back";
}

TEST_F(Store, ChannelsAreKeptAndWrittenOnlyWhenTheyChange) {
    engine::NotificationChannel channel{"default_channel", "Default Channel", "Generic notifications", 3};
    {
        FileNotificationStore store(file);
        store.RegisterChannel(channel);
        store.RegisterChannel(channel);
    }
    FileNotificationStore reopened(file);
    EXPECT_EQ(reopened.Channels(), std::vector<engine::NotificationChannel>{channel});
    auto before = std::filesystem::last_write_time(file);
    // Moves the timestamp back an hour so that a rewrite is sure to show. Two writes within one
    // tick of the file clock could otherwise carry the same time.
    std::filesystem::last_write_time(file, before - std::chrono::hours(1));
    reopened.RegisterChannel(channel);
    EXPECT_EQ(std::filesystem::last_write_time(file), before - std::chrono::hours(1))
        << "no rewrite for the same";
    // The id stays the same and only the description differs, which must be enough to cause a
    // write; a fresh store then reads it back.
    channel.description = "Reminders";
    reopened.RegisterChannel(channel);
    EXPECT_EQ(FileNotificationStore(file).Channels()[0].description, "Reminders");
}

TEST_F(Store, TakeDueRemovesOnlyWhatHasComeDue) {
    FileNotificationStore store(file);
    // Gives ids 109, 110 and 111, firing at 9:00, 10:00 and 11:00.
    for (int h : {9, 10, 11}) store.Schedule(Note(100 + h, DateTime(2024, 5, 17, h, 0, 0)));
    EXPECT_TRUE(store.TakeDue(DateTime(2024, 5, 17, 8, 59, 59)).empty());
    // The limit is inclusive: 110 fires at exactly 10:00:00 and is taken together with 109.
    EXPECT_EQ(Ids(store.TakeDue(DateTime(2024, 5, 17, 10, 0, 0))), (std::vector<int>{109, 110}));
    EXPECT_EQ(Ids(store.Pending()), std::vector<int>{111});
    // The removal has to reach the file as well, or a new run would deliver the same notes again.
    EXPECT_EQ(Ids(*FileNotificationStore::ReadFile(file)), std::vector<int>{111});
}

TEST_F(Store, UnreadableFilesAndEntries) {
    struct Row {
        const char* what;
        std::string bytes;
        bool listable;
        std::vector<int> kept;
    };
    // A file that is no JSON object fails as a whole, while a bad entry is dropped alone. In the
    // fourth row the string id and the differently written date go, and the other two are sorted
    // by time: 4 at 09:00, then 1 at 10:00.
    const Row rows[] = {
        {"not JSON", "{{{", false, {}},
        {"not an object", "[1,2]", false, {}},
        {"binary", std::string("\x00\xff\x10", 3), false, {}},
        {"one bad entry among good ones",
         R"({"notifications":[{"id":1,"fireTime":"2024-05-17 10:00:00"},{"id":"x","fireTime":"2024-05-17 10:00:00"},
             {"id":3,"fireTime":"17/05/2024"},{"id":4,"fireTime":"2024-05-17 09:00:00"}]})",
         true,
         {4, 1}},
        {"a repeated id: the later wins",
         R"({"notifications":[{"id":7,"fireTime":"2024-05-17 10:00:00","title":"old"},
             {"id":7,"fireTime":"2024-05-17 11:00:00","title":"new"}]})",
         true,
         {7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(engine::Files::WriteAtomic(file, row.bytes, false));
        std::string error;
        auto listed = FileNotificationStore::ReadFile(file, &error);
        EXPECT_EQ(listed.has_value(), row.listable) << error;
        if (!row.listable) {
            EXPECT_FALSE(error.empty());
        }
        // Opening a store on an unreadable file does not fail; it starts with an empty schedule.
        FileNotificationStore store(file);
        EXPECT_EQ(Ids(store.Pending()), row.kept);
        // The next schedule replaces the file with a readable one.
        store.Schedule(Note(50, DateTime(2024, 5, 18, 9, 0, 0)));
        auto after = FileNotificationStore::ReadFile(file);
        ASSERT_TRUE(after);
        // Note 50 fires a day after the entries in the rows, so it sorts last whether or not any
        // of them were kept.
        EXPECT_EQ(after->back().id, 50);
    }
    // The file still holds the last row's entry plus note 50, so the front is id 7 with the title
    // of its later duplicate.
    FileNotificationStore last(file);
    EXPECT_EQ(last.Pending().front().title, "new");
}

TEST_F(Store, AMissingFileIsAnEmptySchedule) {
    auto listed = FileNotificationStore::ReadFile(tmp / "none.json");
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
    FileNotificationStore store(tmp / "none.json");
    EXPECT_TRUE(store.Pending().empty());
    EXPECT_FALSE(std::filesystem::exists(tmp / "none.json")) << "reading creates nothing";
}

TEST_F(Store, AFailedWriteIsReportedAndKeptInMemory) {
    // The parent folder does not exist and the store does not create it, so the write fails. The
    // note still stays pending in memory.
    FileNotificationStore store(tmp / "missing-folder/notifications.json");
    EXPECT_FALSE(store.Schedule(Note(1, DateTime(2024, 5, 17, 10, 0, 0))));
    EXPECT_FALSE(store.LastWriteOk());
    EXPECT_EQ(Ids(store.Pending()), std::vector<int>{1});
    EXPECT_EQ(engine::Log::Count("cannot write the schedule", engine::LogLevel::Error), 1);
}

TEST_F(Store, PermissionIsGrantedWhenAsked) {
    FileNotificationStore store(file);
    EXPECT_EQ(store.Permission(), engine::NotificationPermission::NotAsked);
    store.RequestPermission();
    EXPECT_EQ(store.Permission(), engine::NotificationPermission::Granted);
}

namespace {
// The hook lambda captures nothing and reaches the running test's local vector through this
// pointer.
std::vector<std::string>* recordedSteps = nullptr;
}  // namespace

// Written at once, made durable when the app goes to the background or quits, as the save is.
TEST_F(Store, PauseAndQuitMakeTheScheduleDurable) {
    std::vector<std::string> steps;
    recordedSteps = &steps;
    engine::Files::SetStepHookForTests([](const char* step, const std::string& path) {
        // Keeps only the part after the last slash, since the temporary folder differs on each
        // run. Without a slash, npos + 1 wraps to 0 and the whole path is kept.
        recordedSteps->push_back(std::string(step) + " " + path.substr(path.find_last_of('/') + 1));
    });
    auto store = std::make_shared<FileNotificationStore>(file);
    // Installing the store as the service is what lets the pause and quit events sent through the
    // World reach it.
    engine::LocalNotificationService::Install(store);
    struct Row {
        const char* what;
        std::function<void(engine::World&)> act;
        std::vector<std::string> steps;
    };
    const std::string folder = std::filesystem::path(file).parent_path().filename().string();
    // The rows run in order on one store. The second pause expects no steps because the first
    // already synced the only change, and the quit row makes a new change so that there is
    // something to sync again.
    const Row rows[] = {
        {"a change is written, not synced",
         [&](engine::World&) { store->Schedule(Note(1, DateTime(2024, 5, 17, 10, 0, 0))); },
         {"create notifications.json.tmp", "write notifications.json.tmp", "close notifications.json.tmp",
          "rename notifications.json"}},
        {"going to the background syncs it",
         [](engine::World& w) { w.SendAppPause(true); },
         {"sync notifications.json", "sync folder " + folder}},
        {"nothing new: nothing to sync", [](engine::World& w) { w.SendAppPause(true); }, {}},
        {"quitting syncs what changed",
         [&](engine::World& w) {
             store->Cancel(1);
             // Drops the steps of the cancel's own write, leaving only what quitting does.
             steps.clear();
             w.SendAppQuit();
         },
         {"sync notifications.json", "sync folder " + folder}},
    };
    engine::World world;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        steps.clear();
        row.act(world);
        // Steps on files with prefs in their name are not the schedule's, so they are left out of
        // the comparison.
        std::erase_if(steps, [](const std::string& s) { return s.find("prefs") != std::string::npos; });
        EXPECT_EQ(steps, row.steps);
    }
    // Removed before the local vector goes out of scope, since the hook writes into it.
    engine::Files::SetStepHookForTests(nullptr);
    engine::LocalNotificationService::Uninstall(store.get());
}
