// Stand-ins for the analytics suite and the attribution service on the desktop and headless
// builds: every event, user property and revenue record is appended as one JSON line to a file in
// the persistent data folder ("analytics-suite.jsonl", "attribution.jsonl"), so what the game
// reports can be read back. The folder is looked up at each use, so --data-dir is honoured.
//
// The suite's remote configuration comes from the local backend server (GET base +
// "/api/remote-config", values set with `hexstack-devserver --db F config set NAME FILE`); without
// a server there are no remote values. Activated values are kept in "remote-config.json", as a
// real suite keeps its last activated values for the next start. The messaging token is made at
// the first start and kept in "messaging-token.txt"; Rotate() replaces it (the script command
// `messaging rotate`).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"

namespace platform {

// Appends one line; false (and a logged warning, once per file) when the file cannot be written.
bool AppendJsonLine(const std::string& fileName, const nlohmann::json& record);

class SimulatedAnalyticsSuite : public engine::AnalyticsSuite,
                                public std::enable_shared_from_this<SimulatedAnalyticsSuite> {
  public:
    static constexpr const char* FileName = "analytics-suite.jsonl";
    static constexpr const char* RemoteConfigFileName = "remote-config.json";
    static constexpr const char* TokenFileName = "messaging-token.txt";
    static constexpr const char* RemoteConfigPath = "/api/remote-config";

    // `remoteConfigBase`: the local server's base URL ("" for none).
    explicit SimulatedAnalyticsSuite(std::string remoteConfigBase = {});

    void LogEvent(const std::string& name,
                  const std::vector<engine::AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    void CheckDependencies(std::function<void(bool available)> done) override { done(true); }
    void FetchRemoteConfig(std::function<void(bool ok)> done) override;
    void ActivateFetched() override;
    std::optional<std::string> RemoteValue(const std::string& name) override;

    void SetMessagingListeners(std::function<void()> onToken,
                               std::function<void(const std::string& from)> onMessage) override;
    void GetMessagingToken(
        std::function<void(const std::string& token, const std::string& error)> done) override;
    // A new token replaces the kept one and is reported like a new token from the service.
    void Rotate();
    // An incoming message from `from` is reported.
    void Deliver(const std::string& from);

  private:
    // The kept token, made when there is none.
    std::string Token();
    const std::map<std::string, std::string>& Active();

    std::string remoteConfigBase_;
    std::map<std::string, std::string> fetched_;
    std::optional<std::map<std::string, std::string>> active_;
    std::string activeFolder_;  // the data folder `active_` was read from
    std::function<void()> onToken_;
    std::function<void(const std::string&)> onMessage_;
};

// `messaging rotate` and `messaging message FROM` for scripts.
void RegisterSimulatedMessagingCommands();

class SimulatedAttribution : public engine::Attribution {
  public:
    static constexpr const char* FileName = "attribution.jsonl";
    void TrackEvent(const std::string& token,
                    const std::vector<std::pair<std::string, std::string>>& callbackParameters) override;
    void TrackAdRevenue(const engine::AttributionAdRevenue& record) override;
    std::string DeviceId() override { return "simulated-device"; }
};

}  // namespace platform
