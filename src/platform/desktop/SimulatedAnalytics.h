// Stand-ins for the analytics suite and the attribution service on the desktop and headless
// builds: every event, user property and revenue record is appended as one JSON line to a file in
// the persistent data folder ("analytics-suite.jsonl", "attribution.jsonl"), so what the game
// reports can be read back. The folder is looked up at each write, so --data-dir is honoured.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"

namespace platform {

// Appends one line; false (and a logged warning, once per file) when the file cannot be written.
bool AppendJsonLine(const std::string& fileName, const nlohmann::json& record);

class SimulatedAnalyticsSuite : public engine::AnalyticsSuite {
  public:
    static constexpr const char* FileName = "analytics-suite.jsonl";
    void LogEvent(const std::string& name,
                  const std::vector<engine::AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
};

class SimulatedAttribution : public engine::Attribution {
  public:
    static constexpr const char* FileName = "attribution.jsonl";
    void TrackEvent(const std::string& token,
                    const std::vector<std::pair<std::string, std::string>>& callbackParameters) override;
    void TrackAdRevenue(const engine::AttributionAdRevenue& record) override;
    std::string DeviceId() override { return "simulated-device"; }
};

}  // namespace platform
