// The simulated ad network, analytics suite and attribution service for one world, installed
// while this object lives. The headless host makes one per world; the desktop loop does the same
// after it creates its world.
#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/desktop/SimulatedAds.h"
#include "platform/desktop/SimulatedAnalytics.h"

namespace engine {
class World;
}

namespace hexstack::app {

class SimulatedServices {
  public:
    // `remoteConfigBase`: the local server the suite fetches remote configuration from ("" none).
    SimulatedServices(engine::World& world, const platform::SimulatedAdsOptions& ads,
                      const std::string& remoteConfigBase = {});
    // With the network settings of --ads.
    SimulatedServices(engine::World& world, const Options& options);
    // --ads, with unnamed keys at their defaults; without --ads a headless run gets fill 0.
    static platform::SimulatedAdsOptions AdsOptionsFor(const Options& options);
    ~SimulatedServices();
    SimulatedServices(const SimulatedServices&) = delete;
    SimulatedServices& operator=(const SimulatedServices&) = delete;

    platform::SimulatedAdNetwork& ads() { return *ads_; }

  private:
    std::shared_ptr<platform::SimulatedAdNetwork> ads_;
    std::shared_ptr<platform::SimulatedAnalyticsSuite> suite_;
    std::shared_ptr<platform::SimulatedAttribution> attribution_;
};

}  // namespace hexstack::app
