// The game's reports of what the player does. Each operation fans one fact out to up to three
// receivers: the analytics suite, the attribution service and the backend's analytics
// (BackendAnalyticsLink). Every backend record carries the player's class and the current level
// number as text; nothing here reports a failure back to the game.
#pragma once

#include <string>

#include "engine/core/Listeners.h"
#include "progress/store/ItemValue.h"
#include "progress/weekly/WeeklyTask.h"
#include "tracking/TaskQuestStatus.h"

// The funnels the game runs; the name is the funnel's name on the wire.
enum class FunnelName : int { FTUE = 0 };
const char* FunnelNameText(FunnelName name);

// The group of a resource record.
enum class TrackingGroup : int { Booster = 0, Coin = 1 };
const char* TrackingGroupName(TrackingGroup group);

class TrackingController {
  public:
    // The step reached in the running funnel; reloaded from the preferences by FunnelStart.
    static inline int currentStep = 0;
    // The last step of the first-time funnel; once it is sent the funnel is complete.
    static constexpr int kLastFtueStep = 9;

    // One resource record as the game reports it, before it fans out to the receivers; watchers
    // (tests) see every one.
    struct ResourceRecord {
        bool spend = false;  // SpendResourceLog; otherwise ReceiveResourceLog
        ItemValue item;
        std::string source, sourceDetail;
    };
    static engine::Listeners<const ResourceRecord&>& ResourceRecords();

    // A weekly task started (a new set was drawn) or reached its target; watchers (tests) see each.
    static void WeeklyTaskTracking(const WeeklyTask& task, TaskQuestStatus status);
    static engine::Listeners<const WeeklyTask&, TaskQuestStatus>& WeeklyTaskRecords();
    // A level was set up: the level timer starts.
    static void LevelStart();
    static void LevelEnd(bool isWin);
    // The player left a level for the home screen from the settings; the level is kept for later.
    static void LevelQuit();
    static void ReceiveResourceLog(const ItemValue& item, const std::string& source,
                                   const std::string& sourceDetail);
    static void SpendResourceLog(const ItemValue& item, const std::string& sourceDetail);
    // The daily-rewards popup was opened: "daily_reward" with the level to the analytics suite.
    static void DailyRewardTracking();
    // A story item (chapter number "_" item number, both from 1: "2_3") started or repaired.
    // Watchers (tests, the story's dump) see every one.
    struct DecorRecord {
        bool win = false;  // DecorItemWinTracking; otherwise DecorItemStartTracking
        std::string itemName;
    };
    static engine::Listeners<const DecorRecord&>& DecorRecords();
    static void DecorItemStartTracking(const std::string& itemName);
    static void DecorItemWinTracking(const std::string& itemName);
    // Reloads the funnel's step from the preferences ("FTUE" steps 3 to 5 read as 2).
    static void FunnelStart(const std::string& funnelName);
    // Sends `priority` only when it is the step right after the current one and the funnel is not
    // complete; a step sent is stored at once.
    static void Funnel(const std::string& funnelName, int priority, const std::string& stepName);
    // An attribution event by its callback key ("complete_level_1"), with the level number. The
    // event's token comes from "Json/AttributionTokens"; a key without a token is not sent.
    static void AdjustTrackEvent(const std::string& callbackKey, int level);
    static void CounterLogTracking(const std::string& actionParameterValue, const std::string& group);
    // A custom analytics event, to the suite and the backend, with no parameter or one text one.
    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const std::string& key, const std::string& value);
    // Suite user properties.
    static void SetUserLevel(int level);
    // "retent_type": whole days since the first day played.
    static void SetUserRetention();
    // "days_played": "0" at the first start, then one more for each start more than a day after
    // the previous counted one.
    static void SetUserDayPlayed();
    // The retention run of one app start: the first-play date, the day-3 and day-7 attribution
    // events (each once), then both user properties.
    static void TrackRetention();
};
