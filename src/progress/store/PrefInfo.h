// Small flags, counters and dates kept in the preferences, one or two operations per key so that
// callers never spell a key themselves. Nothing is cached: every call reads or writes the
// preferences at once.
#pragma once

#include <string>

#include "engine/time/DateTime.h"

class PrefInfo {
  public:
    // Key names as stored.
    static constexpr const char* AskForPermissionKey = "AskForPermission";
    static constexpr const char* UserSessionKey = "UserSession";
    static constexpr const char* CountAdsKey = "CountAds";  // + placement name
    static constexpr const char* AdsInterCountKey = "AdsInterCount";
    static constexpr const char* AdsRewardCountKey = "AdsRewardCount";
    static constexpr const char* AdOnKey = "AdOn";
    static constexpr const char* FirstTimePlayKey = "FirstTimePlay";
    static constexpr const char* TrackingRetentionKey = "TrackingRetention_";  // + day
    static constexpr const char* TotalTimeUserPlayedKey = "TotalTimeUserPlayed";
    static constexpr const char* TutDecorationKey = "TutDecoration";
    static constexpr const char* FunnelLogKey = "FunnelLog";  // + funnel name
    static constexpr const char* LastTimeLoginKey = "LastTimeLogin";
    static constexpr const char* DayPlayedKey = "Day_Played";
    static constexpr const char* PostLevelPopupShowedKey = "PostLevelPopupShowed";
    static constexpr const char* TutorialShowedKey = "TutorialShowed";  // + level number

    // 1 once the notification permission has been asked for.
    static bool AskForPermission();
    static void SetAskForPermission();

    static void CountUserSession();
    static int GetUserSession();

    // Interstitial requests per placement.
    static void CountAds(const std::string& ads);
    static int GetCountAds(const std::string& ads);
    static void ResetCountAds(const std::string& ads);

    // Interstitials shown.
    static void AdsInterCount();
    static int GetAdsInterCount();

    static void CountAdsReward();
    static int GetAdsRewardCount();

    // App-open ads allowed; on unless turned off.
    static bool IsAdOn();
    static void SetAd(bool on);

    // The first day played, as the text the retention logging stored.
    static std::string GetFirstTime();
    static void SetFirstTime(const std::string& value);

    static bool IsFiredTrackingRetention(int day);
    static void SetFiredTrackingRetention(int day);

    static int TotalTimeUserPlayed();
    static void AddTotalTimeUserPlayed(int time);

    static bool IsDoneTutDecoration();
    static void SetDoneTutDecoration();

    // A funnel is completed once its stored step is -1.
    static bool IsFunnelLogCompleted(const std::string& funnel);
    static void LogFunnel(const std::string& funnel, int step);
    // "FTUE" steps 3, 4 and 5 read as 2: those steps are replayed from the start of level 1.
    static int GetFunnelCurrentStep(const std::string& funnel);

    // The minimum date-time when never set or when the stored text cannot be read back.
    static engine::DateTime GetLastTimeLogin();
    static void SetLastTimeLogin(engine::DateTime time);

    static void CountDayPlayed();
    static int GetDayPlayed();

    static bool IsPostLevelPopupShowed();
    static void PostLevelPopupShow();

    static bool IsTutorialShowed(int tutorial);
    static void SetTutorialShowed(int tutorial);
};
