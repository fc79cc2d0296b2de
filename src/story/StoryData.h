// Renovation story progress as it is kept in the player's save.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

// One chapter's finished flag.
struct DoneStory {
    bool done = false;

    bool operator==(const DoneStory&) const = default;
};

struct StoryData {
    int indexCurrentStory = 0;
    bool doneIntro = false;
    bool doneIntroBeginGameplay = false;
    std::vector<bool> doneRepairs;
    std::vector<int> repairProgress;
    std::vector<DoneStory> doneStories;
    bool doneTutClickStory = false;
    bool doneTutFirstRepair = false;
    int currentReward = 0;  // 0 none, 1 iron, 2 silver, 3 gold

    // Entering a new chapter: its intro and opening conversation unseen, its item lists empty.
    void AgainStartIntro();
    // Back to a new player's story: chapter 0, nothing done, both tutorials to do again.
    void SetNewStory();
    // Every entry of doneRepairs is true (also when there is none).
    bool IsCompleteAllRepair() const;

    bool operator==(const StoryData&) const = default;
};

void to_json(nlohmann::json& j, const DoneStory& v);
void to_json(nlohmann::ordered_json& j, const DoneStory& v);
void from_json(const nlohmann::json& j, DoneStory& v);
void from_json(const nlohmann::ordered_json& j, DoneStory& v);

void to_json(nlohmann::json& j, const StoryData& v);
void to_json(nlohmann::ordered_json& j, const StoryData& v);
void from_json(const nlohmann::json& j, StoryData& v);
void from_json(const nlohmann::ordered_json& j, StoryData& v);
