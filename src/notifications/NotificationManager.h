// Local reminders: lives full again, daily and weekly rewards ready, and two "come back" reminders
// each time the app goes to the background. The texts and times come from "Json/Notification";
// fire times in the past or at night (23:00-03:59) are dropped, the rest go to the device through
// AndroidNotifications. Each reminder has a fixed id, so a new schedule replaces the old one.
//
// One per run; survives scene changes.
#pragma once

#include "engine/time/DateTime.h"
#include "engine/time/Routine.h"
#include "notifications/AndroidNotifications.h"
#include "notifications/CustomNotification.h"
#include "notifications/IosNotification.h"
#include "shell/Singleton.h"

class NotificationManager : public PersistentSingleton<NotificationManager> {
  public:
    static constexpr const char* ConfigResource = "Json/Notification";
    // When 1 the daily pair is not scheduled. Nothing in the game sets it; kept for remote tuning.
    static constexpr const char* IsNotiPushedDaily1Key = "IsNotiPushedDaily1";

    static constexpr int FullLifesId = 100;
    static constexpr int DailyRewardId = 101;
    static constexpr int WeeklyRewardId = 102;
    static constexpr int Daily1Id = 103;
    static constexpr int Daily2Id = 104;
    static constexpr int Daily11Id = 106;
    static constexpr int Daily2DelayHours = 2;

    AndroidNotifications androidNotifications;
    IosNotification iosNotification;
    LocalNotificationPush localNotificationPush;

    // Reads "Json/Notification" into localNotificationPush. False (logged) when it is missing or
    // unreadable: nothing is scheduled until a good one is read.
    bool LoadNotificationConfig();
    bool IsConfigLoaded() const { return configLoaded; }

    void SendFullLiveNotification(engine::DateTime time);
    // On the day of `time`, at the reminder's own hour and minute.
    void SendDailyRewardNotification(engine::DateTime time);
    void SendWeeklyRewardNotification(engine::DateTime time);
    // daily1 today and daily11 tomorrow, unless IsNotiPushedDaily1 is 1.
    void SendDailyNotification();
    // daily2 two hours from now.
    void SendDaily2Notification();
    void DailyPush();
    // Hands `notification` to the device when the filter lets `firetime` pass. A time that does not
    // pass also withdraws the pending one with that id: the new schedule replaces the old even when
    // it is dropped, so a stale "lives are full" can never fire after lives were spent again.
    void SendNotification(const CustomNotification& notification, int id, engine::DateTime firetime);
    // Not in the past, and from 04:00 to 22:59.
    bool AllowToPushAtThisTime(engine::DateTime time) const;
    // `time`, or the same time a day later when it has already passed.
    static engine::DateTime GetTimeNotification(engine::DateTime time);
    // Today at hour:minute.
    static engine::DateTime GetTimeInDay(int hour, int minute);
    void CancelAllNotifications();

    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;

  private:
    engine::Routine CoRequestPermission();
    engine::Routine CoReportOpening();
    bool configLoaded = false;
};
