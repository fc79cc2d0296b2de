/*
 * Turns reminder requests into calls on the current local-notification service, filling in the
 * fixed channel and icons. The service is looked up on every call and dereferenced directly, so
 * one must be installed before any method runs.
 */
#include "notifications/AndroidNotifications.h"

#include "engine/io/Log.h"
#include "engine/time/Clock.h"

using engine::LocalNotificationService;

void AndroidNotifications::RequestPermission() {
    LocalNotificationService::Current()->RequestPermission();
}

engine::NotificationPermission AndroidNotifications::PermissionState() const {
    return LocalNotificationService::Current()->Permission();
}

void AndroidNotifications::RegisterNotificationChannel() {
    LocalNotificationService::Current()->RegisterChannel(
        {ChannelId, ChannelName, ChannelDescription, ChannelImportance});
}

void AndroidNotifications::SendNotification(const std::string& title, const std::string& message, int id,
                                            engine::DateTime firetime) {
    // A default-constructed time serves as the mark for "no time given" and is replaced by local
    // now plus the default delay.
    if (firetime == engine::DateTime()) firetime = engine::Clock::LocalNow().AddSeconds(DefaultDelaySeconds);
    engine::LocalNotification n;
    n.id = id;
    n.title = title;
    n.text = message;
    n.fireTime = firetime;
    n.channelId = ChannelId;
    n.smallIcon = SmallIcon;
    n.largeIcon = LargeIcon;
    // The log line appears only when the service accepted the notification.
    if (LocalNotificationService::Current()->Schedule(n))
        engine::Log::Debug("notifications: #" + std::to_string(id) + " at " + firetime.ToText());
}

void AndroidNotifications::CancelNotification(int id) {
    LocalNotificationService::Current()->Cancel(id);
}
