/*
 * Fills, clears and reads the slots by two different routes. Writing and clearing go through Slot,
 * which maps each format to a slot of its own. Reading goes through GetAdsData and the getters,
 * where the screen, not the requested type, decides between portrait and landscape. UpdateAdsData
 * doesn't check the disk, so a slot can be filled before its file exists and is answered once the
 * file is there.
 */
#include "backend/ads/PliqAdsStore.h"

#include "engine/input/Input.h"

namespace backend {

std::optional<PliqAdsData>* PliqAdsStore::Slot(PliqAdsType type) {
    switch (type) {
        case PliqAdsType::Icon:
            return &icon;
        case PliqAdsType::Banner:
            return &banner;
        case PliqAdsType::Square:
            return &square;
        case PliqAdsType::AdFullPortrait:
            return &adFullPortrait;
        case PliqAdsType::AdFullLandscape:
            return &adFullLandscape;
        case PliqAdsType::VideoAdPortrait:
            return &videoPortrait;
        case PliqAdsType::VideoAdLandscape:
            return &videoLandscape;
    }
    // Reached only by a number cast to the enumeration from outside 1 to 7.
    return nullptr;
}

void PliqAdsStore::UpdateAdsData(const Campaign& campaign, const AdsItem& item, const std::string& folder) {
    // This check is what lets the result of Slot be dereferenced below without a null test.
    if (!IsPliqAdsType(item.type)) return;
    std::string path = item.GetAdsPath(folder);
    if (path.empty()) return;
    PliqAdsData data;
    data.id = campaign.id;
    data.type = static_cast<PliqAdsType>(item.type);
    data.fileName = item.LocalFileName();
    data.urlRedirect = item.installLink;
    data.filePath = path;
    *Slot(data.type) = std::move(data);
}

std::optional<PliqAdsData> PliqAdsStore::GetAdsData(PliqAdsType type) const {
    switch (type) {
        case PliqAdsType::Icon:
            return GetIconAd();
        case PliqAdsType::Banner:
            return GetBannerAd();
        case PliqAdsType::Square:
            return GetSquareAd();
        case PliqAdsType::AdFullPortrait:
        case PliqAdsType::AdFullLandscape:
            // On a 1080 by 1920 screen, asking for AdFullLandscape gives the portrait creative, or
            // nothing if that one isn't available.
            return GetInterstitialAd();
        case PliqAdsType::VideoAdPortrait:
        case PliqAdsType::VideoAdLandscape:
            return GetVideoAd();
    }
    return std::nullopt;
}

std::optional<PliqAdsData> PliqAdsStore::GetInterstitialAd() const {
    return Available(IsLandScape() ? adFullLandscape : adFullPortrait);
}

std::optional<PliqAdsData> PliqAdsStore::GetVideoAd() const {
    return Available(IsLandScape() ? videoLandscape : videoPortrait);
}

bool PliqAdsStore::IsLandScape() {
    return engine::Screen::width() >= engine::Screen::height();
}

// Clears exactly the format named, whatever the orientation, and leaves the file on disk.
void PliqAdsStore::ResetAds(PliqAdsType type) {
    if (auto* slot = Slot(type)) slot->reset();
}

}  // namespace backend
