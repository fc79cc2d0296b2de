// The mobile analytics suite: named events with typed parameters, user properties, remote
// configuration values and the push-messaging token. The game's tracking code talks only to this
// interface; each platform installs its own implementation (the desktop writes every record to a
// file so what the game reports can be read, and fetches remote values from the local server).
// Until one is installed a do-nothing suite drops everything and says so once in the log; it has
// no remote values and no messaging.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

    // Whether the suite's services can run on this device; `done` runs on the main thread.
    virtual void CheckDependencies(std::function<void(bool available)> done) { done(false); }
    // Fetches remote values; `done(ok)` runs on the main thread once the fetch has finished. The
    // values fetched take effect only after ActivateFetched().
    virtual void FetchRemoteConfig(std::function<void(bool ok)> done) { done(false); }
    virtual void ActivateFetched() {}
    // The active remote value of `name`; nullopt when there is none.
    virtual std::optional<std::string> RemoteValue(const std::string& name) {
        (void)name;
        return std::nullopt;
    }

    // Messaging: `onToken` runs (main thread) when the suite has a new token for this install,
    // `onMessage` with the sender of an incoming message. Either may be null.
    virtual void SetMessagingListeners(std::function<void()> onToken,
                                       std::function<void(const std::string& from)> onMessage) {
        (void)onToken;
        (void)onMessage;
    }
    // The current token; `done(token, error)` on the main thread, error "" on success.
    virtual void GetMessagingToken(
        std::function<void(const std::string& token, const std::string& error)> done) {
        done("", "no messaging on this platform");
    }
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
