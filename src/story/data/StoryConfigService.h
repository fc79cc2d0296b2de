// The story's configuration service: "Json/story_config" read once, and the lookups every story
// screen and the post-game level goals share. Cost lookups clamp their indexes; the id lookup does
// not.
//
// One instance for the packaged content, made on first use and made again when the content folder
// changes (tests and tools point it elsewhere). A file that is missing or unreadable gives an empty
// chapter list (logged); the lookups then answer 0.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "story/data/StoryDataConfig.h"

class StoryConfigService {
  public:
    static constexpr const char* ResourcePath = "Json/story_config";

    static StoryConfigService* Instance();
    // Parses `text` (tests); an unreadable text gives an empty configuration.
    static std::unique_ptr<StoryConfigService> FromText(const std::string& text);

    const StoryConfig& storyConfig() const { return config_; }
    bool loaded() const { return loaded_; }
    int ChapterCount() const { return static_cast<int>(config_.storyDataConfigs.size()); }

    // Hammer cost of an item: the chapter index clamped into the chapter list, the item index into
    // that chapter's cost list (an item beyond it costs as much as the last one). 0 with no chapter
    // or no cost.
    int GetAmountStory(int indexStory, int indexItem) const;
    // The chapter at that index, unclamped; IDScene 0 when there is none.
    IDScene GetIdStory(int indexStory) const;
    // The first chapter index with that id, 0 when none has it.
    int GetIndexStory(IDScene idStory) const;
    // The chapter at the clamped index; null with no chapters.
    const StoryDataConfig* Chapter(int indexStory) const;

    // The score goal of a post-game level while this chapter is current (index clamped): twice the
    // chapter's summed costs per its coefficient. None with no chapters.
    std::optional<int> PostGameGoal(int indexStory) const;
    // The rule itself: 2 x (hammerSum / divisionCoefficient), truncating toward zero; a coefficient
    // of 0 gives 0.
    static int PostGameGoal(int hammerSum, int divisionCoefficient);

  private:
    StoryConfigService() = default;
    void Load(const std::string& text, const std::string& origin);

    StoryConfig config_;
    bool loaded_ = false;
    std::string contentPath_;
};
