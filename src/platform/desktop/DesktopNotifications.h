// Local notifications on the desktop. There is no system service that keeps them while the game is
// closed, so the schedule lives in the data folder's file (FileNotificationStore) and the game
// itself shows what comes due while it runs, as a desktop notification when a freedesktop
// notification service is on the session bus. Notifications that came due while the game was not
// running are dropped at start-up: a "come back" reminder shown as the player comes back is noise.
//
// Showing happens on a thread of its own because a call on the bus may wait for the service to
// answer; that thread touches nothing but this object and the bus.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/LocalNotifications.h"
#include "platform/common/NotificationStore.h"

namespace platform {

class DesktopNotifications : public engine::LocalNotifications {
  public:
    // Shows one notification now. The session-bus one is the default; tests give their own.
    class Presenter {
      public:
        virtual ~Presenter() = default;
        virtual bool Available() = 0;
        virtual bool Show(const engine::LocalNotification& notification) = 0;
    };
    static std::unique_ptr<Presenter> SessionBusPresenter();

    struct Options {
        bool startThread = true;               // false: the owner calls Work() itself
        std::unique_ptr<Presenter> presenter;  // null: the session bus
    };

    DesktopNotifications(std::string filePath, Options options);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    bool Available() override { return true; }  // schedules are always kept
    void RegisterChannel(const engine::NotificationChannel& channel) override;
    bool Schedule(const engine::LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<engine::LocalNotification> Pending() override;
    // The desktop asks nobody: the answer is whether a notification service answers.
    void RequestPermission() override;
    engine::NotificationPermission Permission() override;
    // A desktop notification cannot start the game, so there is never an opening notification.
    std::optional<engine::NotificationIntent> LastNotificationIntent() override { return std::nullopt; }
    bool Flush() override { return store_.Flush(); }

    // One pass of the worker: answers a pending permission request, then shows and removes what is
    // due at `now`. Returns how many were shown.
    int Work(engine::DateTime now);
    int droppedAtStart() const { return droppedAtStart_; }

    // Installs a desktop service on the data folder's schedule for as long as it lives.
    class ScopedInstall {
      public:
        ScopedInstall();
        ~ScopedInstall();
        ScopedInstall(const ScopedInstall&) = delete;
        ScopedInstall& operator=(const ScopedInstall&) = delete;

      private:
        std::shared_ptr<DesktopNotifications> service_;
    };

  private:
    void Run();
    void Wake();

    FileNotificationStore store_;
    std::unique_ptr<Presenter> presenter_;
    std::mutex presenterMutex_;  // one showing pass at a time
    std::mutex mutex_;           // guards the fields below
    std::condition_variable wake_;
    bool stop_ = false;
    bool woken_ = false;
    engine::NotificationPermission permission_ = engine::NotificationPermission::NotAsked;
    int droppedAtStart_ = 0;
    std::thread thread_;
};

}  // namespace platform
