/*
 * Writes what the game reports as stamped JSON lines, and stands in for a remote configuration and
 * a messaging service with plain files in the data folder. Remote values pass through two stages:
 * a fetch fills only `fetched_`, and activation copies that to `active_` and to disk, which is
 * where lookups read, loading the file when nothing is in memory yet. The messaging half has no
 * token in memory; the token file is its only state, and the listeners are called directly on the
 * caller's stack. A script command reaches the installed suite to trigger a token change or a
 * message.
 */
#include "platform/desktop/SimulatedAnalytics.h"

#include <fstream>
#include <mutex>
#include <random>
#include <set>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/net/Http.h"
#include "engine/platform/Device.h"
#include "engine/script/Script.h"
#include "engine/time/Clock.h"

namespace platform {

bool AppendJsonLine(const std::string& fileName, const nlohmann::json& record) {
    std::string path = engine::Paths::Combine(engine::Paths::PersistentDataPath(), fileName);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    // Invalid UTF-8 in a parameter is written as U+FFFD instead of ending the record.
    if (out) out << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Written text may still sit in the stream's buffer, so it is pushed out before the test
    // below; otherwise a full disk would show up only in the destructor, where the error is lost.
    // A failed open takes the same path, since the stream is then already in a failed state.
    out.flush();
    if (out) return true;
    static std::mutex mutex;
    static std::set<std::string> warned;
    // The set is shared by every caller, so inserting is locked. `insert` reports true only for a
    // path not seen before: a file that fails a hundred times logs one warning, while another data
    // folder gives another path and a warning of its own.
    std::lock_guard<std::mutex> lock(mutex);
    if (warned.insert(path).second) engine::Log::Warning("analytics: cannot append to '" + path + "'");
    return false;
}

namespace {

// Starts a record with the members all record kinds share; the callers add their own to the
// returned object. The JSON type sorts its keys, so the order of assignment does not show in the
// file.
nlohmann::json Stamped(const char* type) {
    nlohmann::json j;
    j["time"] = engine::Clock::UtcNow().ToText();
    j["type"] = type;
    return j;
}

}  // namespace

SimulatedAnalyticsSuite::SimulatedAnalyticsSuite(std::string remoteConfigBase)
    : remoteConfigBase_(std::move(remoteConfigBase)) {}

void SimulatedAnalyticsSuite::LogEvent(const std::string& name,
                                       const std::vector<engine::AnalyticsParameter>& parameters) {
    nlohmann::json j = Stamped("event");
    j["name"] = name;
    // Made an object explicitly so that an event without parameters is written with `{}` and not
    // `null`.
    nlohmann::json params = nlohmann::json::object();
    // The visitor stores each value under its own type, so a number stays a JSON number and is not
    // turned into text. If a name occurs twice, the later value wins.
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

// --- remote configuration -----------------------------------------------------------------------

namespace {

std::string DataFile(const char* name) {
    return engine::Paths::Combine(engine::Paths::PersistentDataPath(), name);
}

// A JSON object of texts; members that are not texts are left out with a warning.
std::optional<std::map<std::string, std::string>> ReadValues(const std::string& text,
                                                             const std::string& from) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // either, so bad syntax and a wrong top-level type both end in `nullopt`. An empty object is a
    // success with no values. For example `{"a":"1","b":2}` gives one entry, `a`, and a warning
    // about `b`.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.value().is_string())
            values[it.key()] = it.value().get<std::string>();
        else
            engine::Log::Warning("remote config: '" + it.key() + "' from " + from +
                                 " is not a text; left out");
    }
    return values;
}

}  // namespace

// Without a server `done(false)` runs before this returns; otherwise `done` runs from the
// request's callback. A failed fetch leaves `fetched_` as it was, and a successful one changes
// nothing that `RemoteValue` sees until `ActivateFetched` is called.
void SimulatedAnalyticsSuite::FetchRemoteConfig(std::function<void(bool ok)> done) {
    if (remoteConfigBase_.empty()) {
        engine::Log::Info("remote config: no server (--backend) to fetch from");
        done(false);
        return;
    }
    engine::net::HttpRequest request;
    request.url = remoteConfigBase_ + RemoteConfigPath;
    request.headers = {{"PackageName", engine::Device::Info().packageName}};
    request.timeoutSeconds = 10;
    // The request can outlive the suite, so the callback holds it weakly; if the suite is gone by
    // then, `done` is not called at all. This needs the suite to be owned by a `shared_ptr`:
    // otherwise the weak pointer is empty and each answer would be dropped.
    std::weak_ptr<SimulatedAnalyticsSuite> weak = weak_from_this();
    engine::net::Http::StartBackground(std::move(request), [weak, done](engine::net::HttpResponse r) {
        auto self = weak.lock();
        if (!self) return;
        if (!r.answered || r.status != 200) {
            engine::Log::Warning("remote config: the fetch failed (" +
                                 (r.answered ? "status " + std::to_string(r.status) : r.error) + ")");
            done(false);
            return;
        }
        auto values = ReadValues(r.body, "the server");
        if (!values) {
            engine::Log::Warning("remote config: the server's answer is not a JSON object");
            done(false);
            return;
        }
        // The whole map is replaced, not merged, so a name missing from the new answer does not
        // survive from an earlier fetch.
        self->fetched_ = std::move(*values);
        done(true);
    });
}

void SimulatedAnalyticsSuite::ActivateFetched() {
    // Copied, not moved, so activating again without a new fetch gives the same values.
    active_ = fetched_;
    // Marks the values as belonging to the current folder; without this `Active()` could take them
    // for another folder's and reload from disk over them.
    activeFolder_ = engine::Paths::PersistentDataPath();
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, value] : *active_) j[name] = value;
    std::string error;
    if (!engine::Files::WriteAtomic(DataFile(RemoteConfigFileName), j.dump(2), false, &error))
        engine::Log::Warning("remote config: cannot keep the activated values: " + error);
}

// The values activated last, in this run or an earlier one.
const std::map<std::string, std::string>& SimulatedAnalyticsSuite::Active() {
    std::string folder = engine::Paths::PersistentDataPath();
    // Loads on first use and again whenever the data folder has changed since the values were set.
    if (!active_ || activeFolder_ != folder) {
        activeFolder_ = folder;
        // Set to an empty map before reading, so a missing or broken file counts as loaded with no
        // values and is not read and warned about again at each lookup.
        active_.emplace();
        std::string path = DataFile(RemoteConfigFileName);
        if (engine::Files::Exists(path)) {
            auto text = engine::Files::ReadAll(path);
            auto values = text ? ReadValues(*text, path) : std::nullopt;
            if (values)
                *active_ = std::move(*values);
            else
                engine::Log::Warning("remote config: '" + path + "' cannot be read; no remote values");
        }
    }
    return *active_;
}

// An unknown name gives `nullopt`, which callers can tell apart from a value that is an empty
// text.
std::optional<std::string> SimulatedAnalyticsSuite::RemoteValue(const std::string& name) {
    const auto& values = Active();
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// --- messaging -------------------------------------------------------------------------------------

namespace {

std::string NewToken() {
    std::random_device device;
    // Two draws from the device fill the upper and lower half of the 64-bit seed. The token is
    // then `sim-` and 40 hex digits, 44 characters in all.
    std::mt19937_64 bits((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char* kHex = "0123456789abcdef";
    std::string token = "sim-";
    for (int i = 0; i < 40; ++i) token += kHex[bits() % 16];
    return token;
}

}  // namespace

// Reads the file at each call, so a rotation or a change of data folder takes effect with the next
// one.
std::string SimulatedAnalyticsSuite::Token() {
    std::string path = DataFile(TokenFileName);
    if (auto kept = engine::Files::ReadAll(path)) {
        std::string token = *kept;
        // The file is written with a line end, which is not part of the token: `sim-1f\r\n`
        // becomes `sim-1f`. A file holding nothing but such characters ends up empty and is
        // treated as having no token.
        while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' '))
            token.pop_back();
        if (!token.empty()) return token;
    }
    std::string token = NewToken();
    std::string error;
    if (!engine::Files::WriteAtomic(path, token + "\n", false, &error))
        engine::Log::Warning("messaging: cannot keep the token: " + error);
    return token;
}

void SimulatedAnalyticsSuite::SetMessagingListeners(std::function<void()> onToken,
                                                    std::function<void(const std::string& from)> onMessage) {
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
    // Like a real service, the token of this install is reported at every start.
    if (onToken_) {
        // Called for its effect, not its result: the token file is made before the listener runs,
        // so a listener that asks for the token finds the kept one.
        Token();
        // Runs a copy, because the listener may set new listeners and so replace `onToken_` while
        // it is still executing.
        auto report = onToken_;
        report();
    }
}

void SimulatedAnalyticsSuite::GetMessagingToken(
    std::function<void(const std::string& token, const std::string& error)> done) {
    // Answers before returning, so `done` must cope with running inside the caller's own call.
    done(Token(), "");
}

void SimulatedAnalyticsSuite::Rotate() {
    std::string error;
    // The new token is stored before the listener is told, since a listener that then asks for the
    // token reads it from this file.
    if (!engine::Files::WriteAtomic(DataFile(TokenFileName), NewToken() + "\n", false, &error))
        engine::Log::Warning("messaging: cannot keep the new token: " + error);
    if (auto report = onToken_) report();
}

void SimulatedAnalyticsSuite::Deliver(const std::string& from) {
    // Without a listener the message is dropped, not queued for a later one.
    if (auto report = onMessage_) report(from);
}

void RegisterSimulatedMessagingCommands() {
    static std::once_flag once;
    // Repeated calls, for instance one for each suite created, register the command just once.
    std::call_once(once, [] {
        static const char* kUsage = "messaging rotate | messaging message FROM";
        engine::ScriptCommands::Register(
            "messaging", kUsage,
            [](engine::ScriptHost&, const engine::ScriptLine& line) -> engine::ScriptResult {
                // Looked up when the command runs, not when it is registered, so it acts on the
                // suite installed at that moment. The cast gives null for no suite as well as for
                // one of another type.
                auto* suite =
                    dynamic_cast<SimulatedAnalyticsSuite*>(engine::AnalyticsSuiteService::Current().get());
                if (!suite) return engine::ScriptResult::Error("messaging: this run has no simulated suite");
                // `args[0]` is the command word itself, so `messaging rotate` has two entries and
                // `messaging message shop` three; other counts fall through to the usage text.
                if (line.args.size() == 2 && line.args[1] == "rotate") {
                    suite->Rotate();
                    return engine::ScriptResult::Ok();
                }
                if (line.args.size() == 3 && line.args[1] == "message") {
                    suite->Deliver(line.args[2]);
                    return engine::ScriptResult::Ok();
                }
                return engine::ScriptResult::Error(std::string("usage: ") + kUsage);
            });
    });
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
    // An empty placement leaves the key out, so whoever reads the file must expect records without
    // it.
    if (!record.placement.empty()) j["placement"] = record.placement;
    AppendJsonLine(FileName, j);
}

}  // namespace platform
