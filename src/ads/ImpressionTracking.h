// Revenue reporting: every paid impression becomes an "ad_impression" record in the analytics
// suite, an ad-revenue record at the attribution service and an impression record for the
// backend. The getters are read when the record is sent; a null getter sends "".
#pragma once

#include <functional>
#include <string>

#include "engine/platform/AdNetwork.h"

using TrackingGetter = std::function<std::string()>;

class FirebaseImpressionTracking {
  public:
    static void LogImpression(const std::string& adPlatform, const std::string& adSource,
                              const std::string& adUnitName, const std::string& adFormat, double value,
                              const std::string& currency);
};

// Impressions paid through the mediation adapter; revenue is in US dollars.
class MAXImpressionTracking {
  public:
    static void LogImpression(const engine::AdInfo& adInfo, const TrackingGetter& getTargetLevel,
                              const TrackingGetter& getGroup, const TrackingGetter& getSubGroup,
                              const TrackingGetter& getUserType);
};

enum class AdmobAdKind { AppOpen, Banner, Interstitial, Rewarded, RewardedInterstitial };

// Impressions paid through the second adapter; the value comes in micros of its own currency.
class AdmobMediationTracking {
  public:
    static const char* FormatName(AdmobAdKind kind);
    // micros / 1,000,000, in single precision as the network's value is reported.
    static float Revenue(const engine::AdValue& adValue);

    static void LogImpression(AdmobAdKind kind, const std::string& adSourceName,
                              const engine::AdValue& adValue, const std::string& adUnitName,
                              const TrackingGetter& getTargetLevel, const TrackingGetter& getGroup,
                              const TrackingGetter& getSubGroup, const TrackingGetter& getUserType);
    static void LogImpressionCollapsibleBanner(const std::string& adSourceName,
                                               const engine::AdValue& adValue, const std::string& adUnitName,
                                               const TrackingGetter& getTargetLevel,
                                               const TrackingGetter& getGroup,
                                               const TrackingGetter& getSubGroup,
                                               const TrackingGetter& getUserType);

    // The three records for one paid impression of `formatName`.
    static void Report(const std::string& formatName, const std::string& adSourceName,
                       const engine::AdValue& adValue, const std::string& adUnitName,
                       const TrackingGetter& getTargetLevel, const TrackingGetter& getGroup,
                       const TrackingGetter& getSubGroup, const TrackingGetter& getUserType);
};

class AdmobNativeAdTracking {
  public:
    static void LogImpression(const std::string& adSourceName, const engine::AdValue& adValue,
                              const std::string& adUnitName, const TrackingGetter& getTargetLevel,
                              const TrackingGetter& getGroup, const TrackingGetter& getSubGroup,
                              const TrackingGetter& getUserType);
};
