// The mediation adapter: interstitials, rewarded videos and the plain bottom banner. It keeps the
// full-screen ads loaded on its own (a failed load retries after 2, 4, 8 ... up to 64 s, one
// counter shared by both formats, and every 60 s an idle interstitial slot is filled), and turns
// every paid impression into revenue records. The ad policy is its only caller.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/IAdsInterface.h"
#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"
#include "engine/time/Routine.h"

class MaxAdsController : public engine::Component, public IAdsInterface, public engine::AdNetworkListener {
  public:
    static constexpr float kKeepLoadedSeconds = 60;
    static constexpr int kMaxRetryExponent = 6;

    // Identifiers are configuration ("Json/AdUnitIds"); none is fixed in code.
    std::string YOUR_MAX_SDK_KEY;
    std::string MAX_Banner_AdUnitId;
    std::string MAX_Interstitial_AdUnitId;
    std::string MAX_Native_AdUnitId;  // not used
    std::string MAX_Rewarded_AdUnitId;

    int retryAttempt = 0;                      // shared by interstitial and rewarded loading
    std::function<void()> onUserEarnedReward;  // not used
    std::function<void()> onAdClosed;          // the pending reward continuation
    bool isLoadingInterstitial = false;

    // Seconds before the next try after `attempt` failures in a row: 2^min(6, attempt).
    static float RetryDelay(int attempt);

    void Initialize();
    // Shows an interstitial when one is ready; runs `onAdClose` at once either way.
    void ShowInterstitial(std::function<void()> onAdClose) override;
    // Only when a video is ready: keeps `onAdClosed` as the reward continuation and shows it.
    void ShowVideoAds(std::function<void()> onAdClosed);
    bool IsInterstitialAdsReady() override;
    bool IsVideoRewardAdsReady() override;
    void LoadInterstitial() override;
    void LoadRewardedVideo() override;
    void ShowBanner();
    void HideBanner();
    void LoadBanner();
    void ShowDebugMediation();

    // Formats this adapter does not serve: each logs an error and does nothing.
    bool IsAppOpenAdReady();
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void ShowMRec();
    void HideMRec();

    // Through the generic manager: shows the video, `onUserEarnedReward` on the reward,
    // `onAdClosedAfter` when it closes.
    void ShowVideoAds(std::function<void()> onUserEarnedReward,
                      std::function<void()> onAdClosedAfter) override;

    bool initialized() const { return initialized_; }
    bool bannerShown() const { return bannerWanted_; }
    // The full-screen ad this adapter has on screen, if any.
    std::optional<engine::AdFormat> showing() const { return showing_; }

    void OnStart() override;
    void OnDestroy() override;
    ~MaxAdsController() override;

    // --- network events ---
    void OnAdLoaded(const engine::AdInfo& info) override;
    void OnAdLoadFailed(engine::AdFormat format, const std::string& adUnitId,
                        const engine::AdError& error) override;
    void OnAdDisplayed(const engine::AdInfo& info) override;
    void OnAdDisplayFailed(const engine::AdInfo& info, const engine::AdError& error) override;
    void OnAdClicked(const engine::AdInfo& info) override;
    void OnAdHidden(const engine::AdInfo& info) override;
    void OnAdRewarded(const engine::AdInfo& info) override;
    void OnAdPaid(const engine::AdInfo& info, const engine::AdValue& value) override;

  private:
    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    // Which of this adapter's units an event is about; nullopt for other adapters' events.
    std::optional<engine::AdFormat> Mine(engine::AdFormat format, const std::string& adUnitId) const;
    void ScheduleRetry(engine::AdFormat format);
    void FullScreenClosed();
    engine::Routine CoRetry(engine::AdFormat format, float seconds);
    engine::Routine CoKeepLoaded();

    std::shared_ptr<engine::AdNetwork> network_;
    bool initialized_ = false;
    bool bannerCreated_ = false;
    bool bannerWanted_ = false;
    std::optional<engine::AdFormat> showing_;
    std::function<void()> onVideoClosed_;  // the generic manager's close continuation
};
