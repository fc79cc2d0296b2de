/*
 * Decides which reminders are scheduled and when. At start it loads the texts, asks for permission
 * once, registers the channel and reports the notification that opened the game. Each time the app
 * pauses, DailyPush schedules the daily reminders. Every reminder passes through the private
 * SendNotification, which drops those without text or outside the allowed hours. Duplicate
 * instances skip all start-up and pause work.
 */
#include "notifications/NotificationManager.h"

#include <nlohmann/json.hpp>

#include "backend/analytics/PliqAnalytics.h"
#include "backend/core/PliqService.h"
#include "engine/io/Inspector.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/time/Clock.h"
#include "progress/store/PrefInfo.h"

namespace {

// Builds a snapshot for the inspector. The manager is looked up at the time of the call and may be
// null, in which case configLoaded reads false.
nlohmann::json NotificationsSection(engine::World&) {
    auto device = engine::LocalNotificationService::Current();
    nlohmann::json pending = nlohmann::json::array();
    for (const engine::LocalNotification& n : device->Pending())
        pending.push_back(
            {{"id", n.id}, {"fireTime", n.fireTime.ToText()}, {"title", n.title}, {"text", n.text}});
    nlohmann::json out;
    out["pending"] = pending;
    out["permission"] = engine::NotificationPermissionName(device->Permission());
    out["askedForPermission"] = PrefInfo::AskForPermission();
    out[NotificationManager::IsNotiPushedDaily1Key] =
        engine::Prefs::GetInt(NotificationManager::IsNotiPushedDaily1Key, 0);
    NotificationManager* manager = NotificationManager::Instance();
    out["configLoaded"] = manager && manager->IsConfigLoaded();
    return out;
}

}  // namespace

void NotificationManager::OnCreate() {
    PersistentSingleton<NotificationManager>::OnCreate();
    // The base call must come first, as the duplicate check relies on it; leaving here keeps the
    // section from being added twice.
    if (IsDuplicate()) return;
    engine::Inspector::AddSection("notifications", NotificationsSection);
}

void NotificationManager::OnStart() {
    if (IsDuplicate()) return;
    if (!configLoaded) LoadNotificationConfig();
    // Both routines wait across frames, so channel registration goes ahead without waiting for the
    // player's answer.
    StartRoutine(CoRequestPermission());
    androidNotifications.RegisterNotificationChannel();
    StartRoutine(CoReportOpening());
}

// The notification the player tapped to open the game, reported to the backend once its client
// exists (it is made by the backend glue in the same start-up frames).
engine::Routine NotificationManager::CoReportOpening() {
    std::optional<engine::NotificationIntent> intent =
        engine::LocalNotificationService::Current()->LastNotificationIntent();
    if (!intent) co_return;
    // Waits at most 600 frames, about 10 seconds at 60 frames per second, so the routine cannot
    // wait forever.
    for (int frame = 0; frame < 600 && !backend::PliqService::GetInstance(); ++frame)
        co_await engine::NextFrame();
    backend::PliqAnalytics::NotificationLocalClickLog(intent->channelId, std::to_string(intent->id),
                                                      intent->data, intent->title, intent->fireTime);
}

void NotificationManager::OnAppPause(bool paused) {
    // Scheduling happens on the way out, so the times count from when the player leaves. Coming
    // back (paused false) does nothing.
    if (paused && !IsDuplicate()) DailyPush();
}

bool NotificationManager::LoadNotificationConfig() {
    auto text = engine::Resources::LoadText(ConfigResource);
    // This reason stands when the resource is absent; a parse failure overwrites it.
    std::string error = "missing";
    std::optional<LocalNotificationPush> push =
        text ? LocalNotificationPush::FromJsonText(*text, &error) : std::nullopt;
    if (!push) {
        engine::Log::Error(std::string("notifications: cannot read ") + ConfigResource + " (" + error +
                           "); no reminders are scheduled");
        // configLoaded stays false, which makes SendNotification refuse every reminder.
        return false;
    }
    localNotificationPush = *push;
    configLoaded = true;
    return true;
}

engine::Routine NotificationManager::CoRequestPermission() {
    if (PrefInfo::AskForPermission()) co_return;
    // Stored before the request, so a player who closes the game while the question is open is not
    // asked again.
    PrefInfo::SetAskForPermission();
    androidNotifications.RequestPermission();
    engine::NotificationPermission answer;
    while ((answer = androidNotifications.PermissionState()) == engine::NotificationPermission::Pending)
        co_await engine::NextFrame();
    // Nothing depends on the answer: a refusal only means the device shows nothing.
    engine::Log::Info(std::string("notifications: permission ") + engine::NotificationPermissionName(answer));
}

void NotificationManager::SendFullLiveNotification(engine::DateTime time) {
    SendNotification(localNotificationPush.fullLifes, FullLifesId, time);
}

void NotificationManager::SendDailyRewardNotification(engine::DateTime time) {
    const CustomNotification& n = localNotificationPush.dailyReward;
    // Only the day of the given time counts; the hour and minute come from the config. Any time on
    // a day with 9:30 configured gives 9:30 that day.
    SendNotification(n, DailyRewardId, time.Date() + engine::TimeSpan(n.hour, n.minute, 0));
}

void NotificationManager::SendWeeklyRewardNotification(engine::DateTime time) {
    const CustomNotification& n = localNotificationPush.weeklyReward;
    SendNotification(n, WeeklyRewardId, time.Date() + engine::TimeSpan(n.hour, n.minute, 0));
}

void NotificationManager::SendDailyNotification() {
    // A stored 1 turns both of these reminders off; this method only reads the flag.
    if (engine::Prefs::GetInt(IsNotiPushedDaily1Key, 0) == 1) return;
    const CustomNotification& today = localNotificationPush.daily1;
    const CustomNotification& tomorrow = localNotificationPush.daily11;
    SendNotification(today, Daily1Id, GetTimeInDay(today.hour, today.minute));
    // The extra day keeps this one in the future whatever the time is now, while today's reminder
    // is dropped once its time has gone by. Paused at 15:00 with both set to 12:00, only
    // tomorrow's is scheduled.
    SendNotification(tomorrow, Daily11Id, GetTimeInDay(tomorrow.hour, tomorrow.minute).AddDays(1));
}

// Each pause schedules the same id again, replacing the pending one, so the countdown starts over
// from the latest pause.
void NotificationManager::SendDaily2Notification() {
    SendNotification(localNotificationPush.daily2, Daily2Id,
                     engine::Clock::LocalNow().AddHours(Daily2DelayHours));
}

void NotificationManager::DailyPush() {
    SendDaily2Notification();
    SendDailyNotification();
}

void NotificationManager::SendNotification(const CustomNotification& notification, int id,
                                           engine::DateTime firetime) {
    if (!configLoaded || (notification.title.empty() && notification.message.empty())) {
        engine::Log::Debug("notifications: #" + std::to_string(id) + " has no text; not scheduled");
        return;
    }
    if (!AllowToPushAtThisTime(firetime)) {
        // Removes what an earlier call left pending under this id; otherwise the old reminder
        // would still fire after its new time was refused.
        androidNotifications.CancelNotification(id);
        engine::Log::Debug("notifications: #" + std::to_string(id) + " at " + firetime.ToText() +
                           " is past or at night; not scheduled");
        return;
    }
    androidNotifications.SendNotification(notification.title, notification.message, id, firetime);
    iosNotification.SendNotification(notification.title, notification.message, "", firetime);
}

// Accepts times from 04:00 to 22:59 that are not yet past. Only the hour is compared, so 22:59
// passes while 23:00 and 3:59 do not.
bool NotificationManager::AllowToPushAtThisTime(engine::DateTime time) const {
    if (time < engine::Clock::LocalNow()) return false;
    if (time.Hour() > 22) return false;
    return time.Hour() > 3;
}

// Moves a past time forward by one day only: 8:00 today, asked at 9:00, becomes 8:00 tomorrow, but
// a time two days old stays in the past.
engine::DateTime NotificationManager::GetTimeNotification(engine::DateTime time) {
    return time < engine::Clock::LocalNow() ? time.AddDays(1) : time;
}

engine::DateTime NotificationManager::GetTimeInDay(int hour, int minute) {
    return engine::Clock::LocalNow().Date() + engine::TimeSpan(hour, minute, 0);
}

void NotificationManager::CancelAllNotifications() {
    // Ids are listed by hand, so a new reminder must be added here to be cancelled with the rest.
    for (int id : {FullLifesId, DailyRewardId, WeeklyRewardId, Daily1Id, Daily2Id, Daily11Id})
        androidNotifications.CancelNotification(id);
}
