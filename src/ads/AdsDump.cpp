/*
 * Builds one JSON snapshot of the ad system for the state dump. Section reads the policy first,
 * then the clocks and counters, and last asks each adapter what it has loaded and on screen. Both
 * adapters add to the same two lists, which are therefore written to the result only at the end.
 * Missing objects become null or leave their key out, so a dump works at any stage of start-up.
 */
#include "ads/AdsDump.h"

#include <nlohmann/json.hpp>

#include "ads/AdmobController.h"
#include "ads/AdsController.h"
#include "ads/ButtonInteractiveText.h"
#include "ads/MaxAdsController.h"
#include "ads/UserTypeDefinition.h"
#include "engine/io/Inspector.h"
#include "engine/time/Clock.h"
#include "progress/store/PrefInfo.h"

namespace {

using nlohmann::json;

// A clock that never ran reads as null rather than as year one.
json Clock(engine::DateTime when) {
    if (when == engine::DateTime::MinValue()) return nullptr;
    return when.ToText();
}

// Follows the same null rule as Clock; otherwise an unused clock would report the billions of
// seconds since year one.
json SecondsSince(engine::DateTime when) {
    if (when == engine::DateTime::MinValue()) return nullptr;
    return (engine::Clock::LocalNow() - when).TotalSeconds();
}

json Entry(const AdsWithTypeUser* e) {
    if (!e) return nullptr;
    // A braced list of pairs that each begin with a string becomes a JSON object, not an array.
    return {{"userType", e->userType},
            {"levelShowBanner", e->levelShowBanner},
            {"levelShowInterstitial", e->levelShowInterstitial},
            {"levelShowCollapsingBanner", e->levelShowCollapsingBanner},
            {"levelShowAdsBreak", e->levelShowAdsBreak},
            {"interstitialCooldown", e->interstitialConfig.Cooldown},
            {"rewardCooldown", e->rewardConfig.Cooldown}};
}

json Section(engine::World&) {
    AdsController* ads = AdsController::Instance();
    if (!ads) return nullptr;
    // Not a pure read: for a class without an entry, the first lookup logs a warning and remembers
    // the class.
    const AdsWithTypeUser* entry = ads->CurrentEntry();

    json out;
    out["userType"] = UserTypeDefinition::GetUserType();
    out["level"] = AdsController::CurrentLevel();
    out["entry"] = Entry(entry);
    out["classes"] = ads->adConfig.config.size();
    out["noAds"] = ads->HoldsNoAds();
    // The placement name can be empty because both checks ignore it.
    out["allowed"] = {{"interstitial", ads->IsAllowToShowInterAds("")},
                      {"rewarded", ads->IsAllowToShowRewardedAds("")},
                      {"banner", ads->IsAllowToShowBanner()},
                      {"adsBreak", ads->IsAllowToShowAdsBreak()}};

    json cooldown;
    cooldown["lastTimeOpenInter"] = Clock(ads->lastTimeOpenInter);
    cooldown["secondsSinceInter"] = SecondsSince(ads->lastTimeOpenInter);
    cooldown["lastTimeOpenReward"] = Clock(ads->lastTimeOpenReward);
    cooldown["secondsSinceReward"] = SecondsSince(ads->lastTimeOpenReward);
    out["cooldown"] = cooldown;

    out["counters"] = {{"AdsInterCount", PrefInfo::GetAdsInterCount()},
                       {"AdsRewardCount", PrefInfo::GetAdsRewardCount()},
                       {"UserSession", PrefInfo::GetUserSession()},
                       {"noVideo", ads->noVideoCount}};

    // Made arrays explicitly, because a default json value is null and an empty list would then be
    // dumped as null instead of [].
    json loaded = json::array();
    json onScreen = json::array();
    if (MaxAdsController* max = ads->maxAdsController.get()) {
        if (max->IsInterstitialAdsReady()) loaded.push_back("interstitial");
        if (max->IsVideoRewardAdsReady()) loaded.push_back("rewarded");
        // showing() yields an optional-like value naming the format, which is read only when it is
        // set.
        if (auto showing = max->showing()) onScreen.push_back(engine::AdFormatName(*showing));
        if (max->bannerShown()) onScreen.push_back("banner");
        // This block appears only when the adapter exists, so a reader must allow for a missing
        // "mediation" key; the same goes for "second" below.
        out["mediation"] = {{"initialized", max->initialized()},
                            {"retryAttempt", max->retryAttempt},
                            {"isLoadingInterstitial", max->isLoadingInterstitial}};
    }
    if (AdmobController* second = ads->admobAdsController.get()) {
        if (second->IsAppOpenReady()) loaded.push_back("app_open");
        if (second->showingAppOpen()) onScreen.push_back("app_open");
        if (second->collapsibleBannerShown()) onScreen.push_back("collapsible_banner");
        if (second->mediumRectangleShown()) onScreen.push_back("medium_rectangle");
        out["second"] = {{"initialized", second->initialized()},
                         {"appOpenLoadAttempts", second->appOpenLoadAttempts()},
                         {"appOpenReloadPending", second->appOpenReloadPending()}};
    }
    out["loaded"] = loaded;
    out["onScreen"] = onScreen;
    // An absent notice gives an empty string rather than null, which keeps the field's type the
    // same.
    out["noVideoText"] = ads->_interactiveUI ? ads->_interactiveUI->showText : std::string();
    return out;
}

}  // namespace

void RegisterAdsDumpSection() {
    // Hands over the function itself, so nothing is read at registration and AdsController may
    // still be setting up.
    engine::Inspector::AddSection("ads", Section);
}
