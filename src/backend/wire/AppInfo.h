// The ad-network and attribution settings the game registers with the client, uploaded for testers
// with the general JSON writer (absent records as null).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace backend::wire {

// Describes the ad and attribution settings as nested plain records under one AppInfo. Each record
// lists its members in a static Fields template, which hands a visitor the JSON name and a
// reference to the member; AppInfo's visitor meets the nested records as members, and they have
// Fields of their own. The quoted names form the JSON format, so a C++ member can be renamed
// freely while its string stays. The enumerators carry explicit numbers, so reordering them
// changes no value.
enum class MAXAdFormat {
    Banner = 1,
    Interstitial = 2,
    MREC = 3,
    Native = 4,
    Rewarded = 5,
    CollapsibleBanner = 6
};
// The numbers differ from MAXAdFormat: Banner is 1 there and 2 here, CollapsibleBanner 6 there and
// 7 here. A value must therefore not be carried from one enum to the other.
enum class AdmobAdFormat {
    AppOpen = 1,
    Banner = 2,
    Interstitial = 3,
    Native = 4,
    Rewarded = 5,
    RewardedIntersitial = 6,
    CollapsibleBanner = 7
};

struct AdjustInfo {
    std::string appTokenKey, environment, sdkVersion;
    // Self is deduced, so the same list serves a const record being written and a mutable one
    // being read.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("appTokenKey", s.appTokenKey);
        v("environment", s.environment);
        v("sdkVersion", s.sdkVersion);
    }
};

struct IronSourceInfo {
    std::string appKey, sdkVersion;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("appKey", s.appKey);
        v("sdkVersion", s.sdkVersion);
    }
};

struct MAXAdUnit {
    std::string adUnitId;
    // A plain int that nothing here checks against MAXAdFormat; the default 0 matches none of its
    // enumerators.
    int adFormat = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("adUnitId", s.adUnitId);
        v("adFormat", s.adFormat);
    }
};

struct MAXInfo {
    std::string sdkKey, sdkVersion;
    std::vector<MAXAdUnit> adUnits;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("sdkKey", s.sdkKey);
        v("sdkVersion", s.sdkVersion);
        v("adUnits", s.adUnits);
    }
};

struct AdmobAdUnit {
    std::string adUnitId;
    // As in MAXAdUnit, 0 means no format was set, since AdmobAdFormat starts at 1.
    int adFormat = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("adUnitId", s.adUnitId);
        v("adFormat", s.adFormat);
    }
};

struct AdmobInfo {
    std::string admobAppId;
    std::vector<AdmobAdUnit> adUnits;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("admobAppId", s.admobAppId);
        v("adUnits", s.adUnits);
    }
};

struct FacebookInfo {
    std::string appId, clientToken;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("appId", s.appId);
        v("clientToken", s.clientToken);
    }
};

struct AppInfo {
    // TypeName<T>() returns this text for a record type.
    static constexpr const char* kTypeName = "backend::wire::AppInfo";

    std::optional<AdjustInfo> adjustInfo;
    std::optional<IronSourceInfo> ironSourceInfo;
    std::optional<MAXInfo> maxInfo;
    std::optional<AdmobInfo> admobInfo;
    std::optional<FacebookInfo> facebookInfo;
    // Unlike the optional records above, these two strings have no absent state; left unset, they
    // are empty.
    std::string packageName;
    std::string keyhash;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("adjustInfo", s.adjustInfo);
        v("ironSourceInfo", s.ironSourceInfo);
        v("maxInfo", s.maxInfo);
        v("admobInfo", s.admobInfo);
        v("facebookInfo", s.facebookInfo);
        v("packageName", s.packageName);
        v("keyhash", s.keyhash);
    }
};

}  // namespace backend::wire
