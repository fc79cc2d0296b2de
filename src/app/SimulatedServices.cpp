/*
 * Creates the simulated ad, analytics and attribution services for a world, registers the ad and
 * messaging commands and installs the services in the engine; the destructor takes them out again.
 * The ad settings come from the command line through AdsOptionsFor, or straight from the caller.
 */
#include "app/SimulatedServices.h"

#include "engine/platform/AdNetwork.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"

namespace hexstack::app {

SimulatedServices::SimulatedServices(engine::World& world, const platform::SimulatedAdsOptions& ads,
                                     const std::string& remoteConfigBase)
    : ads_(std::make_shared<platform::SimulatedAdNetwork>(world, ads)),
      suite_(std::make_shared<platform::SimulatedAnalyticsSuite>(remoteConfigBase)),
      attribution_(std::make_shared<platform::SimulatedAttribution>()) {
    platform::RegisterSimulatedAdCommands();
    platform::RegisterSimulatedMessagingCommands();
    engine::AdNetworkService::Install(ads_);
    engine::AnalyticsSuiteService::Install(suite_);
    engine::AttributionService::Install(attribution_);
}

// Text that does not parse falls back to the plain defaults; ParseOptions has already refused such
// text on the command line. "--ads latency=2" also lifts a headless run's fill of 0, since the
// settings are then taken from the parsed text.
platform::SimulatedAdsOptions SimulatedServices::AdsOptionsFor(const Options& options) {
    platform::SimulatedAdsOptions ads;
    // Headless scripts written without ads in mind must not meet an ad card waiting for a click,
    // so a headless run has no inventory unless --ads asks for it.
    if (options.ads.empty())
        ads.fill = options.headless ? 0.0 : 1.0;
    else
        ads = platform::SimulatedAdsOptions::Parse(options.ads, nullptr).value_or(ads);
    return ads;
}

SimulatedServices::SimulatedServices(engine::World& world, const Options& options)
    : SimulatedServices(world, AdsOptionsFor(options), options.backendUrl) {}

SimulatedServices::~SimulatedServices() {
    // The network is shut down while still installed. The members keep their references until the
    // destructor body is done, so the pointers given to Uninstall are still valid.
    ads_->Shutdown();
    engine::AdNetworkService::Uninstall(ads_.get());
    engine::AnalyticsSuiteService::Uninstall(suite_.get());
    engine::AttributionService::Uninstall(attribution_.get());
}

}  // namespace hexstack::app
