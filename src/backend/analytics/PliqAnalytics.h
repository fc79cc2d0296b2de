// The analytics front of the backend client: every tracking call becomes one EventItem stamped with
// the server-adjusted time ("utcTime", ticks) and the SDK version ("sdkVersion"), then the caller's
// parameters in the event's own order, then "eventId" (an id unique to this event, by which the
// server drops an event it already has). Events go to the batch queue (sent in batches of
// Constants::LogBatchSize) or the send-now queue (sent whole at once) by the client's EventTypes
// table; both queues live in the client and in a journal in the data folder, so an event not yet
// accepted by the server survives a crash or an offline session (PliqEventQueues).
//
// Every operation is static, main thread only, returns nothing and may be called before login (the
// events wait); before the client exists an event is dropped. Note the argument order: most
// operations take group, user type, sub-group, while the events carry group, sub-group, user type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/analytics/TrackingEnums.h"
#include "backend/wire/EventItem.h"
#include "backend/wire/EventType.h"
#include "backend/wire/Parameter.h"
#include "engine/time/DateTime.h"

namespace backend {

class PliqAnalytics {
  public:
    // The default routing table (a remote configuration may replace it whole).
    static std::map<std::string, wire::EventType> InitEventType();
    static std::map<std::string, wire::EventType> DefaultEventTypes() { return InitEventType(); }

    // Any event. A blank name is refused ("eventName is null or empty!!"); a parameter without a
    // name is left out ("Parameter name is null or empty!!").
    static void LogEvent(const std::string& eventName, const std::vector<wire::Parameter>& parameters = {});

    // "level_log". Without a duration: `start` starts the level's stopwatch and sends 0, any other
    // status stops it and sends its seconds.
    static void LevelLog(const std::string& currentLevel, LevelTrackingStatus status, int duration,
                         const std::string& group, const std::string& userType, const std::string& subGroup);
    static void LevelLog(const std::string& currentLevel, LevelTrackingStatus status,
                         const std::string& group, const std::string& userType, const std::string& subGroup);

    // "level_log_for_mini_game"; the stopwatch's key is gameName + "_" + levelName.
    static void LevelLogForMiniGame(const std::string& gameName, const std::string& levelName,
                                    LevelTrackingStatus status, int duration, const std::string& group,
                                    const std::string& userType, const std::string& subGroup,
                                    const std::string& mainLevel);
    static void LevelLogForMiniGame(const std::string& gameName, const std::string& levelName,
                                    LevelTrackingStatus status, const std::string& group,
                                    const std::string& userType, const std::string& subGroup,
                                    const std::string& mainLevel);

    // "task_quest_log". A blank task name is refused ("taskName is null or empty!!"). Without a
    // duration: `start` starts the task's stopwatch (0), `candone` sends its seconds and keeps it
    // running, `done` sends them and forgets the task.
    static void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                             TaskQuestStatus status, int duration, const std::string& group,
                             const std::string& userType, const std::string& subGroup);
    static void TaskQuestLog(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                             TaskQuestStatus status, const std::string& group, const std::string& userType,
                             const std::string& subGroup);

    // "ad_impression_log": platform and ad type as text, or as their enumerations' names.
    static void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                const std::string& adSource, const std::string& adType, double value,
                                const std::string& group, const std::string& userType,
                                const std::string& subGroup);
    static void AdImpressionLog(const std::string& targetLevel, AdPlatform adPlatform,
                                const std::string& adSource, AdType adType, double value,
                                const std::string& group, const std::string& userType,
                                const std::string& subGroup);

    // "ads_log": the ad type and the action as numbers.
    static void AdsLog(const std::string& targetLevel, AdType adType, const std::string& adWhere,
                       const std::string& group, const std::string& userType, AdActionType actionType,
                       const std::string& subGroup);
    static void AdsLog(const std::string& targetLevel, int adType, const std::string& adWhere,
                       const std::string& group, const std::string& userType, AdActionType actionType,
                       const std::string& subGroup);

    // "resource_log": the flow as a number.
    static void ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                            const std::string& source, const std::string& sourceDetail, std::int64_t amount,
                            const std::string& group, const std::string& userType,
                            const std::string& subGroup);

    // "funnel_log" (this one takes group, sub-group, user type).
    static void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                          const std::string& group, const std::string& subGroup, const std::string& userType);

    // "counter_log": counters of the same name are summed, in order of their names' first
    // appearance, after counter type, group, sub-group, user type and main level.
    static void CounterLog(const std::vector<wire::CounterItem>& counters, const std::string& counterType,
                           const std::string& group, const std::string& subGroup, const std::string& userType,
                           const std::string& mainLevel);

    // "time_play_realtime_log" with the whole seconds; nothing for less than one second.
    static void TimePlayRealTimeLog(float seconds);

    // "notification_local_click". `deliveryLocal` is the local time the notification was due
    // ("pushTime" "" without one); "clickTime" is the device's UTC now.
    static void NotificationLocalClickLog(const std::string& channelId, const std::string& notificationId,
                                          const std::string& data, const std::string& title,
                                          std::optional<engine::DateTime> deliveryLocal = std::nullopt);

    // No event: the session's length to the session-time endpoint (nothing when it is 0).
    static void SessionTimeLog(bool isNewUser);

    // --- the client core's side ---
    // The login's flushes: the send-now queue whole, then the full batches.
    static void FlushSendNow();
    static void FlushBatch();
    // The real-time play log of the client's tick.
    static void LogTimePlay(float seconds) { TimePlayRealTimeLog(seconds); }

    static constexpr const char* kBatchPathMessagePack = "/api/analytic/log/event/batch";
    static constexpr const char* kBatchPathJson = "/api/analytic/log/eventbatch";
    static constexpr const char* kSessionTimePath = "/api/analytic/log/sessiontime";
};

}  // namespace backend
