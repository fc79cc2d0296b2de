// An ad source as the generic ad manager sees it: interstitials and rewarded videos that can be
// loaded, asked whether they are ready, and shown.
#pragma once

#include <functional>

class IAdsInterface {
  public:
    virtual ~IAdsInterface() = default;
    virtual bool IsVideoRewardAdsReady() = 0;
    virtual bool IsInterstitialAdsReady() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadInterstitial() = 0;
    // `onUserEarnedReward` runs when the reward is earned, `onAdClosed` when the video closes.
    virtual void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) = 0;
    // `onAdClosed` runs at once, shown or not: an interstitial never holds its caller up.
    virtual void ShowInterstitial(std::function<void()> onAdClosed) = 0;
};
