#include "platform/desktop/DesktopNotifications.h"

#include <chrono>

#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "platform/desktop/DBusSession.h"

namespace platform {

namespace {

using engine::LocalNotification;
using engine::NotificationPermission;

// The session bus, reached lazily (on the worker thread) and again at most once a minute after a
// failure, so a machine without a bus costs nothing per frame and a daemon started later is found.
class BusPresenter : public DesktopNotifications::Presenter {
  public:
    bool Available() override { return Session() && session_->NotificationServiceAvailable(); }
    bool Show(const LocalNotification& n) override {
        DBusSession* bus = Session();
        std::string why;
        if (bus && bus->Notify("hexstack", n.title, n.text, &why)) return true;
        if (bus) {
            engine::Log::Info("notifications: the desktop did not show #" + std::to_string(n.id) + ": " +
                              why);
            session_.reset();  // reconnect next time: the bus may have restarted
        }
        return false;
    }

  private:
    DBusSession* Session() {
        if (session_) return session_.get();
        auto now = std::chrono::steady_clock::now();
        if (tried_ && now - lastTry_ < std::chrono::minutes(1)) return nullptr;
        tried_ = true;
        lastTry_ = now;
        std::string why;
        session_ = DBusSession::Connect(&why);
        if (!session_) engine::Log::Debug("notifications: no desktop notifications (" + why + ")");
        return session_.get();
    }

    std::unique_ptr<DBusSession> session_;
    bool tried_ = false;
    std::chrono::steady_clock::time_point lastTry_;
};

}  // namespace

std::unique_ptr<DesktopNotifications::Presenter> DesktopNotifications::SessionBusPresenter() {
    return std::make_unique<BusPresenter>();
}

DesktopNotifications::DesktopNotifications(std::string filePath, Options options)
    : store_(std::move(filePath)),
      presenter_(options.presenter ? std::move(options.presenter) : SessionBusPresenter()) {
    std::vector<LocalNotification> missed = store_.TakeDue(engine::Clock::LocalNow());
    droppedAtStart_ = static_cast<int>(missed.size());
    for (const LocalNotification& n : missed)
        engine::Log::Debug("notifications: #" + std::to_string(n.id) + " came due at " + n.fireTime.ToText() +
                           " while the game was closed; dropped");
    if (options.startThread) thread_ = std::thread([this] { Run(); });
}

DesktopNotifications::~DesktopNotifications() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void DesktopNotifications::RegisterChannel(const engine::NotificationChannel& channel) {
    store_.RegisterChannel(channel);
}

bool DesktopNotifications::Schedule(const LocalNotification& notification) {
    bool kept = store_.Schedule(notification);
    Wake();
    return kept;
}

void DesktopNotifications::Cancel(int id) {
    store_.Cancel(id);
}
void DesktopNotifications::CancelAll() {
    store_.CancelAll();
}
std::vector<LocalNotification> DesktopNotifications::Pending() {
    return store_.Pending();
}

void DesktopNotifications::RequestPermission() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (permission_ == NotificationPermission::Granted || permission_ == NotificationPermission::Pending)
            return;
        permission_ = NotificationPermission::Pending;
    }
    Wake();
}

NotificationPermission DesktopNotifications::Permission() {
    std::lock_guard<std::mutex> lock(mutex_);
    return permission_;
}

int DesktopNotifications::Work(engine::DateTime now) {
    // The presenter may wait on the bus; the state lock is never held meanwhile, so the game's
    // per-frame Permission() never waits for it.
    std::lock_guard<std::mutex> showing(presenterMutex_);
    bool asked = Permission() == NotificationPermission::Pending;
    if (asked) {
        NotificationPermission answer =
            presenter_->Available() ? NotificationPermission::Granted : NotificationPermission::Unavailable;
        std::lock_guard<std::mutex> lock(mutex_);
        permission_ = answer;
    }
    int shown = 0;
    for (const LocalNotification& n : store_.TakeDue(now)) {
        if (presenter_->Show(n))
            ++shown;
        else
            engine::Log::Info("notifications: #" + std::to_string(n.id) +
                              " came due; no desktop service showed it");
    }
    return shown;
}

void DesktopNotifications::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void DesktopNotifications::Run() {
    // A second's look at the clock is cheap (the schedule is in memory) and follows the wall clock
    // through sleeps and time changes better than sleeping until a computed instant.
    for (;;) {
        Work(engine::Clock::LocalNow());
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_ || woken_; });
        woken_ = false;
        if (stop_) return;
    }
}

DesktopNotifications::ScopedInstall::ScopedInstall()
    : service_(std::make_shared<DesktopNotifications>(FileNotificationStore::DefaultPath(), Options{})) {
    engine::LocalNotificationService::Install(service_);
}

DesktopNotifications::ScopedInstall::~ScopedInstall() {
    engine::LocalNotificationService::Uninstall(service_.get());
}

}  // namespace platform
