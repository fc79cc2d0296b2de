// The one door to ads. Screens name a placement and pass a continuation; the policy decides from
// the table ("AdsConfig"), the player's class, the level reached, the cooldowns and the no-ads
// resource whether an ad is due, then drives the two adapters, keeps the ad counters and sends the
// ad analytics. An interstitial's continuation always runs at once; a rewarded video's runs only
// when the reward is earned.
//
// A class without an entry in the table gets no ad of any format: an interstitial or an ad break
// runs its continuation at once with no ad, a rewarded request plays the no-video text and never
// pays, and no banner, medium rectangle or app-open ad shows. A missing entry means a broken table,
// and showing nothing is the one reading of it that cannot go wrong; the log names the class once.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "ads/AdConfig.h"
#include "engine/core/Ref.h"
#include "engine/time/DateTime.h"
#include "shell/Singleton.h"

class AdmobController;
class ButtonInteractiveText;
class MaxAdsController;

class AdsController : public PersistentSingleton<AdsController> {
  public:
    engine::Ref<MaxAdsController> maxAdsController;   // interstitials, rewarded videos, plain banner
    engine::Ref<AdmobController> admobAdsController;  // app-open, collapsible and medium-rectangle banners
    AdConfig adConfig;
    // When the last interstitial was let through or the last full-screen ad closed.
    engine::DateTime lastTimeOpenInter = engine::DateTime::MinValue();
    // When the last rewarded video was started.
    engine::DateTime lastTimeOpenReward = engine::DateTime::MinValue();
    engine::Ref<ButtonInteractiveText> _interactiveUI;  // the floating no-video text

    // Reads "AdsConfig" (remote value, else the packaged "Json/AdsConfig") into adConfig.
    void SetAdConfig();

    void ShowAdsInterstitial(const std::string& ads, std::function<void()> onAdsClosed);
    // The continuation runs only when a reward is earned.
    void ShowAdsRewarded(const std::string& adsID, std::function<void()> onAdsClosed);
    // Neither callback runs when no app-open ad can be shown.
    void ShowOpenAds(std::function<void()> OnShowComplete, std::function<void()> onClosed);
    // An interstitial straight through the adapter: no policy check, no counters; only a class
    // without a table entry gets no ad, and the continuation then runs at once.
    void ShowAdsBreak(std::function<void()> OnAdsClosed);
    void ShowBannerAds();
    void HideBannerAds();
    void ShowIABBanner();
    void HideIABBanner();
    bool IsAllowToShowInterAds(const std::string& adsName) const;
    bool IsAllowToShowRewardedAds(const std::string& adsName) const;
    bool IsAllowToShowBanner() const;
    bool IsAllowToShowAdsBreak() const;

    // The current level number (stored index + 1; 0 before the player store exists).
    static int CurrentLevel();
    // The table's entry for the player's class now; null when the table has none.
    const AdsWithTypeUser* CurrentEntry() const;
    bool HoldsNoAds() const;
    // An adapter has a full-screen ad on screen.
    bool IsFullScreenAdShowing() const;

    // How many rewarded requests found no video (the dump shows it).
    int noVideoCount = 0;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    void PlayNoVideoText();
    mutable std::set<std::string> warnedClasses_;
};
