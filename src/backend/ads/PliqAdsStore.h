// The creatives the in-house ads hold, one slot per format (portrait and landscape apart). Every
// getter answers a slot only while its file is on disk; the full-screen and video getters pick the
// variant of the screen's orientation (landscape when the width is at least the height).
#pragma once

#include <optional>

#include "backend/ads/AdsItem.h"
#include "backend/ads/Campaign.h"
#include "backend/ads/PliqAdsData.h"

namespace backend {

class PliqAdsStore {
  public:
    std::optional<PliqAdsData> icon;
    std::optional<PliqAdsData> banner;
    std::optional<PliqAdsData> square;
    std::optional<PliqAdsData> adFullPortrait;
    std::optional<PliqAdsData> adFullLandscape;
    std::optional<PliqAdsData> videoPortrait;
    std::optional<PliqAdsData> videoLandscape;

    // Stores the item in its format's slot with the path `folder` + the item's local file name;
    // an item of a type outside 1 to 7 (or without a URL) changes nothing.
    void UpdateAdsData(const Campaign& campaign, const AdsItem& item, const std::string& folder);
    // Icon, Banner, Square: that slot; the full-screen kinds: GetInterstitialAd(); the video kinds:
    // GetVideoAd(); anything else: nothing.
    std::optional<PliqAdsData> GetAdsData(PliqAdsType type) const;
    std::optional<PliqAdsData> GetIconAd() const { return Available(icon); }
    std::optional<PliqAdsData> GetBannerAd() const { return Available(banner); }
    std::optional<PliqAdsData> GetSquareAd() const { return Available(square); }
    std::optional<PliqAdsData> GetInterstitialAd() const;
    std::optional<PliqAdsData> GetVideoAd() const;
    static bool IsLandScape();
    // Empties that format's slot.
    void ResetAds(PliqAdsType type);

    // The slot of a format (null for a type outside the enumeration).
    std::optional<PliqAdsData>* Slot(PliqAdsType type);

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("icon", s.icon);
        v("banner", s.banner);
        v("square", s.square);
        v("adFullPortrait", s.adFullPortrait);
        v("adFullLandscape", s.adFullLandscape);
        v("videoPortrait", s.videoPortrait);
        v("videoLandscape", s.videoLandscape);
    }

  private:
    static std::optional<PliqAdsData> Available(const std::optional<PliqAdsData>& slot) {
        return slot && slot->IsAdsAvaiable() ? slot : std::nullopt;
    }
};

}  // namespace backend
