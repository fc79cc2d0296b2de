// A world with the player store, the file-backed analytics suite and attribution sinks writing
// into a temporary data folder, a receiver that keeps every backend record as one line of text,
// and a fake wall clock: the three receivers of the game's tracking, read back after each fact.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"
#include "engine/time/Clock.h"
#include "platform/desktop/SimulatedAnalytics.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "tracking/BackendAnalyticsLink.h"
#include "tracking/PliqController.h"
#include "tracking/TrackingController.h"

namespace tracking_test {

// Every backend record as a line: the record's kind, then its arguments in the order the backend
// client takes them, texts in single quotes.
class BackendLines : public BackendAnalyticsLink::Receiver {
  public:
    // Ad records are accepted and dropped: neither ad override adds to `lines`, so a test cannot
    // look for them there.
    void AdsLog(const std::string&, AdType, const std::string&, const std::string&, const std::string&,
                AdActionType, const std::string&) override {}
    void AdImpressionLog(const std::string&, const std::string&, const std::string&, const std::string&,
                         double, const std::string&, const std::string&, const std::string&) override {}
    // The parameters follow the name in the order the container yields them. An event "open" with
    // one parameter a = 1 becomes event 'open' 'a'='1'.
    void LogEvent(const std::string& name, const BackendAnalyticsLink::Parameters& parameters) override {
        std::string line = "event " + Q(name);
        for (const auto& [k, v] : parameters) line += " " + Q(k) + "=" + Q(v);
        lines.push_back(line);
    }
    // The duration is the number the caller passes, written without quotes, while LevelLogTimed
    // has none and puts the word "timed" in its place. Both lines start with "level", so
    // Of("level") returns the two kinds together, in the order they came.
    void LevelLog(const std::string& level, LevelTrackingStatus status, int duration,
                  const std::string& group, const std::string& userType,
                  const std::string& subGroup) override {
        lines.push_back("level " + Q(level) + " " + LevelTrackingStatusName(status) + " " +
                        std::to_string(duration) + " " + Q(group) + " " + Q(userType) + " " + Q(subGroup));
    }
    void LevelLogTimed(const std::string& level, LevelTrackingStatus status, const std::string& group,
                       const std::string& userType, const std::string& subGroup) override {
        lines.push_back("level " + Q(level) + " " + LevelTrackingStatusName(status) + " timed " + Q(group) +
                        " " + Q(userType) + " " + Q(subGroup));
    }
    void LevelLogForMiniGameTimed(const std::string& game, const std::string& level,
                                  LevelTrackingStatus status, const std::string& group,
                                  const std::string& userType, const std::string& subGroup,
                                  const std::string& mainLevel) override {
        lines.push_back("minigame " + Q(game) + " " + Q(level) + " " + LevelTrackingStatusName(status) +
                        " timed " + Q(group) + " " + Q(userType) + " " + Q(subGroup) + " " + Q(mainLevel));
    }
    void TaskQuestLogTimed(const std::string& level, const std::string& task, int priority,
                           TaskQuestStatus status, const std::string& group, const std::string& userType,
                           const std::string& subGroup) override {
        lines.push_back("task " + Q(level) + " " + Q(task) + " " + std::to_string(priority) + " " +
                        TaskQuestStatusName(status) + " timed " + Q(group) + " " + Q(userType) + " " +
                        Q(subGroup));
    }
    // A flow other than earn is written as "spend". The amount stands unquoted between the detail
    // and the group, so an expected line must have it there.
    void ResourceLog(const std::string& level, FlowType flow, const std::string& currency,
                     const std::string& source, const std::string& detail, int64_t amount,
                     const std::string& group, const std::string& userType,
                     const std::string& subGroup) override {
        lines.push_back("resource " + Q(level) + " " + (flow == FlowType::earn ? "earn" : "spend") + " " +
                        Q(currency) + " " + Q(source) + " " + Q(detail) + " " + std::to_string(amount) + " " +
                        Q(group) + " " + Q(userType) + " " + Q(subGroup));
    }
    // The order differs from the level, task and resource lines: here the sub-group comes before
    // the user type, there it comes after. Expected text copied from one kind to the other has to
    // swap the last two.
    void FunnelLog(const std::string& funnel, int priority, const std::string& action,
                   const std::string& group, const std::string& subGroup,
                   const std::string& userType) override {
        lines.push_back("funnel " + Q(funnel) + " " + std::to_string(priority) + " " + Q(action) + " " +
                        Q(group) + " " + Q(subGroup) + " " + Q(userType));
    }
    // All counters of one call share a single line, placed between the kind and the type. Counters
    // a = 1 and b = 2 of type "t" start the line with counter 'a'=1 'b'=2 't', and an empty list
    // leaves just the kind before the type.
    void CounterLog(const std::vector<BackendAnalyticsLink::Counter>& counters, const std::string& type,
                    const std::string& group, const std::string& subGroup, const std::string& userType,
                    const std::string& mainLevel) override {
        std::string line = "counter";
        for (const auto& [name, value] : counters) line += " " + Q(name) + "=" + std::to_string(value);
        lines.push_back(line + " " + Q(type) + " " + Q(group) + " " + Q(subGroup) + " " + Q(userType) + " " +
                        Q(mainLevel));
    }

    // Lines starting with `kind` ("funnel", "resource" ...).
    std::vector<std::string> Of(const std::string& kind) const {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test. The added space stops a kind from matching a longer word that begins with it. The
        // result is a copy, so it stays valid after ClearReceivers.
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
        return out;
    }
    // Grows in order of arrival until ClearReceivers empties it.
    std::vector<std::string> lines;

  private:
    // Quotes make an empty argument visible as '' instead of a double space. A quote inside the
    // text is not escaped.
    static std::string Q(const std::string& s) { return "'" + s + "'"; }
};

// A missing file reads as an empty list, because the first getline already fails; this is the
// state before a sink has written or after ClearReceivers. Blank lines are skipped, and a line
// that is not valid JSON makes parse throw, which fails the test.
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Tests publish or call something on the world, then read what arrived: `backend` holds its
// records in memory, while the suite and attribution records are read back from their files in
// `dir`.
class TrackingTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The folder is set before the prefs are reset and the sinks are made, and the readers
        // below look for the sinks' files under this same `dir`.
        engine::Paths::SetPersistentDataPath(dir.Path());
        engine::Prefs::ResetForTests();
        // Every test starts at the same moment, 17 May 2024 09:30:15, so values derived from the
        // date or time can be compared exactly.
        clock = std::make_shared<engine::FakeClock>(engine::DateTime(2024, 5, 17, 9, 30, 15));
        engine::Clock::SetSource(clock);
        engine::Log::Clear();
        suite = std::make_shared<platform::SimulatedAnalyticsSuite>();
        engine::AnalyticsSuiteService::Install(suite);
        attribution = std::make_shared<platform::SimulatedAttribution>();
        engine::AttributionService::Install(attribution);
        backend = std::make_shared<BackendLines>();
        // These two are static and outlive a test, so a value left by an earlier test in the same
        // process would otherwise leak into this one.
        TrackingController::currentStep = 0;
        PliqController::LoginSuccess = false;
        MessageManager::Ensure(*world);
        // The scene builders do nothing: a test can change scenes by name without any game objects
        // being built by them.
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        world->Create("SceneController")->Add<SceneController>();
        // The backend glue first: the store logs retention through it when it loads.
        world->Create("Services")->Add<PliqController>();
        // After the backend client, which installs its own receiver when it is made.
        BackendAnalyticsLink::Install(backend);
        // WithStore is virtual and is asked here rather than in a constructor, so a derived
        // fixture's answer counts. When it says no, `store` stays null.
        if (WithStore()) store = world->Create("DataControl")->Add<DataControl>();
    }
    // Without the store nothing loads the first scene after its second of waiting.
    virtual bool WithStore() const { return true; }
    // The base teardown runs first, while the sinks, the data folder and the fake clock are still
    // installed, so anything that ends with it still finds them. What follows undoes the
    // process-wide settings made in SetUp.
    void TearDown() override {
        WorldTest::TearDown();
        engine::AnalyticsSuiteService::Uninstall(suite.get());
        engine::AttributionService::Uninstall(attribution.get());
        BackendAnalyticsLink::Install(nullptr);
        TrackingController::currentStep = 0;
        // The prefs are reset while the path still names the temporary folder; only then is the
        // path cleared.
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        engine::Clock::ResetToSystem();
    }

    // Level numbers count from 1 and LevelIndex from 0, so SetLevelNumber(5) stores 4. It
    // dereferences `store`, so a fixture whose WithStore returns false must not call it.
    void SetLevelNumber(int level) { store->gameData.LevelIndex = level - 1; }
    // Reads the file anew on each call, so a result is a snapshot that later events do not change.
    std::vector<nlohmann::json> SuiteLines() const {
        return ReadJsonLines(dir / platform::SimulatedAnalyticsSuite::FileName);
    }
    std::vector<nlohmann::json> SuiteEvents() const {
        std::vector<nlohmann::json> out;
        for (auto& j : SuiteLines())
            if (j["type"] == "event") out.push_back(j);
        return out;
    }
    // The values the suite's user property `name` was given, in order.
    std::vector<std::string> Property(const std::string& name) const {
        std::vector<std::string> out;
        // A name matches only on "userProperty" lines, so an event of the same name is not mixed
        // in. Repeated values are kept, which lets a test see a property set twice. The value must
        // be a JSON string, since it is converted to std::string.
        for (auto& j : SuiteLines())
            if (j["type"] == "userProperty" && j["name"] == name) out.push_back(j["value"]);
        return out;
    }
    // Attribution events as "token key=value".
    std::vector<std::string> AttributionEvents() const {
        // A JSON object here keeps its keys sorted, so the parameters come out alphabetically, not
        // in the order they were added: token "abc" with level = 5 and then day = 2 reads "abc
        // day=2 level=5". An event without parameters is the token alone.
        std::vector<std::string> out;
        for (auto& j : ReadJsonLines(dir / platform::SimulatedAttribution::FileName)) {
            if (j["type"] != "event") continue;
            std::string line = j["token"].get<std::string>();
            for (auto it = j["callbackParameters"].begin(); it != j["callbackParameters"].end(); ++it)
                line += " " + it.key() + "=" + it.value().get<std::string>();
            out.push_back(line);
        }
        return out;
    }
    // Forgets what the receivers hold so far.
    void ClearReceivers() {
        // Results of the two removals are ignored, so clearing before a sink has written anything
        // is fine. Only the records go: the store, the prefs and the clock keep their state.
        backend->lines.clear();
        std::remove((dir / platform::SimulatedAnalyticsSuite::FileName).c_str());
        std::remove((dir / platform::SimulatedAttribution::FileName).c_str());
    }

    // Declared before the sinks, so it is destroyed after this fixture's references to them are
    // released.
    testing_support::TempDir dir;
    std::shared_ptr<engine::FakeClock> clock;
    std::shared_ptr<platform::SimulatedAnalyticsSuite> suite;
    std::shared_ptr<platform::SimulatedAttribution> attribution;
    std::shared_ptr<BackendLines> backend;
    // Not owned here: the component belongs to its object in the world, so the pointer must not be
    // used after the world is torn down.
    DataControl* store = nullptr;
};

}  // namespace tracking_test
