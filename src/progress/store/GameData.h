// The player's whole saved progress, one record written to "data.dat" by DataControl. Fields are in
// the order of the keys in the stored text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "progress/store/ItemValue.h"
#include "progress/weekly/WeeklyTask.h"
#include "puzzle/levels/LevelData.h"
#include "story/StoryData.h"

struct TutorialData {
    std::vector<int> completedTutorials;  // in completion order

    bool HasCompleted(int id) const;
    // Appends without a duplicate check: callers test first where it matters.
    void Complete(int id);

    bool operator==(const TutorialData&) const = default;
};

// This week's tasks as stored; the weekly quest system decides their content.
struct WeeklyQuestActive {
    static constexpr int kSlots = 7;

    std::vector<WeeklyTask> tasks;
    std::vector<int> process = std::vector<int>(kSlots, 0);  // progress of task i in slot i
    bool isClaimedBronze = false;
    bool isClaimedSilver = false;
    bool isClaimedGold = false;

    bool operator==(const WeeklyQuestActive&) const = default;
};

struct LoseLevelData {
    int level = 0;    // the level number the counter belongs to
    int numLose = 0;  // losses confirmed on that level

    bool operator==(const LoseLevelData&) const = default;
};

struct GameData {
    int LevelIndex = 0;
    int PostLevelIndex = 0;
    float SaveTime = 0;  // local ticks of the last save; read by nothing
    std::string userId;
    ::LevelData LevelData;             // the type is named with :: because the field takes its name
    std::vector<ItemValue> resources;  // one entry per key, in order of first addition
    TutorialData tutorialData;
    StoryData storyData;
    std::string lastUseHeartTime;
    std::string lastAddInfiniteHeartTime;
    WeeklyQuestActive weeklyQuestData;
    ::LoseLevelData LoseLevelData;

    // Resource operations without events or saving. A key absent from the list reads as 0.
    // Adds to the balance, appending (key, value) when absent.
    void AddResource(const std::string& key, int value);
    // Subtracts; a result below 1 removes the entry. Nothing happens when the key is absent.
    void UseResource(const std::string& key, int value);
    // Sets the balance (any value, 0 and negative included), appending when absent.
    void SetResource(const std::string& key, int value);
    int GetResource(const std::string& key) const;
    // False when the key is absent, even for value <= 0.
    bool HasEnoughResource(const std::string& key, int value) const;

    // Compact JSON, keys in field order.
    std::string ToJsonText() const;
    // Absent keys keep their defaults and unknown keys are ignored; text that does not parse, is not
    // an object or holds a value of the wrong type gives nullopt and a reason in `error`.
    static std::optional<GameData> FromJsonText(std::string_view text, std::string* error = nullptr);

    bool operator==(const GameData&) const = default;
};

void to_json(nlohmann::json& j, const TutorialData& v);
void to_json(nlohmann::ordered_json& j, const TutorialData& v);
void from_json(const nlohmann::json& j, TutorialData& v);
void from_json(const nlohmann::ordered_json& j, TutorialData& v);

void to_json(nlohmann::json& j, const WeeklyQuestActive& v);
void to_json(nlohmann::ordered_json& j, const WeeklyQuestActive& v);
void from_json(const nlohmann::json& j, WeeklyQuestActive& v);
void from_json(const nlohmann::ordered_json& j, WeeklyQuestActive& v);

void to_json(nlohmann::json& j, const LoseLevelData& v);
void to_json(nlohmann::ordered_json& j, const LoseLevelData& v);
void from_json(const nlohmann::json& j, LoseLevelData& v);
void from_json(const nlohmann::ordered_json& j, LoseLevelData& v);

void to_json(nlohmann::json& j, const GameData& v);
void to_json(nlohmann::ordered_json& j, const GameData& v);
void from_json(const nlohmann::json& j, GameData& v);
void from_json(const nlohmann::ordered_json& j, GameData& v);
