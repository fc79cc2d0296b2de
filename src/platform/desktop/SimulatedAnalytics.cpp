#include "platform/desktop/SimulatedAnalytics.h"

#include <fstream>
#include <mutex>
#include <set>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/time/Clock.h"

namespace platform {

bool AppendJsonLine(const std::string& fileName, const nlohmann::json& record) {
    std::string path = engine::Paths::Combine(engine::Paths::PersistentDataPath(), fileName);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // Invalid UTF-8 in a parameter is written as U+FFFD instead of ending the record.
    if (out) out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    if (out) return true;
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard<std::mutex> lock(mutex);
    if (warned.insert(path).second) engine::Log::Warning("analytics: cannot append to '" + path + "'");
    return false;
}

namespace {

nlohmann::json Stamped(const char* type) {
    nlohmann::json j;
    j["time"] = engine::Clock::UtcNow().ToText();
    j["type"] = type;
    return j;
}

}  // namespace

void SimulatedAnalyticsSuite::LogEvent(const std::string& name,
                                       const std::vector<engine::AnalyticsParameter>& parameters) {
    nlohmann::json j = Stamped("event");
    j["name"] = name;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    j["parameters"] = params;
    AppendJsonLine(FileName, j);
}

void SimulatedAnalyticsSuite::SetUserProperty(const std::string& name, const std::string& value) {
    nlohmann::json j = Stamped("userProperty");
    j["name"] = name;
    j["value"] = value;
    AppendJsonLine(FileName, j);
}

void SimulatedAttribution::TrackEvent(
    const std::string& token, const std::vector<std::pair<std::string, std::string>>& callbackParameters) {
    nlohmann::json j = Stamped("event");
    j["token"] = token;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : callbackParameters) params[key] = value;
    j["callbackParameters"] = params;
    AppendJsonLine(FileName, j);
}

void SimulatedAttribution::TrackAdRevenue(const engine::AttributionAdRevenue& record) {
    nlohmann::json j = Stamped("adRevenue");
    j["source"] = record.source;
    j["revenue"] = record.revenue;
    j["currency"] = record.currency;
    j["network"] = record.network;
    j["adUnit"] = record.adUnit;
    if (!record.placement.empty()) j["placement"] = record.placement;
    AppendJsonLine(FileName, j);
}

}  // namespace platform
