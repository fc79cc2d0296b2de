// What the in-house ads routes answer (--creatives, --ads-campaigns, --ad-source, --ads-config):
// the folder of creative files, the campaigns with their weights, the source answer per format and
// the ads settings.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace devserver {

struct AdsSettings {
    // The creative files served by GET /ads/file?name=NAME (made by tools/creatives).
    std::string creativesDir =
#ifdef HEXSTACK_CREATIVES_DIR
        HEXSTACK_CREATIVES_DIR;
#else
        "";
#endif
    // A JSON array of campaigns; empty: DefaultCampaigns(). In strings "{base}" stands for the
    // server's base URL.
    nlohmann::ordered_json campaigns = nlohmann::ordered_json::array();
    // GET /api/ads/getAdSource?type=N answers adSource[N], else defaultSource (1: the network).
    std::map<int, int> adSource;
    int defaultSource = 1;
    int64_t fileLimitCount = 60;
    bool enableFirstRequestAds = true;
};

// Two campaigns (weights 3 and 1) with a creative for every format, served from /ads/file.
nlohmann::ordered_json DefaultCampaigns();
// Reads and checks a campaigns file: an array of objects, each with a string "id", an "ads" array of
// objects and optionally "pknId" (string), "weight" (number >= 0, default 1) and "whole" (bool:
// served with all its items rather than those of the asked format). False with the reason.
bool LoadCampaigns(const std::string& path, nlohmann::ordered_json* out, std::string* error);
// "4=0,5=0" or "all=0": the source answer per format. False with the reason.
bool ParseAdSources(const std::string& text, AdsSettings& settings, std::string* error);
// "fileLimitCount=5,enableFirstRequestAds=0". False with the reason.
bool ParseAdsConfig(const std::string& text, AdsSettings& settings, std::string* error);

}  // namespace devserver
