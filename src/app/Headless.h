// Running the game without a window: a world on a virtual clock, driven by a script.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/NetworkServices.h"
#include "app/Options.h"
#include "app/SimulatedServices.h"
#include "engine/core/World.h"
#include "engine/script/Script.h"
#include "platform/headless/HeadlessPlatform.h"

namespace hexstack::app {

class HeadlessHost : public engine::ScriptHost {
  public:
    explicit HeadlessHost(const Options& options);
    ~HeadlessHost() override;

    engine::World& world() override { return *world_; }
    double frameTime() const override { return platform_->frameTime(); }
    void RunFrames(int frames) override;
    bool Restart(std::string* error) override;
    void Print(const std::string& line) override;

    platform::HeadlessPlatform& platform() { return *platform_; }

  private:
    void StartWorld();
    void StopWorld();

    Options options_;
    std::unique_ptr<NetworkServices> network_;  // outlives every world of the run
    std::unique_ptr<platform::HeadlessPlatform> platform_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<SimulatedServices> services_;  // ads and analytics, one set per world
    std::chrono::steady_clock::time_point paceStart_;
    long long pacedFrames_ = 0;
};

// Applies the options every run shares (data folder, content folder, seed).
void ApplyCommonOptions(const Options& options);
int RunHeadless(const Options& options);

}  // namespace hexstack::app
