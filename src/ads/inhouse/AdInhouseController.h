// The in-house ads: after every login it fetches the ads settings, empties the creatives' folder once
// it holds `fileLimitCount` files, takes back the creatives it held (the preference
// "pliq_ads_inhouse" and the files in `adsFolder`), and loads an icon, an interstitial and a video of
// the screen's orientation for each it lacks. It shows ads through its views (PliqAdsIcon,
// PliqInterstitialAds, PliqVideoAds), reports shows and clicks to the backend and loads a fresh ad of
// a format after every show of it. The generic ad manager (PliqAdManager) can use it as its
// in-house source; the game's ad policy does not call it.
//
// Downloads stay inside `adsFolder` under names the game derives (AdsItem::LocalFileName), are
// capped at 20 MiB, and are kept only when they decode as the picture or the video their format
// needs; a tap opens the install link only when it is an http(s) URL.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "ads/IAdsInterface.h"
#include "ads/inhouse/AdsViewKit.h"
#include "backend/ads/AdsConfig.h"
#include "backend/ads/Campaign.h"
#include "backend/ads/PliqAdsStore.h"
#include "backend/core/Notification.h"
#include "engine/time/Routine.h"
#include "shell/Singleton.h"

class AdInhouseController : public PersistentSingleton<AdInhouseController>, public IAdsInterface {
  public:
    using AdsData = backend::PliqAdsData;
    using AdsType = backend::PliqAdsType;
    using OpenHandler = std::function<void(const AdsData&)>;

    static constexpr const char* keyData = "pliq_ads_inhouse";
    static constexpr std::size_t kMaxDownloadBytes = 20u << 20;
    static constexpr long kDownloadTimeoutSeconds = 60;

    // Raised on the main thread; subscribers add and remove themselves.
    static inline backend::Notification<const AdsData&> OnAdClickEvent;
    static inline backend::Notification<const AdsData&> OnAdOpenedEvent;
    static inline backend::Notification<const AdsData&> OnAdCloseEvent;
    static inline backend::Notification<const AdsData&, const std::exception&> OnAdOpenFailEvent;
    static inline backend::Notification<const std::exception&> OnAdLoadFailEvent;

    std::string adsFolder;  // the persistent data folder + "/adinhouse"
    backend::PliqAdsStore adsStore;
    // The views' templates, by orientation.
    inhouse_ads::AdsViewTemplate interstitialPortrait{false};
    inhouse_ads::AdsViewTemplate interstitialLandscape{true};
    inhouse_ads::AdsViewTemplate videoPortrait{false};
    inhouse_ads::AdsViewTemplate videoLandscape{true};

    // --- settings and the held ads ---
    void GetConfig();
    // What GetConfig does with the settings (public for tools and tests).
    void ApplyConfig(const backend::AdsConfig& config);
    void LoadPliqAdsData();
    void SavePliqAdsData();

    // --- loading ---
    // Empties the format's slot and asks the backend for a campaign of it; its creatives are
    // downloaded unless already on disk.
    void LoadAds(AdsType type);
    void LoadIconAd() { LoadAds(AdsType::Icon); }
    void LoadBannerAd() { LoadAds(AdsType::Banner); }
    void LoadInterstitial() override {
        LoadAds(IsLandScape() ? AdsType::AdFullLandscape : AdsType::AdFullPortrait);
    }
    void LoadRewardedVideo() override {
        LoadAds(IsLandScape() ? AdsType::VideoAdLandscape : AdsType::VideoAdPortrait);
    }
    std::optional<AdsData> GetAdsData(AdsType type) const { return adsStore.GetAdsData(type); }
    // Downloads in flight.
    int Downloading() const { return static_cast<int>(downloading_.size()); }

    // --- readiness (the network must be reachable) ---
    bool IsBannerAdsReady() const;
    bool IsInterstitialAdsReady() override;
    bool IsVideoRewardAdsReady() override;
    static bool IsLandScape() { return backend::PliqAdsStore::IsLandScape(); }
    static bool IsNetworkEnabled();

    // --- showing ---
    // Opens the held ad of that format (raising OnAdLoadFailEvent when there is none), then loads a
    // fresh one of it. True when an ad opened.
    bool ShowAd(AdsType type, const OpenHandler& onOpenAd);
    // Runs `onOpenAd` and OnAdOpenedEvent, then reports the show; a failure to open raises
    // OnAdOpenFailEvent and reports nothing. True when it opened.
    bool ShowAd(const AdsData& adsData, const OpenHandler& onOpenAd);
    bool OnShowIconAd(const OpenHandler& onOpenAd) { return ShowAd(AdsType::Icon, onOpenAd); }
    bool OnShowBannderAd(const OpenHandler& onOpenAd) { return ShowAd(AdsType::Banner, onOpenAd); }
    bool OnShowSquareAd(const OpenHandler& onOpenAd) { return ShowAd(AdsType::Square, onOpenAd); }
    bool OnShowInterstitialAd(const OpenHandler& onOpenAd) {
        return ShowAd(IsLandScape() ? AdsType::AdFullLandscape : AdsType::AdFullPortrait, onOpenAd);
    }
    bool OnShowVideoAd(const OpenHandler& onOpenAd) {
        return ShowAd(IsLandScape() ? AdsType::VideoAdLandscape : AdsType::VideoAdPortrait, onOpenAd);
    }
    // The full-screen ad of the orientation in its view; `onAdClosed` runs when the view closes, or
    // at once when no ad could open (an interstitial never holds its caller up).
    void ShowInterstitial(std::function<void()> onAdClosed) override;
    // The video of the orientation in its view: `onUserEarnedReward` runs when its countdown ends,
    // `onAdClosed` when it closes. Nothing runs when no video could open.
    void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) override;

    // A tap on an ad (the view has reported the click): OnAdClickEvent, then the install link in the
    // URL opener when it is an http(s) URL.
    void OnClickAd(const AdsData& adsData);
    void OnCLoseAd(const AdsData& adsData);
    // A tap as every view handles it: the click report, then OnClickAd.
    void ReportClick(const AdsData& adsData);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    void CleanFolder(int fileLimitCount);
    void Take(const backend::Campaign& campaign, const backend::AdsItem& item);
    engine::Routine CoDownload(backend::Campaign campaign, backend::AdsItem item);

    std::uint64_t loginSubscription_ = 0;
    std::set<std::string> downloading_;  // local file names
};
