/*
 * Loads the story configuration and answers lookups by chapter index, item index or id. Instance
 * keeps one service per content folder, and FromText makes a separate one owned by the caller.
 * Both go through Load, which turns a parse failure into an empty configuration, so the lookups
 * handle an empty chapter list themselves.
 */
#include "story/data/StoryConfigService.h"

#include <algorithm>
#include <optional>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"

StoryConfigService* StoryConfigService::Instance() {
    static std::unique_ptr<StoryConfigService> instance;
    std::string content = engine::Paths::ContentPath();
    if (!instance || instance->contentPath_ != content) {
        // Replacing the instance destroys the old one, so pointers to it or its chapters must not
        // outlive a folder change. The path is stored even when the file is missing, which keeps
        // the load and the warning from repeating on every call.
        instance.reset(new StoryConfigService());
        instance->contentPath_ = content;
        if (auto text = engine::Resources::LoadText(ResourcePath))
            instance->Load(*text, ResourcePath);
        else
            engine::Log::Warning(std::string("story: no ") + ResourcePath + "; the story has no chapters");
    }
    return instance.get();
}

std::unique_ptr<StoryConfigService> StoryConfigService::FromText(const std::string& text) {
    std::unique_ptr<StoryConfigService> service(new StoryConfigService());
    service->Load(text, "text");
    return service;
}

void StoryConfigService::Load(const std::string& text, const std::string& origin) {
    try {
        config_ = StoryConfig::Parse(text);
        loaded_ = true;
    } catch (const std::exception& e) {
        config_ = {};
        engine::Log::Error("story: " + origin + " cannot be read: " + e.what());
    }
}

const StoryDataConfig* StoryConfigService::Chapter(int indexStory) const {
    // Must precede the clamp, whose upper bound would be -1 with no chapters.
    if (config_.storyDataConfigs.empty()) return nullptr;
    int index = std::clamp(indexStory, 0, ChapterCount() - 1);
    return &config_.storyDataConfigs[static_cast<std::size_t>(index)];
}

int StoryConfigService::GetAmountStory(int indexStory, int indexItem) const {
    const StoryDataConfig* chapter = Chapter(indexStory);
    if (!chapter || chapter->hammerNeedToRepair.empty()) return 0;
    int last = static_cast<int>(chapter->hammerNeedToRepair.size()) - 1;
    return chapter->hammerNeedToRepair[static_cast<std::size_t>(std::clamp(indexItem, 0, last))];
}

IDScene StoryConfigService::GetIdStory(int indexStory) const {
    if (indexStory < 0 || indexStory >= ChapterCount()) return static_cast<IDScene>(0);
    return config_.storyDataConfigs[static_cast<std::size_t>(indexStory)].id;
}

// A result of 0 can mean the first chapter or no match; compare GetIdStory(0) to tell them apart.
int StoryConfigService::GetIndexStory(IDScene idStory) const {
    for (int i = 0; i < ChapterCount(); ++i)
        if (config_.storyDataConfigs[static_cast<std::size_t>(i)].id == idStory) return i;
    return 0;
}

std::optional<int> StoryConfigService::PostGameGoal(int indexStory) const {
    const StoryDataConfig* chapter = Chapter(indexStory);
    if (!chapter) return std::nullopt;
    return PostGameGoal(chapter->HammerSum(), chapter->divisionCoefficient);
}

int StoryConfigService::PostGameGoal(int hammerSum, int divisionCoefficient) {
    if (divisionCoefficient == 0) return 0;
    // Divides before doubling, so the goal is always even: 27 and 4 give 6, then 12, where
    // doubling first would give 13.
    return hammerSum / divisionCoefficient * 2;
}
