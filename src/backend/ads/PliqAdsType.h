// The in-house ads' enumerations, with the numbers the backend sends and stores.
#pragma once

#include <string>

namespace backend {

// The ad formats; the full-screen and video kinds come in a portrait and a landscape variant.
enum class PliqAdsType {
    Icon = 1,
    Banner = 2,
    Square = 3,
    AdFullPortrait = 4,
    AdFullLandscape = 5,
    VideoAdPortrait = 6,
    VideoAdLandscape = 7,
};

// Which source shows an ad of a format: the backend's own campaigns or the mediation network.
enum class AdSourceType { InHouse = 0, OutHouse = 1 };

// What an interaction report says happened.
enum class AdsActionType { Show = 1, Click = 2 };

// True for 1 to 7.
inline bool IsPliqAdsType(int type) {
    return type >= static_cast<int>(PliqAdsType::Icon) &&
           type <= static_cast<int>(PliqAdsType::VideoAdLandscape);
}
inline bool IsVideoAdsType(PliqAdsType type) {
    return type == PliqAdsType::VideoAdPortrait || type == PliqAdsType::VideoAdLandscape;
}

// "Icon", "AdFullPortrait", ...; the number for a value outside the enumeration.
inline std::string PliqAdsTypeName(PliqAdsType type) {
    switch (type) {
        case PliqAdsType::Icon:
            return "Icon";
        case PliqAdsType::Banner:
            return "Banner";
        case PliqAdsType::Square:
            return "Square";
        case PliqAdsType::AdFullPortrait:
            return "AdFullPortrait";
        case PliqAdsType::AdFullLandscape:
            return "AdFullLandscape";
        case PliqAdsType::VideoAdPortrait:
            return "VideoAdPortrait";
        case PliqAdsType::VideoAdLandscape:
            return "VideoAdLandscape";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace backend
