// A world with one backend client (PliqCore) configured for tests: every role at one base URL, a
// known device, the network reachable, a fresh data folder (preferences, the analytics journal).
// The HTTP engine is whatever the test installs.
#pragma once

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include "backend/core/Constants.h"
#include "backend/core/DomainHelper.h"
#include "backend/core/PliqCore.h"
#include "backend/wire/LoginResponse.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Device.h"
#include "engine/platform/Network.h"
#include "engine/time/Clock.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace testing_support {

// Most of what a client reads is process-wide: device, network state, clock, preferences,
// constants, domains and events. SetUp gives these known values and TearDown undoes them, so tests
// don't depend on their order. A derived fixture installs its HTTP engine after this SetUp.
class ClientFixture : public WorldTest {
  protected:
    void SetUp() override {
        // The folder comes before the preferences and the world, so nothing starts on the data of
        // an earlier test.
        engine::Paths::SetPersistentDataPath(dataDir.Path());
        engine::Prefs::ResetForTests();
        WorldTest::SetUp();
        savedDevice_ = engine::Device::Info();
        engine::DeviceInfo device;
        device.deviceId = "test-device-0001";
        device.appVersion = "0.1.0";
        device.packageName = "com.hexstack.game";
        engine::Device::SetInfo(device);
        // The order here must match the indexes 0, 1 and 2 used in TearDown.
        savedConstants_ = {backend::Constants::LogBatchSize, backend::Constants::DelayTimeSendScore,
                           backend::Constants::DelaySendTimePlay};
        engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalArea);
        // Last, so that tests counting log lines don't see those written during setup.
        engine::Log::Clear();
    }
    void TearDown() override {
        // The world goes first, and the client with it, while the events and domains it may use
        // are still in place.
        world.reset();
        backend::PliqService::OnLoginSuccess.Clear();
        backend::PliqService::OnMaintain.Clear();
        backend::PliqService::OnApiError.Clear();
        backend::DomainHelper::ResetSources();
        engine::Device::SetInfo(savedDevice_);
        backend::Constants::LogBatchSize = savedConstants_[0];
        backend::Constants::DelayTimeSendScore = savedConstants_[1];
        backend::Constants::DelaySendTimePlay = savedConstants_[2];
        // Left unreachable, not restored to an earlier value.
        engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
        engine::Clock::ResetToSystem();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }

    // A client at `base`, made as the game makes it (fields set before it wakes).
    backend::PliqCore* MakeClient(const std::string& base, const std::string& appId = "hexstack-test",
                                  int loginRetry = 20) {
        backend::DomainHelper::UseOneBase(base);
        // Holds back waking until the scope closes, which happens when this function returns. A
        // field set by a test afterwards comes too late for the client's start.
        engine::World::BuildScope scope(*world);
        client = world->Create("PliqObject")->Add<backend::PliqCore>();
        client->appId = appId;
        client->loginRetry = loginRetry;
        client->logRuntime = true;
        return client;
    }

    // The settings default to 0, which the client reads as "keep the current value". A test passes
    // only what it wants changed.
    static std::string LoginAnswer(const std::string& token, int64_t utcTicks, int logBatchSize = 0,
                                   bool isTest = false) {
        backend::wire::LoginResponse r;
        r.accessToken = token;
        r.utcTime = utcTicks;
        r.userId = "user-1";
        r.logBatchSize = logBatchSize;
        r.delayTimeSendScore = 0;
        r.delaySendTimePlay = 0;
        r.isTest = isTest;
        msgpack::sbuffer b;
        msgpack::pack(b, r);
        // Built with an explicit size because MessagePack bytes may contain zeros.
        return std::string(b.data(), b.size());
    }

    testing_support::TempDir dataDir;
    // Not owned: the world owns the object. After DestroyImmediate this pointer dangles until the
    // next MakeClient.
    backend::PliqCore* client = nullptr;

  private:
    engine::DeviceInfo savedDevice_;
    std::array<int, 3> savedConstants_{};
};

}  // namespace testing_support
