/*
 * Turns the policy JSON into a table of entries and looks them up by player class. Parse checks
 * the outer shape itself and hands each array element to ReadEntry, where a bad value throws;
 * Parse catches that and returns nullopt, so the caller gets a whole table or none.
 */
#include "ads/AdConfig.h"

#include <nlohmann/json.hpp>

#include "progress/store/RecordJson.h"

// The result points into `config`, so it is valid only while that vector stays unchanged and
// alive.
const AdsWithTypeUser* AdConfig::GetConfig(const std::string& userType) const {
    for (const AdsWithTypeUser& entry : config)
        if (entry.userType == userType) return &entry;
    return nullptr;
}

namespace {

using nlohmann::json;

// A present value of the wrong type rejects the whole table: half a policy read from a damaged
// remote value is worse than the packaged one.
const json* Object(const json& parent, const char* key) {
    auto it = parent.find(key);
    // Missing and null count the same: ReadEntry skips the block and its fields keep their zero
    // defaults.
    if (it == parent.end() || it->is_null()) return nullptr;
    record_json::RequireObject(*it, key);
    return &*it;
}

AdsWithTypeUser ReadEntry(const json& j) {
    record_json::RequireObject(j, "AdsWithTypeUser");
    AdsWithTypeUser e;
    record_json::Read(j, "userType", e.userType);
    record_json::Read(j, "levelShowBanner", e.levelShowBanner);
    record_json::Read(j, "levelShowInterstitial", e.levelShowInterstitial);
    record_json::Read(j, "levelShowCollapsingBanner", e.levelShowCollapsingBanner);
    record_json::Read(j, "levelShowAdsBreak", e.levelShowAdsBreak);
    if (const json* inter = Object(j, "interstitialConfig")) {
        record_json::Read(*inter, "AdsCompleteLevel", e.interstitialConfig.AdsCompleteLevel);
        record_json::Read(*inter, "AdsButton", e.interstitialConfig.AdsButton);
        record_json::Read(*inter, "AdsRetry", e.interstitialConfig.AdsRetry);
        record_json::Read(*inter, "Cooldown", e.interstitialConfig.Cooldown);
    }
    if (const json* reward = Object(j, "rewardConfig")) {
        record_json::Read(*reward, "adQuota", e.rewardConfig.adQuota);
        record_json::Read(*reward, "Cooldown", e.rewardConfig.Cooldown);
    }
    return e;
}

}  // namespace

std::optional<AdConfig> AdConfig::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<AdConfig> {
        if (error) *error = why;
        return std::nullopt;
    };
    // With `false` as the last argument, bad syntax yields a discarded value instead of an
    // exception.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    AdConfig out;
    try {
        auto it = doc.find("config");
        // An absent or null "config" is accepted: `{}` gives an empty table, for which GetConfig
        // returns null, while `[]` has already failed above.
        if (it != doc.end() && !it->is_null()) {
            if (!it->is_array()) return fail("\"config\" is not an array");
            for (const json& entry : *it) out.config.push_back(ReadEntry(entry));
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return out;
}
