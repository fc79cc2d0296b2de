// The second ad adapter: the app-open ad (shown when the app returns to the foreground and while
// a scene loads), the collapsible bottom banner and the medium-rectangle banner of the end screen.
// App-open loads retry a few times quickly and then wait for the next explicit load; a closed
// app-open ad reports its close 0.2 s later and the next one starts loading.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AdNetwork.h"
#include "engine/time/Routine.h"

class AdmobController : public engine::Component, public engine::AdNetworkListener {
  public:
    static constexpr float s_adsCloseCallbackDelay = 0.2f;
    static constexpr float s_reloadInterval = 0.5f;
    static constexpr int s_reloadMaxAttemp = 5;
    static constexpr float kReloadCheckSeconds = 0.1f;
    static constexpr float kCollapsibleRetrySeconds = 5;

    // Identifiers are configuration ("Json/AdUnitIds"); none is fixed in code.
    std::string AppID;
    std::string OpenAdsID;
    std::string CollapsibleBannerID;
    std::string BannerID;

    void Initialize();
    void ShowAppOpenAd(std::function<void()> OnClosed);
    bool IsAppOpenReady();
    bool IsAdAvailable() { return IsAppOpenReady(); }
    // The collapsible bottom banner.
    void ShowBannerAds();
    void HideBannerAds();
    // The medium rectangle.
    void ShowIABBanner();
    void HideIABBanner();
    void LoadBanner();
    void LoadCollapsibleBanner();
    void LoadAppOpenAd();

    // Runs when the medium rectangle has loaded, if set.
    std::function<void()> _onBannerLoaded;

    bool initialized() const { return initialized_; }
    int appOpenLoadAttempts() const { return _appOpenLoadAttemp; }
    bool appOpenReloadPending() const;
    bool showingAppOpen() const { return showingAppOpen_; }
    bool hasMediumRectangle() const { return _banner; }
    bool mediumRectangleShown() const { return mrecShown_; }
    bool hasCollapsibleBanner() const { return _bannerView; }
    bool collapsibleBannerShown() const { return _bannerView && collapsibleWanted_; }

    void OnStart() override;
    void OnDestroy() override;
    ~AdmobController() override;

    // --- network events ---
    void OnAdLoaded(const engine::AdInfo& info) override;
    void OnAdLoadFailed(engine::AdFormat format, const std::string& adUnitId,
                        const engine::AdError& error) override;
    void OnAdDisplayFailed(const engine::AdInfo& info, const engine::AdError& error) override;
    void OnAdHidden(const engine::AdInfo& info) override;
    void OnAdPaid(const engine::AdInfo& info, const engine::AdValue& value) override;
    void OnAppStateChanged(bool foreground) override;

  private:
    void OnSdkInitialized();
    bool IsMine(engine::AdFormat format, const std::string& adUnitId) const;
    engine::Routine CoAfterAppOpenFailure();
    engine::Routine CoReloadAppOpen(float seconds);
    engine::Routine CoAfterAppOpenClosed();
    engine::Routine CoRetryCollapsible();

    std::shared_ptr<engine::AdNetwork> network_;
    bool initialized_ = false;
    bool watchingAppState_ = false;

    engine::RoutineHandle _appOpenTween;       // pending app-open reload
    engine::RoutineHandle _appOpenCloseTween;  // pending close callback
    engine::RoutineHandle collapsibleRetry_;
    int _appOpenLoadAttemp = 0;
    std::function<void()> _onAppOpenClosed;
    std::optional<engine::AdInfo> appOpenAd;  // the loaded app-open ad
    bool showingAppOpen_ = false;

    bool _banner = false;  // the medium-rectangle view exists
    bool mrecShown_ = false;
    bool _bannerView = false;  // the collapsible view exists
    bool collapsibleWanted_ = false;
};
