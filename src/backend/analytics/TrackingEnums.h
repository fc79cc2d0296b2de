// The vocabulary of the analytics events: statuses, ad platforms and kinds, resource flows. Values
// are what the server stores; each event says whether it sends a value's name or its number.
#pragma once

#include <string>

namespace backend {

enum class LevelTrackingStatus : int { start = 0, win = 1, lose = 2, quit = 3 };
enum class TaskQuestStatus : int { start = 0, candone = 1, done = 2 };
enum class AdPlatform : int { Ironsource = 1, Applovin = 2, GoogleMobileAds = 3 };
enum class AdType : int {
    interstitial = 1,
    videoReward = 2,
    banner = 3,
    interstitialReward = 4,
    native = 5,
    appOpenAd = 6,
    collapsibleBanner = 7,
    MREC = 8,
    offerWall = 9,
};
enum class AdActionType : int { show = 1, click = 2, view = 3 };
enum class FlowType : int { earn = 1, spend = 2 };

// The value's name as the events send it ("win", "candone", "Applovin", "videoReward"); a value
// outside the enumeration gives its number as text.
std::string EnumName(LevelTrackingStatus v);
std::string EnumName(TaskQuestStatus v);
std::string EnumName(AdPlatform v);
std::string EnumName(AdType v);

}  // namespace backend
