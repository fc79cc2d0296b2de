// A world with the player store, the ad services as the game builds them, a scripted ad network
// at the platform edge, the file-backed analytics and attribution sinks writing into a temporary
// data folder, and a fake wall clock.
#pragma once

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptedAdNetwork.h"
#include "ads/AdmobController.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "ads/MaxAdsController.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Prefs.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"
#include "platform/desktop/SimulatedAnalytics.h"
#include "progress/DataControl.h"
#include "shell/MessageManager.h"
#include "support/WorldFixture.h"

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
    DataControl* store = nullptr;
    AdsController* ads = nullptr;
    MaxAdsController* max = nullptr;
    AdmobController* second = nullptr;
};

}  // namespace ads_test
