// A generic manager that picks an ad source among any number of adapters and the in-house ads
// component; with the in-house one, the backend says per format which source comes first. The game's own flow
// goes through AdsController instead; this is the backend SDK's ad glue for code that wants "any source that
// has an ad".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/IAdsInterface.h"
#include "backend/ads/PliqAdsType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "shell/Singleton.h"

class PliqAdManager : public engine::Component {
  public:
    struct Source {
        engine::Ref<engine::Component> component;
        IAdsInterface* ads = nullptr;
        IAdsInterface* Live() const { return component ? ads : nullptr; }
    };

    // The in-house ads component (AdInhouseController), optional.
    engine::Ref<engine::Component> adInhouseController;
    std::vector<Source> adOutHouseController;

    bool IsInterstitialReady();
    bool IsRewardVideoAdsReady();
    bool CanShowAds(const std::string& adsName) {
        (void)adsName;
        return true;
    }
    // `onAdClosed` always runs: at once when no source has an interstitial (after the backend's
    // source answer when there is an in-house component).
    void ShowInterstitial(std::function<void()> OnShowCompleted, std::function<void()> onAdClosed);
    void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed);

    void OnStart() override;

  private:
    IAdsInterface* InHouse() const;
    IAdsInterface* FirstReady(bool video) const;
    void AskSource(bool video, std::function<void(backend::AdSourceType)> then);
};

// The manager as a scene-independent service: the first instance is kept across scene loads and
// later ones destroy themselves.
class CustomAdsController : public PersistentSingleton<CustomAdsController, PliqAdManager> {};
