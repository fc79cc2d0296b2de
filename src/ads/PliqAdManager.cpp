/*
 * Picks the source for each interstitial or rewarded video among the ad components below this
 * object and an optional in-house one. Without an in-house component the first ready network is
 * used directly; with one, the backend names the preferred side and the other serves as fallback.
 * An in-house source found empty is asked to load, so it may be ready next time. The outcome
 * differs by format: an interstitial request with nothing to show still runs onAdClosed, a video
 * request runs neither callback.
 */
#include "ads/PliqAdManager.h"

#include "backend/ads/PliqAds.h"
#include "engine/input/Input.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

void PliqAdManager::OnStart() {
    // Cleared first, so a repeated start does not list a source twice.
    adOutHouseController.clear();
    const engine::Component* inHouse = adInhouseController.get();
    for (engine::Component* c : object().GetAllInChildren<engine::Component>(true)) {
        // The in-house component is kept out of the list; otherwise it would also be picked as a
        // network and the backend's choice would mean nothing.
        if (c == inHouse) continue;
        if (auto* ads = dynamic_cast<IAdsInterface*>(c))
            adOutHouseController.push_back({engine::Ref(c), ads});
    }
}

// Null both when no component is set and when the one set does not implement IAdsInterface;
// callers treat the two alike.
IAdsInterface* PliqAdManager::InHouse() const {
    return adInhouseController ? dynamic_cast<IAdsInterface*>(adInhouseController.get()) : nullptr;
}

// The first ready source in the order they were collected wins, so that order is the priority
// among networks.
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

// With an in-house component the backend says, per format, which source comes first (an answer
// that never comes is impossible: PliqAds::GetAdSource always answers once, and without a backend
// client the network's side is taken at once).
void PliqAdManager::AskSource(bool video, std::function<void(backend::AdSourceType)> then) {
    // A square screen counts as landscape. At 1080 x 1920 a video request asks for
    // VideoAdPortrait, at 1920 x 1080 for VideoAdLandscape.
    bool landscape = engine::Screen::width() >= engine::Screen::height();
    backend::PliqAdsType type =
        video ? (landscape ? backend::PliqAdsType::VideoAdLandscape : backend::PliqAdsType::VideoAdPortrait)
              : (landscape ? backend::PliqAdsType::AdFullLandscape : backend::PliqAdsType::AdFullPortrait);
    if (!backend::PliqService::GetInstance()) {
        then(backend::AdSourceType::OutHouse);
        return;
    }
    // The show methods pass continuations that capture a bare this, so testing the Ref here is
    // what keeps a late answer from reaching a destroyed manager.
    engine::Ref<PliqAdManager> self(this);
    backend::PliqAds::GetAdSource(static_cast<int>(type), [self, then](backend::AdSourceType source) {
        if (self) then(source);
    });
}

void PliqAdManager::ShowInterstitial(std::function<void()> OnShowCompleted,
                                     std::function<void()> onAdClosed) {
    // OnShowCompleted follows the show call, so with a source that runs its close callback at
    // once, as the interface asks, onAdClosed comes first. It does not run when nothing is shown.
    auto showFrom = [OnShowCompleted](IAdsInterface* ads, std::function<void()> closed) {
        ads->ShowInterstitial(std::move(closed));
        if (OnShowCompleted) OnShowCompleted();
    };
    if (!InHouse()) {
        if (IAdsInterface* ads = FirstReady(false))
            showFrom(ads, std::move(onAdClosed));
        else if (onAdClosed)
            onAdClosed();  // nothing to show: the caller goes on
        return;
    }
    AskSource(false, [this, showFrom, onAdClosed](backend::AdSourceType source) {
        // Looked up again, because the answer may come later and the component may have gone in
        // the meantime.
        IAdsInterface* inHouse = InHouse();
        if (source == backend::AdSourceType::InHouse && inHouse) {
            if (inHouse->IsInterstitialAdsReady()) return showFrom(inHouse, onAdClosed);
            inHouse->LoadInterstitial();
            if (IAdsInterface* ads = FirstReady(false)) return showFrom(ads, onAdClosed);
        } else {
            if (IAdsInterface* ads = FirstReady(false)) return showFrom(ads, onAdClosed);
            engine::Log::Warning("No Ads OutHouse");
            if (inHouse && inHouse->IsInterstitialAdsReady()) return showFrom(inHouse, onAdClosed);
            engine::Log::Warning("No Ads Inhouse");
            if (inHouse) inHouse->LoadInterstitial();
        }
        // Reached only when no source took the request; the returns above have handed onAdClosed
        // to the source, so it is not run here a second time.
        if (onAdClosed) onAdClosed();
    });
}

// When nothing can be shown the call ends silently, so a caller that must react should ask
// IsRewardVideoAdsReady first.
void PliqAdManager::ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) {
    if (!InHouse()) {
        if (IAdsInterface* ads = FirstReady(true))
            ads->ShowVideoAds(std::move(onUserEarnedReward), std::move(onAdClosed));
        return;
    }
    AskSource(true, [this, onUserEarnedReward, onAdClosed](backend::AdSourceType source) {
        IAdsInterface* inHouse = InHouse();
        if (source == backend::AdSourceType::InHouse && inHouse) {
            if (inHouse->IsVideoRewardAdsReady())
                return inHouse->ShowVideoAds(onUserEarnedReward, onAdClosed);
            inHouse->LoadRewardedVideo();
            if (IAdsInterface* ads = FirstReady(true)) ads->ShowVideoAds(onUserEarnedReward, onAdClosed);
            return;
        }
        if (IAdsInterface* ads = FirstReady(true)) return ads->ShowVideoAds(onUserEarnedReward, onAdClosed);
        if (!inHouse) return;
        if (inHouse->IsVideoRewardAdsReady())
            inHouse->ShowVideoAds(onUserEarnedReward, onAdClosed);
        else
            inHouse->LoadRewardedVideo();
    });
}
