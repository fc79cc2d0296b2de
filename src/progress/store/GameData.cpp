#include "progress/store/GameData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "progress/store/RecordJson.h"

namespace {

// Balances saturate instead of wrapping around.
int ClampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::vector<ItemValue>::iterator FindEntry(std::vector<ItemValue>& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&](const ItemValue& v) { return v.id == key; });
}

std::vector<ItemValue>::const_iterator FindEntry(const std::vector<ItemValue>& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&](const ItemValue& v) { return v.id == key; });
}

// The float written as its shortest round-trip digits: the double nearest to those digits prints
// back as the same digits, so the text stays short and reads back to the same float.
double ShortestFloatAsDouble(float f) {
    char buf[64];
    auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, written.ptr, d);
    return d;
}

template <typename Json>
float ReadFloat(const Json& j, const char* key, float current) {
    auto it = j.find(key);
    if (it == j.end()) return current;
    if (!it->is_number())
        throw std::invalid_argument(std::string("\"") + key + "\": expected a number, found " +
                                    it->type_name());
    double d = it->template get<double>();
    // Below the midpoint between the largest float and 2^128 the value rounds to a finite float.
    constexpr double kFloatLimit = 0x1.ffffffp127;
    if (!std::isfinite(d) || !(std::fabs(d) < kFloatLimit))
        throw std::invalid_argument(std::string("\"") + key + "\": number " + it->dump() +
                                    " is outside the float range");
    return static_cast<float>(d);
}

template <typename Json>
void Write(Json& j, const TutorialData& v) {
    j = Json::object();
    j["completedTutorials"] = v.completedTutorials;
}

template <typename Json>
void Parse(const Json& j, TutorialData& v) {
    record_json::RequireObject(j, "TutorialData");
    record_json::Read(j, "completedTutorials", v.completedTutorials);
}

template <typename Json>
void Write(Json& j, const WeeklyQuestActive& v) {
    j = Json::object();
    j["tasks"] = v.tasks;
    j["process"] = v.process;
    j["isClaimedBronze"] = v.isClaimedBronze;
    j["isClaimedSilver"] = v.isClaimedSilver;
    j["isClaimedGold"] = v.isClaimedGold;
}

template <typename Json>
void Parse(const Json& j, WeeklyQuestActive& v) {
    record_json::RequireObject(j, "WeeklyQuestActive");
    record_json::Read(j, "tasks", v.tasks);
    record_json::Read(j, "process", v.process);
    record_json::Read(j, "isClaimedBronze", v.isClaimedBronze);
    record_json::Read(j, "isClaimedSilver", v.isClaimedSilver);
    record_json::Read(j, "isClaimedGold", v.isClaimedGold);
}

template <typename Json>
void Write(Json& j, const LoseLevelData& v) {
    j = Json::object();
    j["level"] = v.level;
    j["numLose"] = v.numLose;
}

template <typename Json>
void Parse(const Json& j, LoseLevelData& v) {
    record_json::RequireObject(j, "LoseLevelData");
    record_json::Read(j, "level", v.level);
    record_json::Read(j, "numLose", v.numLose);
}

template <typename Json>
void Write(Json& j, const GameData& v) {
    j = Json::object();
    j["LevelIndex"] = v.LevelIndex;
    j["PostLevelIndex"] = v.PostLevelIndex;
    j["SaveTime"] = ShortestFloatAsDouble(v.SaveTime);
    j["userId"] = v.userId;
    j["LevelData"] = v.LevelData;
    j["resources"] = v.resources;
    j["tutorialData"] = v.tutorialData;
    j["storyData"] = v.storyData;
    j["lastUseHeartTime"] = v.lastUseHeartTime;
    j["lastAddInfiniteHeartTime"] = v.lastAddInfiniteHeartTime;
    j["weeklyQuestData"] = v.weeklyQuestData;
    j["LoseLevelData"] = v.LoseLevelData;
}

template <typename Json>
void Parse(const Json& j, GameData& v) {
    record_json::RequireObject(j, "GameData");
    record_json::Read(j, "LevelIndex", v.LevelIndex);
    record_json::Read(j, "PostLevelIndex", v.PostLevelIndex);
    v.SaveTime = ReadFloat(j, "SaveTime", v.SaveTime);
    record_json::Read(j, "userId", v.userId);
    record_json::Read(j, "LevelData", v.LevelData);
    record_json::Read(j, "resources", v.resources);
    record_json::Read(j, "tutorialData", v.tutorialData);
    record_json::Read(j, "storyData", v.storyData);
    record_json::Read(j, "lastUseHeartTime", v.lastUseHeartTime);
    record_json::Read(j, "lastAddInfiniteHeartTime", v.lastAddInfiniteHeartTime);
    record_json::Read(j, "weeklyQuestData", v.weeklyQuestData);
    record_json::Read(j, "LoseLevelData", v.LoseLevelData);
}

}  // namespace

bool TutorialData::HasCompleted(int id) const {
    return std::find(completedTutorials.begin(), completedTutorials.end(), id) != completedTutorials.end();
}

void TutorialData::Complete(int id) {
    completedTutorials.push_back(id);
}

void GameData::AddResource(const std::string& key, int value) {
    auto it = FindEntry(resources, key);
    if (it == resources.end())
        resources.push_back({key, value});
    else
        *it = ItemValue{key, ClampToInt(static_cast<long long>(it->number) + value)};
}

void GameData::UseResource(const std::string& key, int value) {
    auto it = FindEntry(resources, key);
    if (it == resources.end()) return;
    int left = ClampToInt(static_cast<long long>(it->number) - value);
    if (left < 1)
        resources.erase(it);
    else
        *it = ItemValue{key, left};
}

void GameData::SetResource(const std::string& key, int value) {
    auto it = FindEntry(resources, key);
    if (it == resources.end())
        resources.push_back({key, value});
    else
        *it = ItemValue{key, value};
}

int GameData::GetResource(const std::string& key) const {
    auto it = FindEntry(resources, key);
    return it == resources.end() ? 0 : it->number;
}

bool GameData::HasEnoughResource(const std::string& key, int value) const {
    auto it = FindEntry(resources, key);
    return it != resources.end() && it->number >= value;
}

std::string GameData::ToJsonText() const {
    nlohmann::ordered_json j = *this;
    // Strings come from the game, but a stray invalid byte must not make the save throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<GameData> GameData::FromJsonText(std::string_view text, std::string* error) {
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        if (error) *error = std::string("the JSON text is not an object but ") + doc.type_name();
        return std::nullopt;
    }
    try {
        GameData data;
        from_json(doc, data);
        return data;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

void to_json(nlohmann::json& j, const TutorialData& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const TutorialData& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, TutorialData& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, TutorialData& v) {
    Parse(j, v);
}

void to_json(nlohmann::json& j, const WeeklyQuestActive& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const WeeklyQuestActive& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, WeeklyQuestActive& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, WeeklyQuestActive& v) {
    Parse(j, v);
}

void to_json(nlohmann::json& j, const LoseLevelData& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const LoseLevelData& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, LoseLevelData& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, LoseLevelData& v) {
    Parse(j, v);
}

void to_json(nlohmann::json& j, const GameData& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const GameData& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, GameData& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, GameData& v) {
    Parse(j, v);
}
