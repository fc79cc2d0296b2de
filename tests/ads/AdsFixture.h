// A world with the player store, the ad services as the game builds them, a scripted ad network
// at the platform edge, the file-backed analytics and attribution sinks writing into a temporary
// data folder, a receiver that keeps the backend records, and a fake wall clock.
#pragma once

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptedAdNetwork.h"
#include "ads/AdmobController.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "ads/MaxAdsController.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"
#include "engine/time/Clock.h"
#include "platform/desktop/SimulatedAnalytics.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"
#include "support/WorldFixture.h"
#include "tracking/BackendAnalyticsLink.h"

namespace ads_test {

using TempDir = testing_support::TempDir;

// Every JSON line of a file in the data folder (none when it does not exist).
inline std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// A policy entry with every format on from level 1 and no cooldowns.
inline AdsWithTypeUser OpenEntry(const std::string& userType) {
    AdsWithTypeUser e;
    e.userType = userType;
    e.levelShowBanner = 1;
    e.levelShowInterstitial = 1;
    e.levelShowCollapsingBanner = -1;
    e.levelShowAdsBreak = 1;
    return e;
}

inline AdConfig EveryClass(const AdsWithTypeUser& like) {
    AdConfig c;
    for (const char* t : {"t00", "t01", "t02", "t03", "t04", "t10", "t11", "t12", "t13"}) {
        AdsWithTypeUser e = like;
        e.userType = t;
        c.config.push_back(e);
    }
    return c;
}

// One `AdsLog` record for the backend.
struct BackendAdRecord {
    std::string targetLevel;
    AdType adType;
    std::string placement, group, userType;
    AdActionType action;
    std::string subGroup;
    bool operator==(const BackendAdRecord&) const = default;
    friend void PrintTo(const BackendAdRecord& r, std::ostream* os) {
        *os << "{level '" << r.targetLevel << "', type " << static_cast<int>(r.adType) << ", placement '"
            << r.placement << "', group '" << r.group << "', class '" << r.userType << "', action "
            << static_cast<int>(r.action) << ", sub-group '" << r.subGroup << "'}";
    }
};

// One `AdImpressionLog` record for the backend.
struct BackendImpressionRecord {
    std::string targetLevel, adPlatform, adSource, adType;
    double value = 0;
    std::string group, userType, subGroup;
    bool operator==(const BackendImpressionRecord&) const = default;
    friend void PrintTo(const BackendImpressionRecord& r, std::ostream* os) {
        *os << "{level '" << r.targetLevel << "', platform '" << r.adPlatform << "', source '" << r.adSource
            << "', format '" << r.adType << "', value " << r.value << ", group '" << r.group << "', class '"
            << r.userType << "', sub-group '" << r.subGroup << "'}";
    }
};

// Takes the records the game hands to the backend link, in the order they come. The game installs
// no receiver of its own yet, so without this one the records are dropped unseen.
class RecordingBackend : public BackendAnalyticsLink::Receiver {
  public:
    void AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                const std::string& group, const std::string& userType, AdActionType action,
                const std::string& subGroup) override {
        ads.push_back({targetLevel, adType, placement, group, userType, action, subGroup});
    }
    void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                         const std::string& adSource, const std::string& adType, double value,
                         const std::string& group, const std::string& userType,
                         const std::string& subGroup) override {
        impressions.push_back({targetLevel, adPlatform, adSource, adType, value, group, userType, subGroup});
    }
    void LogEvent(const std::string& eventName,
                  const std::vector<std::pair<std::string, std::string>>& parameters) override {
        events.emplace_back(eventName, parameters);
    }

    std::vector<BackendAdRecord> ads;
    std::vector<BackendImpressionRecord> impressions;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> events;
};

class AdsTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Paths::SetPersistentDataPath(dir.Path());
        engine::Prefs::ResetForTests();
        clock = std::make_shared<engine::FakeClock>(engine::DateTime(2024, 5, 17, 9, 30, 15));
        engine::Clock::SetSource(clock);
        engine::Log::Clear();
        network = std::make_shared<ScriptedAdNetwork>();
        engine::AdNetworkService::Install(network);
        suite = std::make_shared<platform::SimulatedAnalyticsSuite>();
        engine::AnalyticsSuiteService::Install(suite);
        attribution = std::make_shared<platform::SimulatedAttribution>();
        engine::AttributionService::Install(attribution);
        backend = std::make_shared<RecordingBackend>();
        BackendAnalyticsLink::Install(backend);

        MessageManager::Ensure(*world);
        store = world->Create("DataControl")->Add<DataControl>();
        ads = AddAdsServices(*world->Create("Services"));
        max = ads->maxAdsController.get();
        second = ads->admobAdsController.get();
        Frames(1);  // the adapters start
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::AdNetworkService::Uninstall(network.get());
        engine::AnalyticsSuiteService::Uninstall(suite.get());
        engine::AttributionService::Uninstall(attribution.get());
        BackendAnalyticsLink::Install(nullptr);
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        engine::Clock::ResetToSystem();
    }

    // The network reports it is up; both adapters ask for their first ads.
    void StartNetwork() { network->FinishInitialize(); }
    void SetLevelNumber(int level) { store->gameData.LevelIndex = level - 1; }
    void Advance(double seconds) { clock->Advance(engine::TimeSpan::FromSeconds(seconds)); }
    std::vector<nlohmann::json> SuiteLines() const {
        return ReadLines(dir / platform::SimulatedAnalyticsSuite::FileName);
    }
    std::vector<nlohmann::json> AttributionLines() const {
        return ReadLines(dir / platform::SimulatedAttribution::FileName);
    }
    std::vector<nlohmann::json> SuiteEvents(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& j : SuiteLines())
            if (j["type"] == "event" && j["name"] == name) out.push_back(j);
        return out;
    }
    // Loads and readies the interstitial and the rewarded video.
    void LoadFullScreen() {
        network->Loaded(AdFormat::Interstitial, max->MAX_Interstitial_AdUnitId);
        network->Loaded(AdFormat::Rewarded, max->MAX_Rewarded_AdUnitId);
    }

    TempDir dir;
    std::shared_ptr<engine::FakeClock> clock;
    std::shared_ptr<ScriptedAdNetwork> network;
    std::shared_ptr<platform::SimulatedAnalyticsSuite> suite;
    std::shared_ptr<platform::SimulatedAttribution> attribution;
    std::shared_ptr<RecordingBackend> backend;
    DataControl* store = nullptr;
    AdsController* ads = nullptr;
    MaxAdsController* max = nullptr;
    AdmobController* second = nullptr;
};

}  // namespace ads_test
