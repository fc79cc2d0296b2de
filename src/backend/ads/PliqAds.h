// The backend's in-house ads: their settings, campaigns by format, which source an ad format should
// come from, and reports of shows and clicks. Every call goes to the ads base URL on the main-loop
// path and needs a login; with no backend client nothing is sent and no handler runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backend/ads/AdsConfig.h"
#include "backend/ads/Campaign.h"
#include "backend/ads/PliqAdsType.h"
#include "backend/core/PliqService.h"

namespace backend {

class PliqAds {
  public:
    using CampaignHandler = std::function<void(std::optional<Campaign>)>;

    // GET /api/ads/config. The handler always runs once: with the answer, or with the default
    // settings when the request fails, the body is empty or the handler itself fails on the answer.
    static void GetConfig(std::function<void(const AdsConfig&)> callback);
    // GET /api/ads/request: a campaign of any format (no record for an empty body).
    static void RequestAdsCampaign(CampaignHandler onComplete, ErrorHandler onError);
    // GET /api/ads/load?type=N: a campaign for that format.
    static void LoadAds(int type, CampaignHandler onComplete, ErrorHandler onError);
    // GET /api/ads/getAdSource?type=N: the answer "0" is InHouse; any other text, and any failure,
    // OutHouse. The handler always runs once.
    static void GetAdSource(int type, std::function<void(AdSourceType)> callback);
    // POST /api/ads/interact with ActionAdsData; any 2xx answer is a success.
    static void ActionAds(AdsActionType act, int type, const std::string& campId,
                          std::function<void()> onSuccess = {}, ErrorHandler onError = {});

    // The source an answer text names (the rule GetAdSource applies).
    static AdSourceType ParseAdSource(const std::string& text);
};

}  // namespace backend
