/*
 * Turns one paid ad impression into an analytics event, an attribution revenue record and a
 * backend log entry. The mediation path fills them straight from the AdInfo and fixes the currency
 * to US dollars. The AdMob and native paths differ only in the format name they hand to one shared
 * Report, which first converts micros to a decimal amount. Nothing is stored between calls, and
 * the getters are called on the spot, so level and user type are those at the moment of reporting.
 */
#include "ads/ImpressionTracking.h"

#include <charconv>
#include <string>

#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Attribution.h"
#include "tracking/BackendAnalyticsLink.h"

namespace {

// Calling an empty std::function throws, so this test is what lets callers pass nullptr for a
// value they do not have.
std::string Read(const TrackingGetter& getter) {
    return getter ? getter() : std::string();
}

// The single-precision revenue as the shortest decimal that reads back as the same float, so
// 0.002f is reported as 0.002 and not as 0.0020000000949949026.
double Widen(float value) {
    // The shortest form of a float takes at most 15 characters, as in -1.17549435e-38, so 32 leave
    // room to spare. to_chars writes no terminating zero, which is why its end pointer goes on to
    // from_chars.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return value;
    // from_chars leaves its target untouched when it fails, so starting from the plain widened
    // value means the result is never uninitialised.
    double out = value;
    std::from_chars(buf, end, out);
    return out;
}

}  // namespace

// Both reporting paths send the event through here, which keeps its name and parameter keys the
// same whichever network paid.
void FirebaseImpressionTracking::LogImpression(const std::string& adPlatform, const std::string& adSource,
                                               const std::string& adUnitName, const std::string& adFormat,
                                               double value, const std::string& currency) {
    engine::AnalyticsSuiteService::Current()->LogEvent("ad_impression", {
                                                                            {"ad_platform", adPlatform},
                                                                            {"ad_source", adSource},
                                                                            {"ad_unit_name", adUnitName},
                                                                            {"ad_format", adFormat},
                                                                            {"value", value},
                                                                            {"currency", currency},
                                                                        });
}

void MAXImpressionTracking::LogImpression(const engine::AdInfo& adInfo, const TrackingGetter& getTargetLevel,
                                          const TrackingGetter& getGroup, const TrackingGetter& getSubGroup,
                                          const TrackingGetter& getUserType) {
    FirebaseImpressionTracking::LogImpression("AppLovin", adInfo.networkName, adInfo.adUnitId,
                                              adInfo.formatLabel, adInfo.revenue, "USD");

    engine::AttributionAdRevenue record;
    record.source = "applovin_max_sdk";
    record.revenue = adInfo.revenue;
    record.currency = "USD";
    record.network = adInfo.networkName;
    record.adUnit = adInfo.adUnitId;
    record.placement = adInfo.placement;
    engine::AttributionService::Current()->TrackAdRevenue(record);

    // The target level getter decides whether the backend gets a record at all; the other getters
    // may be null and then count as "". Mind the order: the backend takes group, user type, sub
    // group, while this method receives group, sub group, user type.
    if (getTargetLevel)
        BackendAnalyticsLink::AdImpressionLog(getTargetLevel(), "AppLovin", adInfo.networkName,
                                              adInfo.formatLabel, adInfo.revenue, Read(getGroup),
                                              Read(getUserType), Read(getSubGroup));
}

const char* AdmobMediationTracking::FormatName(AdmobAdKind kind) {
    switch (kind) {
        case AdmobAdKind::AppOpen:
            return "app_open";
        case AdmobAdKind::Banner:
            return "banner";
        case AdmobAdKind::Interstitial:
            return "interstitial";
        case AdmobAdKind::Rewarded:
            return "rewarded";
        case AdmobAdKind::RewardedInterstitial:
            return "interstitial_reward";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can still warn when a new kind has no case.
    return "banner";
}

// 2,000 micros become 0.002f. A float holds whole numbers exactly only up to 16,777,216, so
// amounts above about 16.78 units may already be rounded by the cast, before the division.
float AdmobMediationTracking::Revenue(const engine::AdValue& adValue) {
    return static_cast<float>(adValue.valueMicros) / 1000000.0f;
}

void AdmobMediationTracking::Report(const std::string& formatName, const std::string& adSourceName,
                                    const engine::AdValue& adValue, const std::string& adUnitName,
                                    const TrackingGetter& getTargetLevel, const TrackingGetter& getGroup,
                                    const TrackingGetter& getSubGroup, const TrackingGetter& getUserType) {
    // Widened once and used for all three records, so they agree to the last digit: 2,000 micros
    // go out as 0.002 everywhere.
    double revenue = Widen(Revenue(adValue));
    FirebaseImpressionTracking::LogImpression("Google AdMob", adSourceName, adUnitName, formatName, revenue,
                                              adValue.currencyCode);

    engine::AttributionAdRevenue record;
    record.source = "admob_sdk";
    record.revenue = revenue;
    record.currency = adValue.currencyCode;
    record.network = adSourceName;
    record.adUnit = formatName;
    engine::AttributionService::Current()->TrackAdRevenue(record);

    // Sent even without a target level getter, with "" as the level, unlike the mediation path.
    // The arguments are strings on both sides of the amount, so swapping two of them would still
    // compile.
    BackendAnalyticsLink::AdImpressionLog(Read(getTargetLevel), "Google AdMob", adSourceName, formatName,
                                          revenue, Read(getGroup), Read(getUserType), Read(getSubGroup));
}

void AdmobMediationTracking::LogImpression(AdmobAdKind kind, const std::string& adSourceName,
                                           const engine::AdValue& adValue, const std::string& adUnitName,
                                           const TrackingGetter& getTargetLevel,
                                           const TrackingGetter& getGroup, const TrackingGetter& getSubGroup,
                                           const TrackingGetter& getUserType) {
    Report(FormatName(kind), adSourceName, adValue, adUnitName, getTargetLevel, getGroup, getSubGroup,
           getUserType);
}

// A collapsible banner has no enumerator of its own, so it bypasses FormatName and passes its
// label directly; otherwise it would be counted as a plain "banner".
void AdmobMediationTracking::LogImpressionCollapsibleBanner(
    const std::string& adSourceName, const engine::AdValue& adValue, const std::string& adUnitName,
    const TrackingGetter& getTargetLevel, const TrackingGetter& getGroup, const TrackingGetter& getSubGroup,
    const TrackingGetter& getUserType) {
    Report("collapsible_banner", adSourceName, adValue, adUnitName, getTargetLevel, getGroup, getSubGroup,
           getUserType);
}

void AdmobNativeAdTracking::LogImpression(const std::string& adSourceName, const engine::AdValue& adValue,
                                          const std::string& adUnitName, const TrackingGetter& getTargetLevel,
                                          const TrackingGetter& getGroup, const TrackingGetter& getSubGroup,
                                          const TrackingGetter& getUserType) {
    AdmobMediationTracking::Report("native_ad", adSourceName, adValue, adUnitName, getTargetLevel, getGroup,
                                   getSubGroup, getUserType);
}
