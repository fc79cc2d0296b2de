#include "progress/weekly/WeeklyTask.h"

#include "progress/store/RecordJson.h"

const char* WeeklyTargetName(WeeklyTarget target) {
    switch (target) {
        case WeeklyTarget::CollectXHexPieces:
            return "CollectXHexPieces";
        case WeeklyTarget::CollectXPiecesOfYColor:
            return "CollectXPiecesOfYColor";
        case WeeklyTarget::UseSpinWheelXTimes:
            return "UseSpinWheelXTimes";
        case WeeklyTarget::ClearXConsecutiveLevelsOnFirstTry:
            return "ClearXConsecutiveLevelsOnFirstTry";
        case WeeklyTarget::CollectXCoins:
            return "CollectXCoins";
        case WeeklyTarget::ClaimDailyAllDailyRewards:
            return "ClaimDailyAllDailyRewards";
        case WeeklyTarget::UseBoosterXTimes:
            return "UseBoosterXTimes";
        case WeeklyTarget::UseRefreshXTimes:
            return "UseRefreshXTimes";
        case WeeklyTarget::UseHammerXTimes:
            return "UseHammerXTimes";
        case WeeklyTarget::UseSwapXTimes:
            return "UseSwapXTimes";
    }
    return "";
}

namespace {

template <typename Json>
void Write(Json& j, const WeeklyTask& v) {
    j = Json::object();
    j["target"] = static_cast<int32_t>(v.target);
    j["targetValue"] = v.targetValue;
    j["reward"] = v.reward;
}

template <typename Json>
void Parse(const Json& j, WeeklyTask& v) {
    record_json::RequireObject(j, "WeeklyTask");
    int32_t target = static_cast<int32_t>(v.target);
    record_json::Read(j, "target", target);
    v.target = static_cast<WeeklyTarget>(target);
    record_json::Read(j, "targetValue", v.targetValue);
    record_json::Read(j, "reward", v.reward);
}

}  // namespace

void to_json(nlohmann::json& j, const WeeklyTask& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const WeeklyTask& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, WeeklyTask& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, WeeklyTask& v) {
    Parse(j, v);
}
