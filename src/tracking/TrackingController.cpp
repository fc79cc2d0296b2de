/*
 * Turns game events into records for the analytics suite, the attribution service and the backend.
 * Most reports read the level and the player's class at the moment of the call, and resource,
 * story and weekly task reports tell their watchers before anything is sent. Funnel and retention
 * reports also depend on stored preferences, which keep a step or a day event from being repeated
 * on a later start. FunnelStart has to load a funnel's step before Funnel can judge the next one.
 */
#include "tracking/TrackingController.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "ads/UserTypeDefinition.h"
#include "engine/io/Log.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"
#include "engine/time/Clock.h"
#include "progress/store/PrefInfo.h"
#include "shell/Constants.h"
#include "shell/Helper.h"
#include "tracking/BackendAnalyticsLink.h"
#include "tracking/FirebaseServiceController.h"

// The suite's predefined events and parameters, as the simulated suite (and any real one mapped
// onto it) receives them.
namespace suite_names {
constexpr const char* LevelStart = "level_start";
constexpr const char* LevelEnd = "level_end";
constexpr const char* EarnVirtualCurrency = "earn_virtual_currency";
constexpr const char* SpendVirtualCurrency = "spend_virtual_currency";
constexpr const char* LevelName = "level_name";
constexpr const char* VirtualCurrencyName = "virtual_currency_name";
constexpr const char* Value = "value";
constexpr const char* ItemName = "item_name";
}  // namespace suite_names

// A value outside the enumeration gives an empty text rather than a null pointer, so the result
// can always be made into a string.
const char* FunnelNameText(FunnelName name) {
    switch (name) {
        case FunnelName::FTUE:
            return "FTUE";
    }
    return "";
}

const char* TrackingGroupName(TrackingGroup group) {
    switch (group) {
        case TrackingGroup::Booster:
            return "Booster";
        case TrackingGroup::Coin:
            return "Coin";
    }
    return "";
}

namespace {

std::string Level() {
    return Helper::GetCurrentLevelWithString();
}

std::string Class() {
    return UserTypeDefinition::GetUserType();
}

engine::AnalyticsSuite& Suite() {
    // The pointer is dereferenced here, so a suite must be in place before the first report.
    return *engine::AnalyticsSuiteService::Current();
}

// Coins are their own group; every other resource (boosters, and hammers too) is a booster.
std::string GroupOf(const ItemValue& item) {
    return TrackingGroupName(item.id == Constants::Item::COIN ? TrackingGroup::Coin : TrackingGroup::Booster);
}

}  // namespace

// --- levels ------------------------------------------------------------------------------------

void TrackingController::LevelStart() {
    // Read once, so the event, the user property and the backend record all name the same level.
    std::string level = Level();
    Suite().LogEvent(suite_names::LevelStart, {{suite_names::LevelName, level}});
    Suite().SetUserProperty("Level", level);
    BackendAnalyticsLink::LevelLogTimed(level, LevelTrackingStatus::start, "", Class(), "");
}

void TrackingController::LevelEnd(bool isWin) {
    std::string level = Level();
    // The suite gets the same event for a win and a loss; only the backend record below tells them
    // apart.
    Suite().LogEvent(suite_names::LevelEnd, {{suite_names::LevelName, level}});
    BackendAnalyticsLink::LevelLog(level, isWin ? LevelTrackingStatus::win : LevelTrackingStatus::lose, 0, "",
                                   Class(), "");
}

// Goes to the backend alone; the suite gets no event for a quit.
void TrackingController::LevelQuit() {
    BackendAnalyticsLink::LevelLogTimed(Level(), LevelTrackingStatus::quit, "", Class(), "");
}

// Writes the same "Level" property as LevelStart, so whichever ran last decides its value.
void TrackingController::SetUserLevel(int level) {
    Suite().SetUserProperty("Level", std::to_string(level));
}

// --- resources ---------------------------------------------------------------------------------

engine::Listeners<const TrackingController::ResourceRecord&>& TrackingController::ResourceRecords() {
    // A function-local static is created on the first call, so a watcher can subscribe at any time
    // without depending on the initialization order of other files.
    static engine::Listeners<const ResourceRecord&> watchers;
    return watchers;
}

void TrackingController::ReceiveResourceLog(const ItemValue& item, const std::string& source,
                                            const std::string& sourceDetail) {
    ResourceRecords().Invoke(ResourceRecord{false, item, source, sourceDetail});
    // Only coins reach the suite, while the backend gets every resource. Earning 50 coins sends
    // earn_virtual_currency with value 50 and a backend record in group "Coin"; earning a hammer
    // sends just a backend record in group "Booster".
    if (item.id == Constants::Item::COIN)
        Suite().LogEvent(suite_names::EarnVirtualCurrency, {{suite_names::VirtualCurrencyName, item.id},
                                                            {suite_names::Value, int64_t{item.number}},
                                                            {suite_names::ItemName, source}});
    BackendAnalyticsLink::ResourceLog(Level(), FlowType::earn, item.id, source, sourceDetail, item.number,
                                      GroupOf(item), Class(), "");
}

// A spend has no separate source, so the one detail text fills both the source and the detail, for
// the watchers and for the backend.
void TrackingController::SpendResourceLog(const ItemValue& item, const std::string& sourceDetail) {
    ResourceRecords().Invoke(ResourceRecord{true, item, sourceDetail, sourceDetail});
    if (item.id == Constants::Item::COIN)
        Suite().LogEvent(suite_names::SpendVirtualCurrency, {{suite_names::VirtualCurrencyName, item.id},
                                                             {suite_names::Value, int64_t{item.number}},
                                                             {suite_names::ItemName, sourceDetail}});
    BackendAnalyticsLink::ResourceLog(Level(), FlowType::spend, item.id, sourceDetail, sourceDetail,
                                      item.number, GroupOf(item), Class(), "");
}

// --- story items and weekly tasks --------------------------------------------------------------

engine::Listeners<const TrackingController::DecorRecord&>& TrackingController::DecorRecords() {
    static engine::Listeners<const DecorRecord&> watchers;
    return watchers;
}

void TrackingController::DecorItemStartTracking(const std::string& itemName) {
    DecorRecords().Invoke(DecorRecord{false, itemName});
    // The item's name identifies the record, and the player's current level goes along as a
    // separate value. The win report differs only in its status.
    BackendAnalyticsLink::LevelLogForMiniGameTimed(itemName, Level(), LevelTrackingStatus::start, "", Class(),
                                                   "", "n/a");
}

void TrackingController::DecorItemWinTracking(const std::string& itemName) {
    DecorRecords().Invoke(DecorRecord{true, itemName});
    BackendAnalyticsLink::LevelLogForMiniGameTimed(itemName, Level(), LevelTrackingStatus::win, "", Class(),
                                                   "", "n/a");
}

engine::Listeners<const WeeklyTask&, TaskQuestStatus>& TrackingController::WeeklyTaskRecords() {
    static engine::Listeners<const WeeklyTask&, TaskQuestStatus> watchers;
    return watchers;
}

void TrackingController::WeeklyTaskTracking(const WeeklyTask& task, TaskQuestStatus status) {
    WeeklyTaskRecords().Invoke(task, status);
    // The name joins the target's text and its amount, so a target value of 20 ends in "_20", and
    // tasks with the same target but different amounts stay distinct.
    std::string taskName =
        std::string(WeeklyTargetName(task.target)) + "_" + std::to_string(task.targetValue);
    BackendAnalyticsLink::TaskQuestLogTimed(Level(), taskName, static_cast<int>(task.target), status, "",
                                            Class(), "");
}

// --- funnel ------------------------------------------------------------------------------------

void TrackingController::FunnelStart(const std::string& funnelName) {
    // One static step serves whichever funnel is running, so this must run again before reports
    // switch to another funnel; otherwise the new priorities would be compared with the old
    // funnel's step.
    currentStep = PrefInfo::GetFunnelCurrentStep(funnelName);
}

void TrackingController::Funnel(const std::string& funnelName, int priority, const std::string& stepName) {
    if (PrefInfo::IsFunnelLogCompleted(funnelName)) return;
    // Steps go out strictly in order. With currentStep at 2, priority 3 passes; 2 gives a
    // difference of 0 and 4 a difference of 2, so both are dropped without a log line.
    if (priority - currentStep != 1) return;
    engine::Log::Info("Funnel_" + funnelName + " " + std::to_string(priority) + " " + stepName);
    // The step moves on in memory and in the preferences before the record is sent, so repeating
    // the same priority fails the test above.
    currentStep = priority;
    PrefInfo::LogFunnel(funnelName, priority);
    BackendAnalyticsLink::FunnelLog(funnelName, priority, stepName, "", "", Class());
    // Coming home after the first repair ends the first-time funnel for good.
    if (funnelName == FunnelNameText(FunnelName::FTUE) && priority == kLastFtueStep)
        PrefInfo::LogFunnel(funnelName, -1);
}

// --- other events ------------------------------------------------------------------------------

void TrackingController::DailyRewardTracking() {
    Suite().LogEvent("daily_reward", {{suite_names::LevelName, Level()}});
}

void TrackingController::CounterLogTracking(const std::string& actionParameterValue,
                                            const std::string& group) {
    engine::Log::Info("CounterLog_" + actionParameterValue + " " + group);
    // Both receivers get the level read here. Each call counts the action once, as the 1 in the
    // backend record shows; nothing is added up on this side.
    std::string level = Level();
    Suite().LogEvent("counter_log", {{"action", actionParameterValue}, {suite_names::LevelName, level}});
    BackendAnalyticsLink::CounterLog({{actionParameterValue, 1}}, group, "", "", Class(), level);
}

namespace {

// The attribution service knows events only by their token, so an event without one would be
// counted as nothing at best; it is left out and the log says which key lacks its token.
std::string AttributionToken(const std::string& callbackKey) {
    std::string text = FirebaseServiceController::GetConfig("AttributionTokens", "Json/");
    // With exceptions switched off, text that does not parse gives a discarded value, which is not
    // an object. Bad text, a missing key and a value that is not a string therefore all end in the
    // empty token.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object()) {
        auto it = doc.find(callbackKey);
        if (it != doc.end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

}  // namespace

void TrackingController::AdjustTrackEvent(const std::string& callbackKey, int level) {
    std::string token = AttributionToken(callbackKey);
    if (token.empty()) {
        engine::Log::Warning("tracking: no attribution token for '" + callbackKey +
                             "'; the event is not sent");
        return;
    }
    // The key serves twice: it finds the token and it names the parameter that carries the level.
    // For "user_d3" at level 12 the event goes out under that key's token with user_d3 set to
    // "12".
    engine::AttributionService::Current()->TrackEvent(token, {{callbackKey, std::to_string(level)}});
}

void TrackingController::LogEvent(const std::string& eventName) {
    Suite().LogEvent(eventName, {});
    BackendAnalyticsLink::LogEvent(eventName, {});
}

void TrackingController::LogEvent(const std::string& eventName, const std::string& key,
                                  const std::string& value) {
    Suite().LogEvent(eventName, {{key, value}});
    BackendAnalyticsLink::LogEvent(eventName, {{key, value}});
}

// --- retention ---------------------------------------------------------------------------------

namespace {

// "yyyy-MM-dd" as the first-play date is stored.
std::string DateText(engine::DateTime d) {
    // A four-digit year needs 10 characters and the terminator, so 16 bytes are enough; snprintf
    // would cut a longer text instead of writing past the end.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.Year(), d.Month(), d.Day());
    return buf;
}

std::optional<engine::DateTime> ParseDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The extra %c catches anything behind the day. A full date alone gives 3 conversions, one
    // trailing character makes it 4, and a missing day leaves 2, so only an exact match passes.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    return engine::DateTime::Make(y, m, d);
}

// Whole days from the first-play date (its midnight) to now; a first-play text that cannot be
// read (an older or hand-edited preference) is replaced by today, so the count starts again
// rather than reporting a nonsense age.
int DaysSinceFirstPlay() {
    engine::DateTime now = engine::Clock::LocalNow();
    auto first = ParseDate(PrefInfo::GetFirstTime());
    if (!first) {
        PrefInfo::SetFirstTime(DateText(now));
        // Today's midnight is also what the text just stored stands for, so this call returns 0
        // and later calls count from the same point.
        first = now.Date();
    }
    // The cast drops the part of the day that has passed. First played on the 1st at any hour and
    // opened on the 4th at 09:00 gives 3.375 days, which counts as 3.
    return static_cast<int>((now - *first).TotalDays());
}

}  // namespace

void TrackingController::TrackRetention() {
    // Fills in the first-play date on the very first run, so the day count below starts at 0 with
    // a date it can read.
    if (PrefInfo::GetFirstTime().empty()) PrefInfo::SetFirstTime(DateText(engine::Clock::LocalNow()));
    int days = DaysSinceFirstPlay();
    int level = Helper::GetCurrentLevel();
    // The test is for day 3 or later, not day 3 exactly, so a player who returns on day 5 still
    // reports user_d3 then; the stored mark stops a second report.
    if (days > 2 && !PrefInfo::IsFiredTrackingRetention(3)) {
        AdjustTrackEvent("user_d3", level);
        PrefInfo::SetFiredTrackingRetention(3);
    }
    // Independent of the check above: a player first back on day 10 reports both events in the
    // same run.
    if (days > 6 && !PrefInfo::IsFiredTrackingRetention(7)) {
        AdjustTrackEvent("user_d7", level);
        PrefInfo::SetFiredTrackingRetention(7);
    }
    SetUserRetention();
    SetUserDayPlayed();
}

void TrackingController::SetUserRetention() {
    // A device clock set back before the first-play date gives a negative count, which is sent as
    // "0".
    Suite().SetUserProperty("retent_type", std::to_string(std::max(0, DaysSinceFirstPlay())));
}

void TrackingController::SetUserDayPlayed() {
    engine::DateTime now = engine::Clock::LocalNow();
    engine::DateTime last = PrefInfo::GetLastTimeLogin();
    // MinValue stands for no counted start so far. This first one sets the reference time and
    // reports "0" without raising the counter.
    if (last == engine::DateTime::MinValue()) {
        PrefInfo::SetLastTimeLogin(now);
        Suite().SetUserProperty("days_played", "0");
        return;
    }
    // The reference time moves only when a day is counted. After a counted start at 10:00, one at
    // 09:00 the next day is 23 hours on and changes nothing, while one at 11:00 is 25 hours on,
    // raises the counter and becomes the new reference.
    if (now - last > engine::TimeSpan::FromDays(1)) {
        PrefInfo::SetLastTimeLogin(now);
        PrefInfo::CountDayPlayed();
        Suite().SetUserProperty("days_played", std::to_string(PrefInfo::GetDayPlayed()));
    }
}
