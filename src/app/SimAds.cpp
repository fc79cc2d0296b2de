/*
 * Builds the pair of hooks through which a simulation gets its ads: one installs the simulated
 * services for a world at a given fill rate, the other reports the ad card now showing.
 */
#include "app/SimAds.h"

#include <memory>

#include "app/SimulatedServices.h"
#include "platform/desktop/SimulatedAds.h"

namespace hexstack::app {

SimAds SimulatedSimAds(double fill) {
    SimAds ads;
    ads.install = [fill](engine::World& world) -> std::shared_ptr<void> {
        platform::SimulatedAdsOptions options;  // a video pays after its usual 5 s
        options.fill = fill;
        // The shared_ptr<void> still destroys a SimulatedServices, so dropping the last handle
        // uninstalls the services.
        return std::make_shared<SimulatedServices>(world, options);
    };
    ads.card = []() -> std::optional<SimAdCard> {
        // Looked up on every call, so the answer follows whichever network is active then; no
        // network reads as no card.
        platform::SimulatedAdNetwork* network = platform::SimulatedAdNetwork::Active();
        const platform::SimulatedAdNetwork::Card* card = network ? network->card() : nullptr;
        if (!card) return std::nullopt;
        SimAdCard out;
        out.rewarded = card->rewarded;
        out.closable = network->CardClosable();
        if (auto at = network->CloseButtonPosition()) out.closeButton = *at;
        return out;
    };
    return ads;
}

}  // namespace hexstack::app
