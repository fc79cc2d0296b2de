// The device side of the reminders: one channel, fixed icons, and the device's local-notification
// service behind the engine interface (whatever the platform installed).
#pragma once

#include <string>

#include "engine/platform/LocalNotifications.h"
#include "engine/time/DateTime.h"

class AndroidNotifications {
  public:
    static constexpr const char* ChannelId = "default_channel";
    static constexpr const char* ChannelName = "Default Channel";
    static constexpr const char* ChannelDescription = "Generic notifications";
    static constexpr int ChannelImportance = 3;  // default
    static constexpr const char* SmallIcon = "icon_1";
    static constexpr const char* LargeIcon = "icon_0";
    // A schedule without a time fires this soon.
    static constexpr int DefaultDelaySeconds = 5;

    void RequestPermission();
    engine::NotificationPermission PermissionState() const;
    void RegisterNotificationChannel();
    // Replaces any pending notification with the same id. A default (zero) time means "now + 5 s".
    void SendNotification(const std::string& title, const std::string& message, int id,
                          engine::DateTime firetime);
    void CancelNotification(int id);
};
