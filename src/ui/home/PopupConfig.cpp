/*
 * Reads the opening levels of the home features from JSON and turns every problem into a warning
 * plus a closed feature, not an error for the caller. Load fetches the text and logs the warnings;
 * Parse does the reading on its own, so it can be used on any text.
 */
#include "ui/home/PopupConfig.h"

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"

namespace {

int ReadLevel(const nlohmann::json& doc, const char* key, std::vector<std::string>* warnings) {
    auto warn = [&](const std::string& why) {
        if (warnings)
            warnings->push_back(std::string(PopupConfig::ResourcePath) + ": \"" + key + "\" " + why +
                                "; the feature stays closed");
    };
    auto it = doc.find(key);
    if (it == doc.end()) {
        warn("is missing");
        return PopupConfig::Never;
    }
    // Checked as a long long before the cast, so a huge number cannot wrap into a valid int.
    // Accepted are whole numbers from 1 to 100000; 5.0 and "5" are both refused.
    if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 100000) {
        warn("is not a level number (" + it->dump() + ")");
        return PopupConfig::Never;
    }
    return static_cast<int>(it->get<long long>());
}

}  // namespace

PopupConfig PopupConfig::Parse(const std::string& text, std::vector<std::string>* warnings) {
    PopupConfig config;
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (warnings)
            warnings->push_back(std::string(ResourcePath) +
                                " is not a JSON object; every feature stays closed");
        return config;
    }
    config.f_daily = ReadLevel(doc, "f_daily", warnings);
    config.f_weektask = ReadLevel(doc, "f_weektask", warnings);
    return config;
}

PopupConfig PopupConfig::Load() {
    std::vector<std::string> warnings;
    PopupConfig config;
    if (auto text = engine::Resources::LoadText(ResourcePath))
        config = Parse(*text, &warnings);
    else
        warnings.push_back(std::string("no resource \"") + ResourcePath + "\"; every feature stays closed");
    for (const std::string& w : warnings) engine::Log::Warning("config: " + w);
    return config;
}
