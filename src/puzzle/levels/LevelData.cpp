#include "puzzle/levels/LevelData.h"

#include "progress/store/RecordJson.h"

namespace {

template <typename Json>
void Write(Json& j, const WinCondition& v) {
    j = Json::object();
    j["target"] = static_cast<int32_t>(v.target);
    j["goalScore"] = v.goalScore;
    j["additionalRequirement"] = v.additionalRequirement;
}

template <typename Json>
void Parse(const Json& j, WinCondition& v) {
    record_json::RequireObject(j, "WinCondition");
    int32_t target = static_cast<int32_t>(v.target);
    record_json::Read(j, "target", target);
    v.target = static_cast<LevelTarget>(target);
    record_json::Read(j, "goalScore", v.goalScore);
    record_json::Read(j, "additionalRequirement", v.additionalRequirement);
}

template <typename Json>
void Write(Json& j, const LevelData& v) {
    j = Json::object();
    j["level"] = v.level;
    j["condition"] = v.condition;
    j["currentConditionPoint"] = v.currentConditionPoint;
    j["platInfo"] = v.platInfo;
    j["pieces"] = v.pieces;
    j["locker"] = v.locker;
    j["unlockedPlatform"] = v.unlockedPlatform;
    j["numRevive"] = v.numRevive;
}

template <typename Json>
void Parse(const Json& j, LevelData& v) {
    record_json::RequireObject(j, "LevelData");
    record_json::Read(j, "level", v.level);
    record_json::Read(j, "condition", v.condition);
    record_json::Read(j, "currentConditionPoint", v.currentConditionPoint);
    record_json::Read(j, "platInfo", v.platInfo);
    record_json::Read(j, "pieces", v.pieces);
    record_json::Read(j, "locker", v.locker);
    record_json::Read(j, "unlockedPlatform", v.unlockedPlatform);
    record_json::Read(j, "numRevive", v.numRevive);
}

}  // namespace

void to_json(nlohmann::json& j, const WinCondition& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const WinCondition& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, WinCondition& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, WinCondition& v) {
    Parse(j, v);
}

void to_json(nlohmann::json& j, const LevelData& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const LevelData& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, LevelData& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, LevelData& v) {
    Parse(j, v);
}
