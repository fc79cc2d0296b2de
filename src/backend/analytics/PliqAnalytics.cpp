/*
 * Builds the analytics events and hands them to the client's queues. The typed functions turn
 * their arguments into named parameters and end in LogEvent, which stamps the event and picks the
 * send-now or the batch queue by its name. Overloads without a duration first start or read a
 * stopwatch table and then call the overload that takes one. Session time is the exception: it
 * goes straight to the server as a GET request. Without a client, events are dropped, though the
 * stopwatches still run through their calls.
 */
#include "backend/analytics/PliqAnalytics.h"

#include <cmath>

#include "backend/analytics/DurationTables.h"
#include "backend/analytics/PliqEventQueues.h"
#include "backend/analytics/PliqSessionTime.h"
#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace backend {

namespace {

using wire::Parameter;

// True for an empty string as well, since nothing is found there either; only the six ASCII
// whitespace characters count as blank.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

std::string Ticks(engine::DateTime t) {
    return std::to_string(t.Ticks());
}

}  // namespace

// These words are sent as the event's levelStatus, so renaming one changes the data the server
// receives. A value outside the enum falls out of the switch and is sent as its number, so 7
// becomes "7".
std::string EnumName(LevelTrackingStatus v) {
    switch (v) {
        case LevelTrackingStatus::start:
            return "start";
        case LevelTrackingStatus::win:
            return "win";
        case LevelTrackingStatus::lose:
            return "lose";
        case LevelTrackingStatus::quit:
            return "quit";
    }
    return std::to_string(static_cast<int>(v));
}

// Sent as the status of task_quest_log; a value outside the enum is sent as its number.
std::string EnumName(TaskQuestStatus v) {
    switch (v) {
        case TaskQuestStatus::start:
            return "start";
        case TaskQuestStatus::candone:
            return "candone";
        case TaskQuestStatus::done:
            return "done";
    }
    return std::to_string(static_cast<int>(v));
}

// Used for ad_impression_log, where the spelling and capitals go out exactly as written here.
std::string EnumName(AdPlatform v) {
    switch (v) {
        case AdPlatform::Ironsource:
            return "Ironsource";
        case AdPlatform::Applovin:
            return "Applovin";
        case AdPlatform::GoogleMobileAds:
            return "GoogleMobileAds";
    }
    return std::to_string(static_cast<int>(v));
}

// Only ad_impression_log sends these names; ads_log sends the number of the same enum. A new ad
// type without a case here would go out as digits in the first event too.
std::string EnumName(AdType v) {
    switch (v) {
        case AdType::interstitial:
            return "interstitial";
        case AdType::videoReward:
            return "videoReward";
        case AdType::banner:
            return "banner";
        case AdType::interstitialReward:
            return "interstitialReward";
        case AdType::native:
            return "native";
        case AdType::appOpenAd:
            return "appOpenAd";
        case AdType::collapsibleBanner:
            return "collapsibleBanner";
        case AdType::MREC:
            return "MREC";
        case AdType::offerWall:
            return "offerWall";
    }
    return std::to_string(static_cast<int>(v));
}

// Routes by event name. LogEvent looks names up in the client's EventTypes and sends only SendNow
// entries to the immediate queue, so a name left out is batched like a SendBatch one. The keys
// must match the names passed to LogEvent letter for letter.
std::map<std::string, wire::EventType> PliqAnalytics::InitEventType() {
    using wire::EventType;
    return {
        {"level_log", EventType::SendBatch},        {"level_log_for_mini_game", EventType::SendBatch},
        {"task_quest_log", EventType::SendBatch},   {"ad_impression_log", EventType::SendBatch},
        {"ads_log", EventType::SendBatch},          {"resource_log", EventType::SendBatch},
        {"session_time_log", EventType::SendBatch}, {"funnel_log", EventType::SendNow},
        {"counter_log", EventType::SendNow},        {"notification_local_click", EventType::SendNow},
    };
}

// --- any event --------------------------------------------------------------------------------

void PliqAnalytics::LogEvent(const std::string& eventName, const std::vector<Parameter>& parameters) {
    // With no client there is neither a server clock nor a queue, so the event is dropped without
    // a log line.
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    if (IsBlank(eventName)) {
        engine::Log::Error("eventName is null or empty!!");
        return;
    }
    wire::EventItem item(eventName);
    item.parameters.reserve(parameters.size() + 3);
    // Stamped when the event is logged, not when it is uploaded, so time spent waiting in a queue
    // does not shift it. The two stamped parameters come before the caller's own.
    item.AddParameter(Parameter("utcTime", Ticks(client->GetServerUtcTime())));
    item.AddParameter(Parameter("sdkVersion", PliqService::GetSDKVersion()));
    for (const Parameter& p : parameters) {
        // Only the nameless parameter is left out; the event still goes with the others.
        if (p.name.empty()) {
            engine::Log::Error("Parameter name is null or empty!!");
            continue;
        }
        item.AddParameter(p);
    }
    // The find() result must be compared with end() before type->second is read, because events
    // outside the table are allowed here and simply go to the batch queue.
    auto type = client->EventTypes.find(eventName);
    PliqEventQueues& queues = client->EventQueues();
    if (type != client->EventTypes.end() && type->second == wire::EventType::SendNow)
        queues.AddLogRequestNowToQueue(std::move(item));
    else
        queues.AddLogRequestToQueue(std::move(item));
}

// --- levels -------------------------------------------------------------------------------------

void PliqAnalytics::LevelLog(const std::string& currentLevel, LevelTrackingStatus status, int duration,
                             const std::string& group, const std::string& userType,
                             const std::string& subGroup) {
    // The caller's duration is sent unchanged and no stopwatch is touched, so this overload suits
    // callers that measure the time themselves.
    LogEvent("level_log",
             {Parameter("currentLevel", currentLevel), Parameter("levelStatus", EnumName(status)),
              Parameter("duration", duration), Parameter("group", group), Parameter("subGroup", subGroup),
              Parameter("userType", userType)});
}

// Measures the duration with the level stopwatch. A start event starts the watch and reports 0;
// win, lose and quit each end it, so if EndLevel returns 95 the event carries that status with
// duration 95. currentLevel is the key, so the start and the end must pass the same text.
void PliqAnalytics::LevelLog(const std::string& currentLevel, LevelTrackingStatus status,
                             const std::string& group, const std::string& userType,
                             const std::string& subGroup) {
    PliqLevelDuration& table = PliqLevelDuration::Instance();
    int duration = 0;
    if (status == LevelTrackingStatus::start)
        table.StartLevel(currentLevel);
    else
        duration = table.EndLevel(currentLevel);
    LevelLog(currentLevel, status, duration, group, userType, subGroup);
}

void PliqAnalytics::LevelLogForMiniGame(const std::string& gameName, const std::string& levelName,
                                        LevelTrackingStatus status, int duration, const std::string& group,
                                        const std::string& userType, const std::string& subGroup,
                                        const std::string& mainLevel) {
    // The parameter names differ from level_log's: the mini-game's own level goes out as
    // levelName, and mainLevel carries a separate value from the caller.
    LogEvent("level_log_for_mini_game",
             {Parameter("gameName", gameName), Parameter("mainLevel", mainLevel),
              Parameter("levelName", levelName), Parameter("levelStatus", EnumName(status)),
              Parameter("duration", duration), Parameter("group", group), Parameter("subGroup", subGroup),
              Parameter("userType", userType)});
}

void PliqAnalytics::LevelLogForMiniGame(const std::string& gameName, const std::string& levelName,
                                        LevelTrackingStatus status, const std::string& group,
                                        const std::string& userType, const std::string& subGroup,
                                        const std::string& mainLevel) {
    // The table's key joins both names, so game "dig" and level "3" are timed under "dig_3". The
    // start and the end must pass the same pair; mainLevel plays no part in the key.
    PliqLevelMiniGameDuration& table = PliqLevelMiniGameDuration::Instance();
    int duration = 0;
    if (status == LevelTrackingStatus::start)
        table.StartLevel(gameName, levelName);
    else
        duration = table.EndLevel(gameName, levelName);
    LevelLogForMiniGame(gameName, levelName, status, duration, group, userType, subGroup, mainLevel);
}

// --- tasks --------------------------------------------------------------------------------------

void PliqAnalytics::TaskQuestLog(const std::string& targetLevel, const std::string& taskName,
                                 int taskPriority, TaskQuestStatus status, int duration,
                                 const std::string& group, const std::string& userType,
                                 const std::string& subGroup) {
    // Checked here as well because callers with their own duration come straight to this overload.
    if (IsBlank(taskName)) {
        engine::Log::Error("taskName is null or empty!!");
        return;
    }
    LogEvent("task_quest_log",
             {Parameter("targetLevel", targetLevel), Parameter("taskName", taskName),
              Parameter("taskPriority", taskPriority), Parameter("status", EnumName(status)),
              Parameter("duration", duration), Parameter("group", group), Parameter("subGroup", subGroup),
              Parameter("userType", userType)});
}

void PliqAnalytics::TaskQuestLog(const std::string& targetLevel, const std::string& taskName,
                                 int taskPriority, TaskQuestStatus status, const std::string& group,
                                 const std::string& userType, const std::string& subGroup) {
    // Checked before the table is touched, so a blank name never starts or removes a stopwatch.
    if (IsBlank(taskName)) {
        engine::Log::Error("taskName is null or empty!!");
        return;
    }
    PliqTaskQuestDuration& table = PliqTaskQuestDuration::Instance();
    int duration = 0;
    if (status == TaskQuestStatus::start) {
        table.StartTask(taskName);
    } else {
        // The time is read before the key is removed, as removal would lose it. Candone only
        // reads, leaving the watch for the later done: if the reads give 40 at candone and 65 at
        // done, those are the two durations sent, both counted from the same start.
        duration = table.GetTaskDuration(taskName);
        if (status == TaskQuestStatus::done) table.RemoveTask(taskName);
    }
    TaskQuestLog(targetLevel, taskName, taskPriority, status, duration, group, userType, subGroup);
}

// --- ads ----------------------------------------------------------------------------------------

void PliqAnalytics::AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                    const std::string& adSource, const std::string& adType, double value,
                                    const std::string& group, const std::string& userType,
                                    const std::string& subGroup) {
    // Platform and type are free text in this overload, so a caller can report an ad network that
    // AdPlatform does not list.
    LogEvent("ad_impression_log",
             {Parameter("targetLevel", targetLevel), Parameter("adPlatform", adPlatform),
              Parameter("adSource", adSource), Parameter("adType", adType), Parameter("value", value),
              Parameter("group", group), Parameter("subGroup", subGroup), Parameter("userType", userType)});
}

void PliqAnalytics::AdImpressionLog(const std::string& targetLevel, AdPlatform adPlatform,
                                    const std::string& adSource, AdType adType, double value,
                                    const std::string& group, const std::string& userType,
                                    const std::string& subGroup) {
    // Converts the enums to their names and passes them on, so both overloads produce the same
    // event form.
    AdImpressionLog(targetLevel, EnumName(adPlatform), adSource, EnumName(adType), value, group, userType,
                    subGroup);
}

void PliqAnalytics::AdsLog(const std::string& targetLevel, AdType adType, const std::string& adWhere,
                           const std::string& group, const std::string& userType, AdActionType actionType,
                           const std::string& subGroup) {
    // Sends the enum's number, unlike ad_impression_log with its names, so changing the order or
    // values of AdType changes what ads_log means.
    AdsLog(targetLevel, static_cast<int>(adType), adWhere, group, userType, actionType, subGroup);
}

void PliqAnalytics::AdsLog(const std::string& targetLevel, int adType, const std::string& adWhere,
                           const std::string& group, const std::string& userType, AdActionType actionType,
                           const std::string& subGroup) {
    // actionType goes out as a number too, so its enum values are part of the data format.
    LogEvent("ads_log",
             {Parameter("targetLevel", targetLevel), Parameter("adType", adType),
              Parameter("adWhere", adWhere), Parameter("group", group), Parameter("subGroup", subGroup),
              Parameter("userType", userType), Parameter("actionType", static_cast<int>(actionType))});
}

// --- resources, funnels, counters ---------------------------------------------------------------

void PliqAnalytics::ResourceLog(const std::string& targetLevel, FlowType flowType,
                                const std::string& currency, const std::string& source,
                                const std::string& sourceDetail, std::int64_t amount,
                                const std::string& group, const std::string& userType,
                                const std::string& subGroup) {
    // flowType is sent as its number, while amount stays a 64-bit integer, so large balances are
    // not cut to int.
    LogEvent("resource_log",
             {Parameter("targetLevel", targetLevel), Parameter("flowType", static_cast<int>(flowType)),
              Parameter("currency", currency), Parameter("source", source),
              Parameter("sourceDetail", sourceDetail), Parameter("amount", amount), Parameter("group", group),
              Parameter("subGroup", subGroup), Parameter("userType", userType)});
}

void PliqAnalytics::FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                              const std::string& group, const std::string& subGroup,
                              const std::string& userType) {
    // Takes group, subGroup, userType in that order, whereas the level, task, ad and resource
    // functions take userType before subGroup. All are strings, so a swapped pair still compiles
    // and ends up under the wrong names.
    LogEvent("funnel_log", {Parameter("funnelName", funnelName), Parameter("actionName", actionName),
                            Parameter("priority", priority), Parameter("group", group),
                            Parameter("subGroup", subGroup), Parameter("userType", userType)});
}

void PliqAnalytics::CounterLog(const std::vector<wire::CounterItem>& counters, const std::string& counterType,
                               const std::string& group, const std::string& subGroup,
                               const std::string& userType, const std::string& mainLevel) {
    // The map adds up repeated names but sorts its keys, so order keeps the sequence in which
    // names first appeared. Counters coins 5, gems 2, coins 3 are sent as coins 8, then gems 2.
    std::vector<std::string> order;
    std::map<std::string, std::int64_t> sums;
    for (const wire::CounterItem& c : counters) {
        // try_emplace leaves an existing sum alone and reports whether the name is new, so a name
        // enters order once however often it occurs.
        auto [it, added] = sums.try_emplace(c.paramterName, 0);
        if (added) order.push_back(c.paramterName);
        it->second += c.value;
    }
    std::vector<Parameter> parameters = {Parameter("counterType", counterType), Parameter("group", group),
                                         Parameter("subGroup", subGroup), Parameter("userType", userType),
                                         Parameter("mainLevel", mainLevel)};
    // The counters follow the five fixed parameters. A sum of 0 is still sent, and an empty list
    // gives an event with the fixed parameters alone.
    for (const std::string& name : order) parameters.emplace_back(name, sums[name]);
    LogEvent("counter_log", parameters);
}

// --- play time, notifications, sessions ---------------------------------------------------------

void PliqAnalytics::TimePlayRealTimeLog(float seconds) {
    // Converting NaN, infinity or any value too big for int to int is undefined in C++; this test
    // stops the first two.
    if (!std::isfinite(seconds)) return;
    int whole = static_cast<int>(std::trunc(seconds));
    // Fractions are cut, not rounded: 59.9 is sent as 59, and 0.9 becomes 0 and is not sent.
    if (whole <= 0) return;
    engine::Log::Info("TimePlayRealTimeLog: " + std::to_string(whole));
    // InitEventType has no entry for this name, so under that table the event takes the batch
    // queue.
    LogEvent("time_play_realtime_log", {Parameter("duration", whole)});
}

void PliqAnalytics::NotificationLocalClickLog(const std::string& channelId, const std::string& notificationId,
                                              const std::string& data, const std::string& title,
                                              std::optional<engine::DateTime> deliveryLocal) {
    // Subtracting the device's offset turns local time into UTC: a delivery at 15:00 with an
    // offset of +7 hours is sent as the ticks of 08:00. Without a delivery time pushTime is empty,
    // but the parameter is still present.
    std::string pushTime = deliveryLocal ? Ticks(*deliveryLocal - engine::Clock::UtcOffset()) : std::string();
    // clickTime comes from the device's clock, while the utcTime that LogEvent adds comes from the
    // server's, so the two can differ for the same click.
    LogEvent("notification_local_click",
             {Parameter("channelId", channelId), Parameter("notificationId", notificationId),
              Parameter("data", data), Parameter("title", title), Parameter("pushTime", pushTime),
              Parameter("clickTime", Ticks(engine::Clock::UtcNow()))});
}

void PliqAnalytics::SessionTimeLog(bool isNewUser) {
    // This read also clears the session's stopwatch and pause seconds, so it must happen once per
    // report and its result be kept.
    int seconds = PliqSessionTime::Instance().GetDuration();
    if (seconds <= 0) return;
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // Called after the early returns because it uses up the first-session flag; a report that is
    // not sent leaves the flag for the next. It stands outside the && below, so the flag is used
    // up for returning users too.
    bool first = PliqSessionTime::IsFirstSessionTime();
    // For a new user's first session of 125 seconds the query is
    // "?duration=125&isFirstSessionTime=True"; each later one says False.
    std::string url = DomainHelper::domainSessionTime + kSessionTimePath +
                      "?duration=" + std::to_string(seconds) +
                      "&isFirstSessionTime=" + (isNewUser && first ? "True" : "False");
    client->Send<std::string>(RequestInfo(url, "GET"), {}, {}, true);
}

// --- the login's flushes ------------------------------------------------------------------------

void PliqAnalytics::FlushSendNow() {
    // Sends what waits in the immediate queue; without a client it does nothing.
    if (PliqService* client = PliqService::GetInstance()) client->EventQueues().SendEventQueueNow();
}

// The same for the batch queue, kept apart so that the caller decides when each queue goes out.
void PliqAnalytics::FlushBatch() {
    if (PliqService* client = PliqService::GetInstance()) client->EventQueues().SendEventQueue();
}

}  // namespace backend
