/*
 * Decides whether an ad may show and passes the request to one of two adapters. Each request looks
 * up the table entry for the player's class through CurrentEntry and compares it with the level,
 * the cooldown clocks and the no-ads resource, though not every format checks all of these.
 * Interstitials and rewarded videos also update counters, analytics and their own clock.
 * SetAdConfig must have filled adConfig first, which OnCreate does. Banners are split between the
 * adapters by level, and an app-open ad hides them until it closes.
 */
#include "ads/AdsController.h"

#include "ads/AdmobController.h"
#include "ads/AdsDump.h"
#include "ads/ButtonInteractiveText.h"
#include "ads/MaxAdsController.h"
#include "ads/UserTypeDefinition.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/time/Clock.h"
#include "progress/store/DataControl.h"
#include "progress/store/PrefInfo.h"
#include "shell/Constants.h"
#include "shell/Helper.h"
#include "tracking/BackendAnalyticsLink.h"
#include "tracking/FirebaseServiceController.h"
#include "tracking/TrackingController.h"

namespace {

// With the initial MinValue this gives a huge number, so the first request of a run passes any
// ordinary cooldown.
double SecondsSince(engine::DateTime then) {
    return (engine::Clock::LocalNow() - then).TotalSeconds();
}

}  // namespace

void AdsController::OnCreate() {
    PersistentSingleton<AdsController>::OnCreate();
    // A duplicate singleton stops here, so it neither counts another session nor registers the
    // dump section.
    if (IsDuplicate()) return;
    PrefInfo::CountUserSession();
    SetAdConfig();
    RegisterAdsDumpSection();
}

void AdsController::OnDestroy() {
    PersistentSingleton<AdsController>::OnDestroy();
}

void AdsController::SetAdConfig() {
    bool remote = false;
    std::string text = FirebaseServiceController::GetConfig("AdsConfig", remote, "Json/");
    std::string error;
    auto parsed = AdConfig::Parse(text, &error);
    // Only a remote text gets a second try, since otherwise the packaged table is what has just
    // failed. The second parse reuses error, so the final message describes the packaged text.
    if (!parsed && remote) {
        // A damaged remote table must not switch the policy off: the packaged one stands in.
        engine::Log::Warning("ads: the remote AdsConfig cannot be read (" + error +
                             "); using the packaged table");
        parsed = AdConfig::Parse(engine::Resources::LoadText("Json/AdsConfig").value_or(""), &error);
    }
    if (!parsed) {
        engine::Log::Error("ads: the ad policy table cannot be read (" + error + "); no ads show");
        adConfig = AdConfig{};
        return;
    }
    adConfig = std::move(*parsed);
}

int AdsController::CurrentLevel() {
    return Helper::GetCurrentLevel();
}

const AdsWithTypeUser* AdsController::CurrentEntry() const {
    // The class is asked for on every call, so a change of class takes effect at the next check.
    std::string userType = UserTypeDefinition::GetUserType();
    const AdsWithTypeUser* entry = adConfig.GetConfig(userType);
    // insert reports true only for a class not yet in the set, which limits the warning to one per
    // class. The set is mutable because this method is const.
    if (!entry && warnedClasses_.insert(userType).second)
        engine::Log::Warning("ads: AdsConfig has no entry for class " + userType + "; no ads show for it");
    return entry;
}

bool AdsController::HoldsNoAds() const {
    DataControl* store = DataControl::Instance();
    // Without a player store this answers false, so a missing store does not block ads by itself.
    return store && store->GetResource(Constants::Item::REMOVE_ADS) >= 1;
}

bool AdsController::IsFullScreenAdShowing() const {
    return (maxAdsController && maxAdsController->showing()) ||
           (admobAdsController && admobAdsController->showingAppOpen());
}

// --- interstitials ---

bool AdsController::IsAllowToShowInterAds(const std::string& adsName) const {
    (void)adsName;
    const AdsWithTypeUser* entry = CurrentEntry();
    if (!entry) return false;
    // A value of -1 switches the format off, and it has to be caught here: as a plain threshold,
    // -1 would let every level through.
    if (entry->levelShowInterstitial == -1) return false;
    if (entry->interstitialConfig.Cooldown == -1) return false;
    if (HoldsNoAds()) return false;
    if (CurrentLevel() < entry->levelShowInterstitial) return false;
    // The comparison is strict: with a Cooldown of 30, an ad is refused at exactly 30 seconds and
    // allowed at 30.5.
    return SecondsSince(lastTimeOpenInter) > entry->interstitialConfig.Cooldown;
}

void AdsController::ShowAdsInterstitial(const std::string& ads, std::function<void()> onAdsClosed) {
    // Counts every request for the placement, including those the policy then refuses.
    PrefInfo::CountAds(ads);
    if (!IsAllowToShowInterAds(ads)) {
        if (onAdsClosed) onAdsClosed();
        return;
    }
    // The books are kept before the continuation runs, so a continuation that asks again at once
    // already meets the cooldown. They are kept whenever the policy let the ad through, loaded or not.
    PrefInfo::AdsInterCount();
    int shown = PrefInfo::GetAdsInterCount();
    int level = CurrentLevel();
    // Equality rather than a minimum, so each event goes out at its own count and not at every
    // later ad.
    if (shown == 5) TrackingController::AdjustTrackEvent("show_adfull_5", level);
    if (shown == 10) TrackingController::AdjustTrackEvent("show_adfull_10", level);
    BackendAnalyticsLink::AdsLog(std::to_string(level), AdType::interstitial, ads, "",
                                 UserTypeDefinition::GetUserType(), AdActionType::view, "");
    lastTimeOpenInter = engine::Clock::LocalNow();

    if (maxAdsController)
        maxAdsController->ShowInterstitial(std::move(onAdsClosed));
    else if (onAdsClosed)
        onAdsClosed();
}

// --- rewarded videos ---

bool AdsController::IsAllowToShowRewardedAds(const std::string& adsName) const {
    (void)adsName;
    // Neither the level nor the no-ads resource matters here, so a player who has removed ads can
    // still watch for a reward.
    const AdsWithTypeUser* entry = CurrentEntry();
    if (!entry) return false;
    return SecondsSince(lastTimeOpenReward) > entry->rewardConfig.Cooldown;
}

void AdsController::PlayNoVideoText() {
    // Every refusal in ShowAdsRewarded ends here, so requests made during the cooldown are counted
    // too.
    ++noVideoCount;
    engine::Log::Info("ads: no rewarded video available");
    if (_interactiveUI) _interactiveUI->Play();
}

void AdsController::ShowAdsRewarded(const std::string& adsID, std::function<void()> onAdsClosed) {
    if (!IsAllowToShowRewardedAds(adsID) || !maxAdsController || !maxAdsController->IsVideoRewardAdsReady()) {
        PlayNoVideoText();
        return;
    }
    // Both values are captured by value because the reward can come after this call has returned
    // and its arguments are gone. The viewed event is sent only from here, when the reward is
    // paid.
    auto reward = [onAdsClosed = std::move(onAdsClosed), adsID] {
        if (onAdsClosed) onAdsClosed();
        TrackingController::LogEvent("track_ads_viewed", "source", adsID);
    };
    TrackingController::LogEvent("track_ads_showed", "source", adsID);
    PrefInfo::CountAdsReward();
    maxAdsController->ShowVideoAds(std::move(reward));
    BackendAnalyticsLink::AdsLog(std::to_string(CurrentLevel()), AdType::videoReward, adsID, "",
                                 UserTypeDefinition::GetUserType(), AdActionType::view, "");
    // The cooldown runs from the start of the video, whether or not the reward is earned.
    lastTimeOpenReward = engine::Clock::LocalNow();
}

// --- banners ---

bool AdsController::IsAllowToShowBanner() const {
    if (HoldsNoAds()) return false;
    const AdsWithTypeUser* entry = CurrentEntry();
    if (!entry || entry->levelShowBanner == -1) return false;
    return CurrentLevel() >= entry->levelShowBanner;
}

void AdsController::ShowBannerAds() {
    if (!IsAllowToShowBanner()) return;
    const AdsWithTypeUser* entry = CurrentEntry();
    // IsAllowToShowBanner has already ruled out a null entry. With levelShowBanner 2 and
    // levelShowCollapsingBanner 5, level 1 gets no banner, levels 2 to 4 the plain one, and level
    // 5 onward the collapsible one.
    if (entry->levelShowCollapsingBanner == -1 || CurrentLevel() < entry->levelShowCollapsingBanner) {
        if (maxAdsController) maxAdsController->ShowBanner();
    } else if (admobAdsController) {
        admobAdsController->ShowBannerAds();
    }
}

void AdsController::HideBannerAds() {
    // Nothing records which adapter showed the banner, so both are told to hide.
    if (admobAdsController) admobAdsController->HideBannerAds();
    if (maxAdsController) maxAdsController->HideBanner();
}

void AdsController::ShowIABBanner() {
    if (!IsAllowToShowBanner()) return;
    const AdsWithTypeUser* entry = CurrentEntry();
    // Here -1 does not block: the rectangle then follows levelShowBanner alone. With a value of 5,
    // level 4 gets none and level 5 does.
    if (entry->levelShowCollapsingBanner != -1 && CurrentLevel() < entry->levelShowCollapsingBanner) return;
    if (admobAdsController) admobAdsController->ShowIABBanner();
}

void AdsController::HideIABBanner() {
    if (admobAdsController) admobAdsController->HideIABBanner();
}

// --- the app-open ad ---

void AdsController::ShowOpenAds(std::function<void()> OnShowComplete, std::function<void()> onClosed) {
    if (HoldsNoAds() || !PrefInfo::IsAdOn()) return;
    if (!CurrentEntry()) return;
    // Coming back from the background in the middle of another full-screen ad must not stack a
    // second one on it.
    if (IsFullScreenAdShowing()) return;
    if (!admobAdsController || !admobAdsController->IsAppOpenReady()) return;
    if (OnShowComplete) OnShowComplete();
    // The medium rectangle is left as it is; only the bottom banners are hidden.
    HideBannerAds();
    engine::Ref<AdsController> self(this);
    admobAdsController->ShowAppOpenAd([self, onClosed = std::move(onClosed)] {
        if (onClosed) onClosed();
        // Asks the policy again instead of restoring the old banner, so a level or no-ads change
        // made meanwhile counts.
        if (self) self->ShowBannerAds();
    });
}

// --- the ad break ---

bool AdsController::IsAllowToShowAdsBreak() const {
    // ShowAdsBreak does not ask this itself; a caller that wants the level rule must check it
    // first. No cooldown applies.
    if (HoldsNoAds()) return false;
    const AdsWithTypeUser* entry = CurrentEntry();
    if (!entry || entry->levelShowAdsBreak == -1) return false;
    return CurrentLevel() >= entry->levelShowAdsBreak;
}

void AdsController::ShowAdsBreak(std::function<void()> OnAdsClosed) {
    if (maxAdsController && CurrentEntry())
        maxAdsController->ShowInterstitial(std::move(OnAdsClosed));
    else if (OnAdsClosed)
        OnAdsClosed();
}
