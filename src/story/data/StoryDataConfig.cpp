/*
 * Turns the story configuration text into a StoryConfig and totals a chapter's repair costs. Parse
 * checks the document, then builds the chapters through ParseChapter in array order.
 */
#include "story/data/StoryDataConfig.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "progress/store/RecordJson.h"

int StoryDataConfig::HammerSum() const {
    // The 0LL start value makes the sum run in 64 bits, and it is clamped before narrowing to int:
    // three costs of 1,000,000,000 return 1,000,000,000. An empty list gives 0.
    long long sum = std::accumulate(hammerNeedToRepair.begin(), hammerNeedToRepair.end(), 0LL);
    return static_cast<int>(std::clamp<long long>(sum, 0, 1'000'000'000));
}

namespace {

StoryDataConfig ParseChapter(const nlohmann::json& j) {
    record_json::RequireObject(j, "StoryDataConfig");
    StoryDataConfig c;
    int id = 0;
    record_json::Read(j, "id", id);
    c.id = static_cast<IDScene>(id);
    record_json::Read(j, "useIntroStory", c.useIntroStory);
    record_json::Read(j, "hammerNeedToRepair", c.hammerNeedToRepair);
    record_json::Read(j, "requireForReward", c.requireForReward);
    record_json::Read(j, "currentReward", c.currentReward);
    record_json::Read(j, "divisionCoefficient", c.divisionCoefficient);
    return c;
}

}  // namespace

StoryConfig StoryConfig::Parse(const std::string& text) {
    // With exceptions turned off, bad syntax yields a discarded value, which becomes the same
    // std::invalid_argument as the array check below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw std::invalid_argument("story_config is not JSON");
    record_json::RequireObject(doc, "story_config");
    StoryConfig config;
    record_json::Read(doc, "firstStoryTutorial", config.firstStoryTutorial);
    if (auto it = doc.find("storyDataConfigs"); it != doc.end()) {
        if (!it->is_array()) throw std::invalid_argument("\"storyDataConfigs\" is not an array");
        for (const auto& chapter : *it) config.storyDataConfigs.push_back(ParseChapter(chapter));
    }
    return config;
}
