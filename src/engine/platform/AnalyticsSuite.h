// The mobile analytics suite: named events with typed parameters, and user properties. The game's
// tracking code talks only to this interface; each platform installs its own implementation (the
// desktop writes every record to a file so what the game reports can be read). Until one is
// installed a do-nothing suite drops everything and says so once in the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class AnalyticsSuite {
  public:
    virtual ~AnalyticsSuite() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

// Holds the installed suite. Main thread.
class AnalyticsSuiteService {
  public:
    // Never null: the do-nothing suite when none is installed.
    static std::shared_ptr<AnalyticsSuite> Current();
    static void Install(std::shared_ptr<AnalyticsSuite> suite);
    // Uninstalls `suite` only if it is still the one installed.
    static void Uninstall(const AnalyticsSuite* suite);
};

}  // namespace engine
