// The ad policy table: one entry per player class, saying from which level each format may show
// and how long interstitials and rewarded videos rest between shows. Read from JSON with these
// member names; a missing number reads as 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct InterstitialConfig {
    int AdsCompleteLevel = 0;  // carried in the table, not consulted
    int AdsButton = 0;         // carried in the table, not consulted
    int AdsRetry = 0;          // carried in the table, not consulted
    int Cooldown = 0;          // seconds between interstitials; -1 switches them off
};

struct RewardConfig {
    int adQuota = 0;   // carried in the table, not consulted
    int Cooldown = 0;  // seconds between rewarded videos
};

struct AdsWithTypeUser {
    std::string userType;  // "t00".."t04", "t10".."t13"
    // First level number (1-based) at which the format may show; -1 switches it off.
    int levelShowBanner = 0;
    int levelShowInterstitial = 0;
    int levelShowCollapsingBanner = 0;
    int levelShowAdsBreak = 0;
    InterstitialConfig interstitialConfig;
    RewardConfig rewardConfig;
};

struct AdConfig {
    std::vector<AdsWithTypeUser> config;

    // The first entry whose userType equals `userType` exactly; null when there is none.
    const AdsWithTypeUser* GetConfig(const std::string& userType) const;

    // Nullopt (and `error` set) when the text is not JSON of this shape or a value has the wrong type.
    static std::optional<AdConfig> Parse(const std::string& text, std::string* error = nullptr);
};
