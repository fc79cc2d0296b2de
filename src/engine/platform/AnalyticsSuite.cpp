/*
 * Keeps the one analytics suite the game reports to in a function-local static, and answers with a
 * shared fallback while that slot is empty.
 */
#include "engine/platform/AnalyticsSuite.h"

#include "engine/io/Log.h"

namespace engine {

namespace {

class NoAnalyticsSuite : public AnalyticsSuite {
  public:
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>&) override { Warn(name); }
    void SetUserProperty(const std::string& name, const std::string&) override { Warn(name); }

  private:
    void Warn(const std::string& first) {
        // One flag covers both record kinds, so only the first dropped event or property is named
        // in the log.
        if (warned_) return;
        warned_ = true;
        Log::Warning("analytics: no analytics suite on this platform; records are dropped (first: " + first +
                     ")");
    }
    bool warned_ = false;
};

std::shared_ptr<AnalyticsSuite>& Installed() {
    static std::shared_ptr<AnalyticsSuite> installed;
    return installed;
}

}  // namespace

std::shared_ptr<AnalyticsSuite> AnalyticsSuiteService::Current() {
    static const auto none = std::make_shared<NoAnalyticsSuite>();
    return Installed() ? Installed() : none;
}

void AnalyticsSuiteService::Install(std::shared_ptr<AnalyticsSuite> suite) {
    Installed() = std::move(suite);
}

void AnalyticsSuiteService::Uninstall(const AnalyticsSuite* suite) {
    // A suite shutting down late leaves its replacement in place: if B was installed over A,
    // Uninstall(A) matches nothing.
    if (Installed().get() == suite) Installed().reset();
}

}  // namespace engine
