// The records of a level's targets and of an unfinished level as it is kept in the player's save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Stored and sent as its integer.
enum class LevelTarget : int32_t {
    Score = 0,
    CollectColor = 1,
    OpenLocker = 2,
    OpenAllLocker = 3,
};

// One target of a level.
struct WinCondition {
    LevelTarget target = LevelTarget::Score;
    int goalScore = 0;
    // The colour id for CollectColor; -1 by convention otherwise (content decides).
    int additionalRequirement = 0;

    bool operator==(const WinCondition&) const = default;
};

// An unfinished level. A default record means "none": level -1.
struct LevelData {
    int level = -1;
    std::vector<WinCondition> condition;
    std::vector<int> currentConditionPoint;
    std::vector<std::string> platInfo;
    std::vector<std::string> pieces;
    std::vector<std::string> locker;
    std::vector<int> unlockedPlatform;
    int numRevive = 1;

    bool operator==(const LevelData&) const = default;
};

void to_json(nlohmann::json& j, const WinCondition& v);
void to_json(nlohmann::ordered_json& j, const WinCondition& v);
void from_json(const nlohmann::json& j, WinCondition& v);
void from_json(const nlohmann::ordered_json& j, WinCondition& v);

void to_json(nlohmann::json& j, const LevelData& v);
void to_json(nlohmann::ordered_json& j, const LevelData& v);
void from_json(const nlohmann::json& j, LevelData& v);
void from_json(const nlohmann::ordered_json& j, LevelData& v);
