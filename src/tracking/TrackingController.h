// The game's reports of what the player does, fanned out to the analytics receivers.
#pragma once

#include <string>

#include "engine/core/Listeners.h"
#include "progress/store/ItemValue.h"
#include "progress/weekly/WeeklyTask.h"
#include "tracking/TaskQuestStatus.h"

class TrackingController {
  public:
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
    static void LevelStart();
    static void LevelEnd(bool isWin);
    // The player left a level for the home screen from the settings; the level is kept for later.
    static void LevelQuit();
    static void ReceiveResourceLog(const ItemValue& item, const std::string& source,
                                   const std::string& sourceDetail);
    static void SpendResourceLog(const ItemValue& item, const std::string& source,
                                 const std::string& sourceDetail);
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
    static void FunnelStart(const std::string& funnelName);
    static void Funnel(const std::string& funnelName, int step, const std::string& stepName);
    // An attribution event by its callback key ("complete_level_1"), with the level number. The
    // event's token comes from "Json/AttributionTokens"; a key without a token is not sent.
    static void AdjustTrackEvent(const std::string& callbackKey, int level);
    // A custom analytics event, to the suite and the backend, with no parameter or one text one.
    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const std::string& key, const std::string& value);
};
