// The in-house ads against the real local server: a data folder of its own, the platform's image
// and video decoders, a recording URL opener, the backend client logged in and the controller on a
// world stepped on the virtual clock (real time passes only while a request is in flight).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/inhouse/AdInhouseController.h"
#include "ads/inhouse/PliqInterstitialAds.h"
#include "ads/inhouse/PliqVideoAds.h"
#include "backend/RealServerFixture.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Clipboard.h"
#include "platform/common/FfmpegVideoDecoder.h"
#include "platform/common/SdlImageDecoder.h"
#include "support/TempDir.h"

namespace inhouse_test {

class InhouseAdsFixture : public testing_support::RealServerFixture {
  protected:
    void SetUp() override {
        RealServerFixture::SetUp();
        engine::Screen::SetSize(540, 960);
        engine::Paths::SetPersistentDataPath(dataDir.path().string());
        engine::Prefs::ResetForTests();
        engine::ImageDecoder::Install(std::make_shared<platform::SdlImageDecoder>());
        engine::VideoDecoder::Install(std::make_shared<platform::FfmpegVideoDecoder>());
        opener = std::make_shared<engine::RecordingUrlOpener>();
        engine::UrlOpener::Install(opener);
    }
    void TearDown() override {
        RealServerFixture::TearDown();
        for (auto* n : {&AdInhouseController::OnAdClickEvent, &AdInhouseController::OnAdOpenedEvent,
                        &AdInhouseController::OnAdCloseEvent})
            n->Clear();
        AdInhouseController::OnAdOpenFailEvent.Clear();
        AdInhouseController::OnAdLoadFailEvent.Clear();
        engine::ImageDecoder::Install(nullptr);
        engine::VideoDecoder::Install(nullptr);
        engine::UrlOpener::Install(nullptr);
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        engine::Screen::SetSize(540, 960);
    }

    // The client logged in at `server` and the controller started beside it.
    AdInhouseController* Start(testing_support::DevServer& server) {
        EXPECT_TRUE(server.Running()) << server.Log();
        if (http) engine::net::Http::Uninstall(http.get());
        InstallHttp(server.BaseUrl());
        MakeClient(server.BaseUrl());
        client->logRuntime = false;
        client->Init();
        {
            engine::World::BuildScope scope(*world);
            controller = world->Create("InHouseAds")->Add<AdInhouseController>();
        }
        EXPECT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 5)) << server.Log();
        return controller;
    }
    // A new world on the same data folder, as after the game was closed and opened again.
    void Restart() {
        world.reset();
        engine::Prefs::Flush();
        engine::Prefs::Reload();
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        controller = nullptr;
        client = nullptr;
    }
    bool HoldsFirstAds() {
        return controller && controller->adsStore.GetIconAd() && controller->IsInterstitialAdsReady() &&
               controller->IsVideoRewardAdsReady();
    }
    // Steps until nothing is downloading and no request is in flight (a few frames more).
    void Settle(double seconds = 10) {
        StepUntil([&] { return controller->Downloading() == 0 && http->InFlight() == 0; }, seconds);
        Run(0.2);
        StepUntil([&] { return controller->Downloading() == 0 && http->InFlight() == 0; }, seconds);
    }
    std::string AdsFolder() const { return (dataDir.path() / "adinhouse").string(); }
    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    template <class View>
    View* Open() {
        for (View* v : world->FindObjectsOfType<View>())
            if (!v->Closed()) return v;
        return nullptr;
    }
    int Actions(testing_support::DevServer& server, int act, int type) {
        return CountRows(server, "SELECT count(*) FROM ad_actions WHERE act = ?1 AND type = ?2",
                         {std::to_string(act), std::to_string(type)});
    }
    int Loads(testing_support::DevServer& server, int type) {
        return CountRows(server, "SELECT count(*) FROM requests WHERE path = '/api/ads/load' AND query = ?1",
                         {"type=" + std::to_string(type)});
    }
    // A press and release at a screen point through the pointer input.
    void Tap(engine::Vec2 at) {
        world->input().PointerDown(0, at);
        Frames(1);
        world->input().PointerUp(0, at);
        Frames(1);
    }

    testing_support::TempDir dataDir{"hexstack-inhouse"};
    std::shared_ptr<engine::RecordingUrlOpener> opener;
    AdInhouseController* controller = nullptr;
};

}  // namespace inhouse_test
