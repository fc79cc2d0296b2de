#include "tracking/TrackingController.h"

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"
#include "shell/Helper.h"
#include "tracking/BackendAnalyticsLink.h"
#include "tracking/PliqController.h"

// The level, resource, funnel and task records wait for their receivers.
void TrackingController::WeeklyTaskTracking(const WeeklyTask& task, TaskQuestStatus status) {
    WeeklyTaskRecords().Invoke(task, status);
}

engine::Listeners<const WeeklyTask&, TaskQuestStatus>& TrackingController::WeeklyTaskRecords() {
    static engine::Listeners<const WeeklyTask&, TaskQuestStatus> watchers;
    return watchers;
}

void TrackingController::LevelStart() {}
void TrackingController::LevelEnd(bool) {}
void TrackingController::LevelQuit() {}
engine::Listeners<const TrackingController::ResourceRecord&>& TrackingController::ResourceRecords() {
    static engine::Listeners<const ResourceRecord&> watchers;
    return watchers;
}

void TrackingController::ReceiveResourceLog(const ItemValue& item, const std::string& source,
                                            const std::string& sourceDetail) {
    ResourceRecords().Invoke(ResourceRecord{false, item, source, sourceDetail});
}

void TrackingController::SpendResourceLog(const ItemValue& item, const std::string& source,
                                          const std::string& sourceDetail) {
    ResourceRecords().Invoke(ResourceRecord{true, item, source, sourceDetail});
}
engine::Listeners<const TrackingController::DecorRecord&>& TrackingController::DecorRecords() {
    static engine::Listeners<const DecorRecord&> watchers;
    return watchers;
}

// The story item records wait for their receivers too.
void TrackingController::DecorItemStartTracking(const std::string& itemName) {
    DecorRecords().Invoke(DecorRecord{false, itemName});
}

void TrackingController::DecorItemWinTracking(const std::string& itemName) {
    DecorRecords().Invoke(DecorRecord{true, itemName});
}

void TrackingController::FunnelStart(const std::string&) {}

void TrackingController::DailyRewardTracking() {
    engine::AnalyticsSuiteService::Current()->LogEvent(
        "daily_reward", {{"level_name", static_cast<int64_t>(Helper::GetCurrentLevel())}});
}
void TrackingController::Funnel(const std::string&, int, const std::string&) {}

namespace {

// The attribution service knows events only by their token, so an event without one would be
// counted as nothing at best; it is left out and the log says which key lacks its token.
std::string AttributionToken(const std::string& callbackKey) {
    std::string text = PliqController::GetConfig("AttributionTokens", "Json/");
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
    engine::AttributionService::Current()->TrackEvent(token, {{callbackKey, std::to_string(level)}});
}

void TrackingController::LogEvent(const std::string& eventName) {
    engine::AnalyticsSuiteService::Current()->LogEvent(eventName, {});
    BackendAnalyticsLink::LogEvent(eventName, {});
}

void TrackingController::LogEvent(const std::string& eventName, const std::string& key,
                                  const std::string& value) {
    engine::AnalyticsSuiteService::Current()->LogEvent(eventName, {{key, value}});
    BackendAnalyticsLink::LogEvent(eventName, {{key, value}});
}
