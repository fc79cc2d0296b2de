/*
 * Supplies the campaign list and the ads settings, either built in or read from a JSON file and
 * option texts. LoadCampaigns checks the entire document before handing it over, so its output is
 * untouched on failure. The two parsers share the splitting and number helpers and write into the
 * settings entry by entry, so entries ahead of a bad one stay applied when they return false. Each
 * failure writes its reason through the error pointer, which must not be null.
 */
#include "devserver/AdsSettings.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// Empty pieces are dropped, so "4=0,,5=0," gives two entries and an empty text gives none, which
// the parsers accept as no change. Spaces are kept as part of an entry.
std::vector<std::string> Entries(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream list(text);
    for (std::string entry; std::getline(list, entry, ',');)
        if (!entry.empty()) out.push_back(entry);
    return out;
}

// The entire text must be a number: "12x" is refused although 12 has by then been written to out,
// so callers must test the result first. Empty text, a leading plus or space, and values beyond 64
// bits also fail.
bool Whole(const std::string& text, int64_t* out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size();
}

Json Item(int type, const char* file, const char* link) {
    return Json{{"type", type},
                {"url", std::string("{base}/ads/file?name=") + file},
                {"name", file},
                {"installLink", link}};
}

// The seven types match the formats 1 to 7 that ParseAdSources accepts.
Json Campaign(const char* id, const char* package, int weight, const char* link) {
    Json ads = Json::array();
    ads.push_back(Item(1, "icon.png", link));
    ads.push_back(Item(2, "banner.png", link));
    ads.push_back(Item(3, "square.png", link));
    ads.push_back(Item(4, "full-portrait.png", link));
    ads.push_back(Item(5, "full-landscape.png", link));
    ads.push_back(Item(6, "video-portrait.mp4", link));
    ads.push_back(Item(7, "video-landscape.mp4", link));
    return Json{{"id", id}, {"pknId", package}, {"weight", weight}, {"ads", ads}};
}

}  // namespace

Json DefaultCampaigns() {
    Json list = Json::array();
    list.push_back(Campaign("cp-hexstack-tiles", "com.hexstack.tiles", 3, "https://hexstack.example/tiles"));
    list.push_back(Campaign("cp-hexstack-rooms", "com.hexstack.rooms", 1, "https://hexstack.example/rooms"));
    return list;
}

bool LoadCampaigns(const std::string& path, Json* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches.
    Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        *error = path + " is not a JSON array";
        return false;
    }
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& c = doc[i];
        std::string where = path + ": campaign " + std::to_string(i);
        // The order of the tests matters: c is const, and indexing a const object by a missing key
        // is undefined, so contains must come first.
        if (!c.is_object() || !c.contains("id") || !c["id"].is_string()) {
            *error = where + " needs a string \"id\"";
            return false;
        }
        if (!c.contains("ads") || !c["ads"].is_array()) {
            *error = where + " needs an \"ads\" array";
            return false;
        }
        // An empty list passes, and the fields inside an ad are not checked.
        for (const Json& item : c["ads"])
            if (!item.is_object()) {
                *error = where + ": every ad must be an object";
                return false;
            }
        if (c.contains("pknId") && !c["pknId"].is_string()) {
            *error = where + ": \"pknId\" must be a string";
            return false;
        }
        if (c.contains("weight") && (!c["weight"].is_number() || c["weight"].get<double>() < 0)) {
            *error = where + ": \"weight\" must be a number >= 0";
            return false;
        }
        if (c.contains("whole") && !c["whole"].is_boolean()) {
            *error = where + ": \"whole\" must be true or false";
            return false;
        }
    }
    *out = doc;
    return true;
}

bool ParseAdSources(const std::string& text, AdsSettings& settings, std::string* error) {
    for (const std::string& entry : Entries(text)) {
        std::size_t eq = entry.find('=');
        // Without an equals sign the whole entry becomes the key and the value is empty, which the
        // number check then refuses.
        std::string key = entry.substr(0, eq), value = eq == std::string::npos ? "" : entry.substr(eq + 1);
        int64_t source = -1, type = 0;
        if (!Whole(value, &source) || (source != 0 && source != 1)) {
            *error = "--ad-source: " + key + " needs 0 (in-house) or 1 (network), not '" + value + "'";
            return false;
        }
        if (key == "all") {
            settings.defaultSource = static_cast<int>(source);
            // Earlier per-format answers are dropped, so order counts: "4=0,all=1" leaves every
            // format at 1, while "all=1,4=0" keeps format 4 at 0.
            settings.adSource.clear();
        } else if (Whole(key, &type) && type >= 1 && type <= 7) {
            settings.adSource[static_cast<int>(type)] = static_cast<int>(source);
        } else {
            *error = "--ad-source: '" + key + "' is not a format 1..7 or all";
            return false;
        }
    }
    return true;
}

bool ParseAdsConfig(const std::string& text, AdsSettings& settings, std::string* error) {
    for (const std::string& entry : Entries(text)) {
        std::size_t eq = entry.find('=');
        std::string key = entry.substr(0, eq), value = eq == std::string::npos ? "" : entry.substr(eq + 1);
        int64_t n = 0;
        // The value is checked before the key, and capped at the largest signed 32-bit number
        // although the field is wider.
        if (!Whole(value, &n) || n < 0 || n > 2147483647) {
            *error = "--ads-config: " + key + " needs a whole number >= 0, not '" + value + "'";
            return false;
        }
        if (key == "fileLimitCount")
            settings.fileLimitCount = n;
        else if (key == "enableFirstRequestAds")
            settings.enableFirstRequestAds = n != 0;
        else {
            *error = "--ads-config: unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

}  // namespace devserver
