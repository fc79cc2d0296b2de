// The one door to ads. Screens name a placement and pass a continuation; the policy decides
// whether an ad is due. No ad network is wired in yet, so nothing is ever shown: an interstitial's
// continuation runs at once, a rewarded video reports that no video is available and never pays,
// and there is no app-open ad or banner.
#pragma once

#include <functional>
#include <string>

#include "shell/Singleton.h"

class AdsController : public PersistentSingleton<AdsController> {
public:
    void ShowAdsInterstitial(const std::string& ads, std::function<void()> onAdsClosed);
    // The continuation runs only when a reward is earned.
    void ShowAdsRewarded(const std::string& adsID, std::function<void()> onAdsClosed);
    // Neither callback runs when no app-open ad can be shown.
    void ShowOpenAds(std::function<void()> OnShowComplete, std::function<void()> onClosed);
    void ShowAdsBreak(std::function<void()> OnAdsClosed);
    void ShowBannerAds();
    void HideBannerAds();
    void ShowIABBanner();
    void HideIABBanner();
    bool IsAllowToShowInterAds(const std::string& adsName) const;
    bool IsAllowToShowRewardedAds(const std::string& adsName) const;
    bool IsAllowToShowBanner() const;
    bool IsAllowToShowAdsBreak() const;

    // How many rewarded requests found no video (the dump shows it).
    int noVideoCount = 0;
};
