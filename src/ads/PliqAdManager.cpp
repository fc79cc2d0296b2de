#include "ads/PliqAdManager.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

void PliqAdManager::OnStart() {
    adOutHouseController.clear();
    const engine::Component* inHouse = adInhouseController.get();
    for (engine::Component* c : object().GetAllInChildren<engine::Component>(true)) {
        if (c == inHouse) continue;
        if (auto* ads = dynamic_cast<IAdsInterface*>(c))
            adOutHouseController.push_back({engine::Ref(c), ads});
    }
}

IAdsInterface* PliqAdManager::InHouse() const {
    return adInhouseController ? dynamic_cast<IAdsInterface*>(adInhouseController.get()) : nullptr;
}

IAdsInterface* PliqAdManager::FirstReady(bool video) const {
    for (const Source& s : adOutHouseController)
        if (IAdsInterface* ads = s.Live())
            if (video ? ads->IsVideoRewardAdsReady() : ads->IsInterstitialAdsReady()) return ads;
    return nullptr;
}

bool PliqAdManager::IsInterstitialReady() {
    if (FirstReady(false)) return true;
    IAdsInterface* inHouse = InHouse();
    return inHouse && inHouse->IsInterstitialAdsReady();
}

bool PliqAdManager::IsRewardVideoAdsReady() {
    if (FirstReady(true)) return true;
    IAdsInterface* inHouse = InHouse();
    return inHouse && inHouse->IsVideoRewardAdsReady();
}

// Asking the backend which source comes first arrives with the in-house ads; until then the
// adapters come first and the in-house component is the fallback.
void PliqAdManager::ShowInterstitial(std::function<void()> OnShowCompleted,
                                     std::function<void()> onAdClosed) {
    if (IAdsInterface* ads = FirstReady(false)) {
        ads->ShowInterstitial(std::move(onAdClosed));
        if (OnShowCompleted) OnShowCompleted();
        return;
    }
    IAdsInterface* inHouse = InHouse();
    if (inHouse) {
        engine::Log::Warning("No Ads OutHouse");
        if (inHouse->IsInterstitialAdsReady()) {
            inHouse->ShowInterstitial(std::move(onAdClosed));
            if (OnShowCompleted) OnShowCompleted();
            return;
        }
        engine::Log::Warning("No Ads Inhouse");
        inHouse->LoadInterstitial();
    }
    // Nothing to show: the caller goes on, as with any interstitial that is not there.
    if (onAdClosed) onAdClosed();
}

void PliqAdManager::ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
    if (IAdsInterface* ads = FirstReady(true)) {
        ads->ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed));
        return;
    }
    IAdsInterface* inHouse = InHouse();
    if (!inHouse) return;
    if (inHouse->IsVideoRewardAdsReady())
        inHouse->ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed));
    else
        inHouse->LoadRewardedVideo();
}
