#include "backend/ads/PliqAds.h"

#include <charconv>

#include "backend/ads/ActionAdsData.h"
#include "backend/core/DomainHelper.h"
#include "backend/wire/JsonFields.h"
#include "engine/io/Log.h"

namespace backend {

namespace {

// Runs the handler with the default settings; a failure there is only logged (it must not come
// back as another request error and call the handler twice).
void DefaultConfigTo(const std::function<void(const AdsConfig&)>& callback) {
    try {
        callback(AdsConfig{});
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("PliqAds: the ads settings handler failed: ") + e.what());
    }
}

}  // namespace

void PliqAds::GetConfig(std::function<void(const AdsConfig&)> callback) {
    PliqService* client = PliqService::GetInstance();
    if (!client || !callback) return;
    client->Send<AdsConfig>(
        RequestInfo(DomainHelper::domainAds + "/api/ads/config", "GET"),
        // A handler that fails on the answer makes the client report an error, which gives it the
        // default settings once.
        [callback](std::optional<AdsConfig> config) { callback(config ? *config : AdsConfig{}); },
        [callback](long long, const std::string&) { DefaultConfigTo(callback); }, true);
}

void PliqAds::RequestAdsCampaign(CampaignHandler onComplete, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<Campaign>(RequestInfo(DomainHelper::domainAds + "/api/ads/request", "GET"),
                           std::move(onComplete), std::move(onError), true);
}

void PliqAds::LoadAds(int type, CampaignHandler onComplete, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<Campaign>(
        RequestInfo(DomainHelper::domainAds + "/api/ads/load?type=" + std::to_string(type), "GET"),
        std::move(onComplete), std::move(onError), true);
}

void PliqAds::GetAdSource(int type, std::function<void(AdSourceType)> callback) {
    PliqService* client = PliqService::GetInstance();
    if (!client || !callback) return;
    client->Send<std::string>(
        RequestInfo(DomainHelper::domainAds + "/api/ads/getAdSource?type=" + std::to_string(type), "GET"),
        [callback](std::string text) { callback(ParseAdSource(text)); },
        [callback](long long, const std::string&) { callback(AdSourceType::OutHouse); }, true);
}

void PliqAds::ActionAds(AdsActionType act, int type, const std::string& campId,
                        std::function<void()> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    ActionAdsData data;
    data.campId = campId;
    data.act = static_cast<int>(act);
    data.type = type;
    RequestInfo request(DomainHelper::domainAds + "/api/ads/interact", "POST");
    request.SetBodyRaw(wire::ToPlainJson(data));
    client->Send<std::string>(
        std::move(request),
        [onSuccess](std::string) {
            if (onSuccess) onSuccess();
        },
        std::move(onError), true);
}

AdSourceType PliqAds::ParseAdSource(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return AdSourceType::OutHouse;
    std::string_view digits(text.data() + first, last - first + 1);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return AdSourceType::OutHouse;
    // Only the in-house number picks the in-house source; a number the enumeration lacks counts as
    // the network's, the side that always has an answer.
    return value == static_cast<int>(AdSourceType::InHouse) ? AdSourceType::InHouse : AdSourceType::OutHouse;
}

}  // namespace backend
