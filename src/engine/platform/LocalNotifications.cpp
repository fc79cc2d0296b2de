/*
 * Keeps the device's notification service behind a mutex and hands out shared references to it.
 * While none is installed, callers get one fallback object that refuses every schedule and reports
 * permission as unavailable. Install, Uninstall and Current take the same lock, so a reader sees
 * either the old service or the new one.
 */
#include "engine/platform/LocalNotifications.h"

#include <atomic>
#include <mutex>

#include "engine/io/Log.h"

namespace engine {

const char* NotificationPermissionName(NotificationPermission permission) {
    switch (permission) {
        case NotificationPermission::NotAsked:
            return "notAsked";
        case NotificationPermission::Pending:
            return "pending";
        case NotificationPermission::Granted:
            return "granted";
        case NotificationPermission::Denied:
            return "denied";
        case NotificationPermission::Unavailable:
            return "unavailable";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown";
}

namespace {

// No device service: every schedule is dropped, and the first one says so in the log, so a build
// that forgot to install a service does not look like it is working.
class NoLocalNotifications : public LocalNotifications {
  public:
    bool Available() override { return false; }
    void RegisterChannel(const NotificationChannel&) override {}
    bool Schedule(const LocalNotification& n) override {
        // The exchange returns the old value, so when several threads schedule at once exactly one
        // sees false and logs.
        if (!warned_.exchange(true))
            Log::Warning(
                "local notifications: no notification service on this platform; nothing is scheduled "
                "(first dropped: id " +
                std::to_string(n.id) + ")");
        return false;
    }
    void Cancel(int) override {}
    void CancelAll() override {}
    std::vector<LocalNotification> Pending() override { return {}; }
    void RequestPermission() override {}
    NotificationPermission Permission() override { return NotificationPermission::Unavailable; }

  private:
    std::atomic<bool> warned_{false};
};

struct Holder {
    std::mutex mutex;
    std::shared_ptr<LocalNotifications> installed;
};

Holder& State() {
    static Holder h;
    return h;
}

std::shared_ptr<LocalNotifications> Fallback() {
    static const auto none = std::make_shared<NoLocalNotifications>();
    return none;
}

}  // namespace

std::shared_ptr<LocalNotifications> LocalNotificationService::Current() {
    Holder& h = State();
    std::lock_guard<std::mutex> lock(h.mutex);
    // The pointer is copied while the lock is held, so the service stays alive for the caller even
    // if another thread replaces it straight afterwards.
    return h.installed ? h.installed : Fallback();
}

void LocalNotificationService::Install(std::shared_ptr<LocalNotifications> service) {
    Holder& h = State();
    std::lock_guard<std::mutex> lock(h.mutex);
    // When this drops the last reference, the old service's destructor runs under the lock, so it
    // must not call back into this class.
    h.installed = std::move(service);
}

void LocalNotificationService::Uninstall(const LocalNotifications* service) {
    Holder& h = State();
    std::lock_guard<std::mutex> lock(h.mutex);
    // Comparing and clearing under one lock keeps another thread's Install from slipping in
    // between and being undone.
    if (h.installed.get() == service) h.installed.reset();
}

}  // namespace engine
