// What a level tells the rest of the game: its targets, the generator's tables by score reached,
// the scripted first stacks and the board's extent for the camera. Loaded from the level resource
// (LevelResource.h); the JSON keys are the field names, written in field order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "puzzle/levels/LevelData.h"

// A colour the generator may use once the score has reached `progress`.
struct UnlockColorCondition {
    float progress = 0;
    int newColor = 0;

    bool operator==(const UnlockColorCondition&) const = default;
};

// Weights of stacks with 1, 2 and 3 colours, from score `progressToApply` on.
struct ColumnRatio {
    int progressToApply = 0;
    int col1 = 0;
    int col2 = 0;
    int col3 = 0;

    bool operator==(const ColumnRatio&) const = default;
};

// Chance in percent that a new stack starts with a colour already on top of a board stack.
struct MatchingRatio {
    float ratio = 0;
    int unlockAtProgress = 0;

    bool operator==(const MatchingRatio&) const = default;
};

// Stored as its integer in level resources; descriptions spell it out.
enum class LevelDifficulty : int32_t {
    Easy = 0,
    Normal = 1,
    Hard = 2,
};

// "Easy", "Normal" or "Hard", case-sensitive; anything else reads as Easy (the post-game order
// puts unknown levels first rather than dropping them).
LevelDifficulty ParseLevelDifficulty(std::string_view text);
// The same three texts, but nullopt for anything else, for tools that must reject a typo.
std::optional<LevelDifficulty> TryParseLevelDifficulty(std::string_view text);
std::string_view LevelDifficultyName(LevelDifficulty difficulty);

// The colour ids of a stack string, bottom piece first ("2 2 5"). Strict, because the generator's
// parser fails on anything else: integers separated by single spaces, no leading or trailing
// space. "" gives no ids and is accepted (an empty cell); callers that need a stack check for it.
bool ParsePieceIds(std::string_view text, std::vector<int>& ids, std::string* error = nullptr);

struct LevelInformation {
    engine::Vec2 size;  // grid size as designed; not read at run time
    std::vector<WinCondition> condition;
    std::vector<UnlockColorCondition> unlockColorConditions;
    std::vector<ColumnRatio> columnRatios;
    std::vector<int> colorAppearances;  // weight of colour i at index i
    std::vector<MatchingRatio> matchRatios;
    std::vector<std::string> controlledGenPieces;
    // Board extent in world units for the camera: [0] at 0 and 180 degrees, [1] at 60 and 240,
    // [2] at 120 and 300. x across the screen, y along the board's depth.
    std::vector<engine::Vec2> sizeOfMap;
    int maxcolorStart = 3;  // not read
    LevelDifficulty levelDifficulty = LevelDifficulty::Easy;

    // The goal of the first Score target as designed; -1 when the level has none. This is the goal a
    // main level plays to; post-game levels replace every goal by the story chapter's, so the goal
    // in play is GameController::GetGoalScore (the remaining goal at score 0), not this.
    int DesignedGoalScore() const;

    // The lookups below take the current score (the Score target's progress). Entries are tried in
    // list order and the first that applies wins, so tables list their later thresholds first.
    std::optional<ColumnRatio> GetColumnRatioInProgress(int score) const;
    std::optional<MatchingRatio> GetMatchingRatioInProgress(int score) const;
    // Every colour unlocked at this score, in list order (all qualifying entries, not the first).
    std::vector<int> GetUnlockedColor(int score) const;

    // The scripted stack at `index`; nullopt when the list is shorter.
    std::optional<std::string> GetControlledGenPieces(int index) const;
    // Removes that entry when it exists.
    void RemoveControlledGenPieces(int index);

    bool operator==(const LevelInformation&) const = default;
};

void to_json(nlohmann::json& j, const UnlockColorCondition& v);
void to_json(nlohmann::ordered_json& j, const UnlockColorCondition& v);
void from_json(const nlohmann::json& j, UnlockColorCondition& v);
void from_json(const nlohmann::ordered_json& j, UnlockColorCondition& v);

void to_json(nlohmann::json& j, const ColumnRatio& v);
void to_json(nlohmann::ordered_json& j, const ColumnRatio& v);
void from_json(const nlohmann::json& j, ColumnRatio& v);
void from_json(const nlohmann::ordered_json& j, ColumnRatio& v);

void to_json(nlohmann::json& j, const MatchingRatio& v);
void to_json(nlohmann::ordered_json& j, const MatchingRatio& v);
void from_json(const nlohmann::json& j, MatchingRatio& v);
void from_json(const nlohmann::ordered_json& j, MatchingRatio& v);

// Readers throw std::invalid_argument naming the key when a present value has the wrong type;
// absent keys keep the field's default.
void to_json(nlohmann::json& j, const LevelInformation& v);
void to_json(nlohmann::ordered_json& j, const LevelInformation& v);
void from_json(const nlohmann::json& j, LevelInformation& v);
void from_json(const nlohmann::ordered_json& j, LevelInformation& v);

// {"x": .., "y": ..} for the level records' 2D values.
void WriteVec2(nlohmann::ordered_json& j, engine::Vec2 v);
void WriteVec2(nlohmann::json& j, engine::Vec2 v);
engine::Vec2 ReadVec2(const nlohmann::json& j);
engine::Vec2 ReadVec2(const nlohmann::ordered_json& j);
// Content keeps four decimals so baked files read well and compare byte for byte.
double RoundForContent(double value);
