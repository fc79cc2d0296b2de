// "Json/story_config": the home-screen story tutorial's line and the chapters in play order (the
// array index is the chapter index everywhere).
#pragma once

#include <string>
#include <vector>

#include "story/data/IDScene.h"

struct StoryDataConfig {
    IDScene id = static_cast<IDScene>(0);
    bool useIntroStory = false;
    std::vector<int> hammerNeedToRepair;
    // Completed-item counts at which the iron, silver and gold chests open.
    std::vector<int> requireForReward;
    int currentReward = 0;  // in the file; nothing reads it
    int divisionCoefficient = 1;

    int HammerSum() const;
};

struct StoryConfig {
    std::string firstStoryTutorial;
    std::vector<StoryDataConfig> storyDataConfigs;

    // Read with the save file's rules: absent keys keep their defaults, a key of the wrong type
    // throws (std::invalid_argument naming it).
    static StoryConfig Parse(const std::string& text);
};
