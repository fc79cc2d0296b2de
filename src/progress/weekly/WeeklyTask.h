// Weekly task kinds and one task of a weekly set.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

// Stored as its integer; the name is the task's name in tracking.
enum class WeeklyTarget : int32_t {
    CollectXHexPieces = 0,
    CollectXPiecesOfYColor = 1,
    UseSpinWheelXTimes = 2,
    ClearXConsecutiveLevelsOnFirstTry = 3,
    CollectXCoins = 4,
    ClaimDailyAllDailyRewards = 5,
    UseBoosterXTimes = 6,
    UseRefreshXTimes = 7,
    UseHammerXTimes = 8,
    UseSwapXTimes = 9,
};

// The enumerator's name; "" for a value outside the list.
const char* WeeklyTargetName(WeeklyTarget target);

struct WeeklyTask {
    WeeklyTarget target = WeeklyTarget::CollectXHexPieces;
    int targetValue = 0;  // the amount to reach
    int reward = 0;       // stars

    bool operator==(const WeeklyTask&) const = default;
};

void to_json(nlohmann::json& j, const WeeklyTask& v);
void to_json(nlohmann::ordered_json& j, const WeeklyTask& v);
void from_json(const nlohmann::json& j, WeeklyTask& v);
void from_json(const nlohmann::ordered_json& j, WeeklyTask& v);
