// The freedesktop notification call on a real bus: a private bus daemon for the test, and a small
// notification service on it (written here against libdbus) that records what it was sent. Skipped
// when the machine has no bus daemon or no libdbus.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/time/Clock.h"
#include "platform/desktop/DBusSession.h"
#include "platform/desktop/DesktopNotifications.h"
#include "support/ScopedEnv.h"

// Sends desktop notifications over a private session bus and checks what arrives at the other end.
// BusDaemon starts the bus and reads its address, FakeNotificationService claims the notification
// name there and records calls on its own thread, and the test talks to it through DBusSession and
// then DesktopNotifications. libdbus is loaded at run time through ServiceLib, so a machine
// without it skips the test. The address must be in the environment before a session connects.
extern char** environ;

namespace {

// --- the service side, through libdbus's C interface ---------------------------------------------
struct DBusConnection;
struct DBusMessage;
// libdbus fills this in through a pointer, so the layout has to match its public DBusError.
struct DBusError {
    const char* name;
    const char* message;
    unsigned int d1 : 1, d2 : 1, d3 : 1, d4 : 1, d5 : 1;
    void* padding;
};
// Lives on the caller's stack while libdbus writes into it, so it must not be smaller than the
// library's own iterator. The fields are never read here.
struct DBusMessageIter {
    void* p[2];
    uint32_t u;
    int i[9];
    void* q[2];
};

// The function pointers have no value until Load succeeds, so nothing may be called through them
// before that. uint32_t stands in for the library's boolean type.
struct ServiceLib {
    void* h = nullptr;
    void (*error_init)(DBusError*);
    void (*error_free)(DBusError*);
    DBusConnection* (*open_private)(const char*, DBusError*);
    uint32_t (*bus_register)(DBusConnection*, DBusError*);
    int (*request_name)(DBusConnection*, const char*, unsigned, DBusError*);
    uint32_t (*read_write)(DBusConnection*, int);
    DBusMessage* (*pop_message)(DBusConnection*);
    uint32_t (*is_method_call)(DBusMessage*, const char*, const char*);
    const char* (*get_signature)(DBusMessage*);
    DBusMessage* (*new_method_return)(DBusMessage*);
    uint32_t (*iter_init)(DBusMessage*, DBusMessageIter*);
    void (*iter_get_basic)(DBusMessageIter*, void*);
    uint32_t (*iter_next)(DBusMessageIter*);
    uint32_t (*send)(DBusConnection*, DBusMessage*, uint32_t*);
    void (*flush)(DBusConnection*);
    void (*message_unref)(DBusMessage*);
    void (*close)(DBusConnection*);
    void (*unref)(DBusConnection*);
    void (*set_exit_on_disconnect)(DBusConnection*, uint32_t);

    bool Load() {
        h = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!h) return false;
        // Casts each symbol to the type of the slot it goes into. The chain below stops at the
        // first missing name, leaving the later slots unset, and Load returns false.
        auto bind = [this](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(h, name));
            return slot != nullptr;
        };
        return bind(error_init, "dbus_error_init") && bind(error_free, "dbus_error_free") &&
               bind(open_private, "dbus_connection_open_private") &&
               bind(bus_register, "dbus_bus_register") && bind(request_name, "dbus_bus_request_name") &&
               bind(read_write, "dbus_connection_read_write") &&
               bind(pop_message, "dbus_connection_pop_message") &&
               bind(is_method_call, "dbus_message_is_method_call") &&
               bind(get_signature, "dbus_message_get_signature") &&
               bind(new_method_return, "dbus_message_new_method_return") &&
               bind(iter_init, "dbus_message_iter_init") &&
               bind(iter_get_basic, "dbus_message_iter_get_basic") &&
               bind(iter_next, "dbus_message_iter_next") && bind(send, "dbus_connection_send") &&
               bind(flush, "dbus_connection_flush") && bind(message_unref, "dbus_message_unref") &&
               bind(close, "dbus_connection_close") && bind(unref, "dbus_connection_unref") &&
               bind(set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect");
    }
};

struct Received {
    std::string signature;
    std::string appName, summary, body;
};

// A notification service on the bus: answers GetServerInformation and records each Notify.
class FakeNotificationService {
  public:
    FakeNotificationService(ServiceLib& lib, const std::string& address) : lib_(lib) {
        DBusError e{};
        lib_.error_init(&e);
        conn_ = lib_.open_private(address.c_str(), &e);
        // With this flag on, libdbus ends the whole process when the connection drops, which would
        // take the test run with it.
        if (conn_) lib_.set_exit_on_disconnect(conn_, 0);
        // A private connection has to register with the bus before it can ask for a name. The
        // result 1 means this connection is now the owner; any other leaves the service not ready
        // and its thread unstarted.
        bool ok = conn_ && lib_.bus_register(conn_, &e) &&
                  lib_.request_name(conn_, "org.freedesktop.Notifications", 4 /* do not queue */, &e) == 1;
        lib_.error_free(&e);
        if (!ok) return;
        ready_ = true;
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeNotificationService() {
        // The thread is stopped and joined first because it uses conn_ until it ends. Its wait is
        // limited to 50 ms, so it soon sees the flag. A private connection must be closed before
        // its last reference is dropped.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            lib_.close(conn_);
            lib_.unref(conn_);
        }
    }
    bool ready() const { return ready_; }
    std::vector<Received> received() {
        // Returns a copy made under the lock, since Serve may be adding to the list on its own
        // thread.
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    int infoCalls() const { return infoCalls_; }

  private:
    void Serve() {
        const char* iface = "org.freedesktop.Notifications";
        while (!stop_) {
            // Waits at most 50 ms for traffic, so stop_ is looked at regularly even on a silent
            // bus.
            lib_.read_write(conn_, 50);
            // One read can bring in several messages, so the queue is emptied before waiting
            // again. Each popped message belongs to this loop and is released at its end.
            while (DBusMessage* m = lib_.pop_message(conn_)) {
                if (lib_.is_method_call(m, iface, "Notify")) {
                    Received r;
                    r.signature = lib_.get_signature(m);
                    DBusMessageIter it{};
                    // One slot for each of the first five Notify arguments. The null ones, the id
                    // to replace and the icon, are stepped over without being read.
                    std::vector<std::string*> strings = {&r.appName, nullptr, nullptr, &r.summary, &r.body};
                    if (lib_.iter_init(m, &it))
                        for (std::size_t i = 0; i < strings.size(); ++i) {
                            if (strings[i]) {
                                const char* s = nullptr;
                                // The pointer refers to memory inside the message, so the text is
                                // copied before the message is released.
                                lib_.iter_get_basic(&it, &s);
                                *strings[i] = s ? s : "";
                            }
                            if (!lib_.iter_next(&it)) break;
                        }
                    {
                        // Recorded before the reply goes out, so a caller that has its answer
                        // already finds the entry in received().
                        std::lock_guard<std::mutex> lock(mutex_);
                        received_.push_back(r);
                    }
                    Reply(m);
                } else if (lib_.is_method_call(m, iface, "GetServerInformation")) {
                    ++infoCalls_;
                    Reply(m);
                }
                lib_.message_unref(m);
            }
        }
    }
    // Sends an empty method return, with no values in it. The flush pushes it out at once, and the
    // unref gives up only our own reference, as the connection holds one while sending.
    void Reply(DBusMessage* call) {
        DBusMessage* reply = lib_.new_method_return(call);
        lib_.send(conn_, reply, nullptr);
        lib_.flush(conn_);
        lib_.message_unref(reply);
    }

    ServiceLib& lib_;
    DBusConnection* conn_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> infoCalls_{0};
    std::mutex mutex_;
    std::vector<Received> received_;
    std::thread thread_;
};

// A private bus daemon for the length of a test, ended by its own process id.
class BusDaemon {
  public:
    BusDaemon() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the write end of the pipe, which is where
        // --print-address puts the address.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // --nofork keeps the daemon in the spawned process, so pid_ is the one to signal and wait
        // for.
        const char* argv[] = {"dbus-daemon", "--session",       "--nofork",
                              "--nopidfile", "--print-address", nullptr};
        if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (pid_ > 0) {
            // Reads up to the first newline. If the daemon exits without printing, the read meets
            // end of file, but only because our copy of the write end was closed above; otherwise
            // it would block. The address then stays empty and the test is skipped.
            char c;
            while (::read(fds[0], &c, 1) == 1 && c != '\n') address_ += c;
        }
        ::close(fds[0]);
    }
    ~BusDaemon() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = -1;
    std::string address_;
};

}  // namespace

TEST(DBusNotify, ADueNotificationReachesTheDesktopServiceWithItsTexts) {
    ServiceLib lib;
    if (!lib.Load()) GTEST_SKIP() << "no libdbus on this machine";
    // Destruction runs in reverse order: the service leaves the bus before the daemon is ended,
    // and the library's function pointers outlive both.
    BusDaemon daemon;
    if (daemon.address().empty()) GTEST_SKIP() << "no dbus-daemon on this machine";
    testing_support::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", daemon.address().c_str());

    {
        // No service on the bus yet: not available, nothing shown.
        auto session = platform::DBusSession::Connect();
        ASSERT_NE(session, nullptr);
        std::string why;
        EXPECT_FALSE(session->NotificationServiceAvailable(&why));
        EXPECT_FALSE(why.empty());
    }

    // Created only after the check above, which needs a bus with no owner for the notification
    // name.
    FakeNotificationService service(lib, daemon.address());
    ASSERT_TRUE(service.ready());

    struct Row {
        std::string title, body, bodySent;
    };
    // The two bytes of the accented letter are valid UTF-8 and pass unchanged. A lone 0xff is not,
    // and D-Bus strings must be valid UTF-8, so it arrives as a question mark.
    const Row rows[] = {
        {"Your lives are full!", "All five lives are back.", "All five lives are back."},
        {"caf\xc3\xa9", "bad \xff byte", "bad ? byte"},
    };
    auto session = platform::DBusSession::Connect();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->NotificationServiceAvailable());
    for (const Row& row : rows) {
        std::string why;
        EXPECT_TRUE(session->Notify("hexstack", row.title, row.body, &why)) << why;
    }
    auto got = service.received();
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // The argument types in order: application name, id to replace, icon, summary, body, list
        // of actions, map of hints and timeout.
        EXPECT_EQ(got[i].signature, "susssasa{sv}i");
        EXPECT_EQ(got[i].appName, "hexstack");
        EXPECT_EQ(got[i].summary, rows[i].title);
        EXPECT_EQ(got[i].body, rows[i].bodySent);
    }

    // The whole way: scheduled, due, shown by the desktop service's own presenter, and asked about
    // permission on the way.
    auto clock = std::make_shared<engine::FakeClock>(engine::DateTime(2024, 5, 17, 10, 0, 0));
    engine::Clock::SetSource(clock);
    // The process id keeps parallel runs apart, and the remove clears a leftover file that would
    // otherwise bring in old notifications.
    std::string file = ::testing::TempDir() + "hexstack-dbus-" + std::to_string(::getpid()) + ".json";
    std::remove(file.c_str());
    {
        platform::DesktopNotifications::Options o;
        // With no worker thread, notifications are shown only by the Work calls below, at the
        // times passed in.
        o.startThread = false;
        platform::DesktopNotifications desktop(file, std::move(o));
        desktop.RequestPermission();
        engine::LocalNotification n;
        n.id = 100;
        n.title = "Lives full";
        n.text = "Come and play";
        n.fireTime = engine::DateTime(2024, 5, 17, 10, 5, 0);
        desktop.Schedule(n);
        // A second early nothing is shown; at exactly 10:05:00 the notification counts as due.
        // Work returns how many it showed.
        EXPECT_EQ(desktop.Work(engine::DateTime(2024, 5, 17, 10, 4, 59)), 0);
        EXPECT_EQ(desktop.Permission(), engine::NotificationPermission::Granted);
        EXPECT_EQ(desktop.Work(engine::DateTime(2024, 5, 17, 10, 5, 0)), 1);
    }
    // The clock source is shared by the whole process, so it is put back for the tests that
    // follow, after `desktop` is gone.
    engine::Clock::ResetToSystem();
    std::remove(file.c_str());
    got = service.received();
    // The list still holds the two direct calls from above, so the scheduled notification is the
    // third.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].summary, "Lives full");
    EXPECT_EQ(got[2].body, "Come and play");
}
