#include "ads/AdsController.h"

#include "engine/Log.h"

void AdsController::ShowAdsInterstitial(const std::string& ads, std::function<void()> onAdsClosed) {
    (void)ads;
    // An interstitial never blocks its caller.
    if (onAdsClosed) onAdsClosed();
}

void AdsController::ShowAdsRewarded(const std::string& adsID, std::function<void()> onAdsClosed) {
    (void)onAdsClosed;
    ++noVideoCount;
    engine::Log::Info("no rewarded video available for '" + adsID + "'");
}

void AdsController::ShowOpenAds(std::function<void()>, std::function<void()>) {}

void AdsController::ShowAdsBreak(std::function<void()> OnAdsClosed) {
    if (OnAdsClosed) OnAdsClosed();
}

void AdsController::ShowBannerAds() {}
void AdsController::HideBannerAds() {}
void AdsController::ShowIABBanner() {}
void AdsController::HideIABBanner() {}
bool AdsController::IsAllowToShowInterAds(const std::string&) const { return false; }
bool AdsController::IsAllowToShowRewardedAds(const std::string&) const { return false; }
bool AdsController::IsAllowToShowBanner() const { return false; }
bool AdsController::IsAllowToShowAdsBreak() const { return false; }
