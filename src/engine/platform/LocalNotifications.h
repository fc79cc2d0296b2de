// The device's local-notification service: reminders scheduled for a local wall-clock time, shown
// by the device even when the game is not running. The game talks only to this interface; each
// platform installs its own implementation. Until one is installed, a do-nothing service answers
// and says plainly that nothing gets scheduled.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"

namespace engine {

// A group of notifications the player can switch off as a whole (one per game here).
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 3: default importance (sound, no pop-up over other apps)

    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    int id = 0;  // a new schedule with the same id replaces the old one
    std::string title;
    std::string text;
    DateTime fireTime;  // local time
    std::string channelId;
    std::string smallIcon;
    std::string largeIcon;

    bool operator==(const LocalNotification&) const = default;
};

enum class NotificationPermission {
    NotAsked,  // never requested
    Pending,   // asked; the answer has not come yet
    Granted,
    Denied,
    Unavailable,  // this device has no notification service
};
const char* NotificationPermissionName(NotificationPermission permission);

// What the player tapped to open the game, when the game was opened from a notification.
struct NotificationIntent {
    std::string channelId;
    int id = 0;
    std::string data;
    std::string title;
    DateTime fireTime;
};

class LocalNotifications {
  public:
    virtual ~LocalNotifications() = default;

    // False when notifications can never be shown here (schedules are then dropped).
    virtual bool Available() = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Replaces any pending notification with the same id. False when nothing was scheduled.
    virtual bool Schedule(const LocalNotification& notification) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    // Waiting to be shown, by fire time, then id.
    virtual std::vector<LocalNotification> Pending() = 0;

    // Starts asking the player; Permission() reads Pending until the answer arrives.
    virtual void RequestPermission() = 0;
    virtual NotificationPermission Permission() = 0;

    // The notification that opened the game this run, if any. The backend's click report reads it.
    virtual std::optional<NotificationIntent> LastNotificationIntent() { return std::nullopt; }

    // Makes the schedule as it stands durable where it is kept in a file of ours, as saves and
    // preferences are when the app pauses and quits (the world calls it then). False when that
    // failed (logged by the service).
    virtual bool Flush() { return true; }
};

// Holds the installed service. Main thread in practice; guarded all the same because platform
// threads may read it.
class LocalNotificationService {
  public:
    // Never null: the do-nothing service when none is installed.
    static std::shared_ptr<LocalNotifications> Current();
    // Null returns to the do-nothing service.
    static void Install(std::shared_ptr<LocalNotifications> service);
    // Uninstalls `service` only if it is still the one installed (a later install wins).
    static void Uninstall(const LocalNotifications* service);
};

}  // namespace engine
