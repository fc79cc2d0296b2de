/*
 * Keeps the player's resource balances as a list searched by key, and turns the whole record into
 * JSON text and back. The resource methods share one linear lookup and widen sums to long long
 * before clamping, so a balance stops at the int limits. The field lists above the helpers
 * generate the to_json and from_json functions that the two text methods rely on. Reading reports
 * failure through an empty result and an optional message.
 */
#include "progress/store/GameData.h"

#include <algorithm>
#include <limits>

#include "progress/store/RecordJson.h"

// The stored fields, in the order of their keys in the file.
RECORD_JSON_FIELDS(TutorialData, completedTutorials)
RECORD_JSON_FIELDS(WeeklyQuestActive, tasks, process, isClaimedBronze, isClaimedSilver, isClaimedGold)
RECORD_JSON_FIELDS(LoseLevelData, level, numLose)
RECORD_JSON_FIELDS(GameData, LevelIndex, PostLevelIndex, SaveTime, userId, LevelData, resources, tutorialData,
                   storyData, lastUseHeartTime, lastAddInfiniteHeartTime, weeklyQuestData, LoseLevelData)

namespace {

// Balances saturate instead of wrapping around.
int ClampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The first match wins. The iterator goes stale once the list grows or loses an entry, so callers
// use it at once.
std::vector<ItemValue>::iterator FindEntry(std::vector<ItemValue>& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&](const ItemValue& v) { return v.id == key; });
}

std::vector<ItemValue>::const_iterator FindEntry(const std::vector<ItemValue>& list, const std::string& key) {
    return std::find_if(list.begin(), list.end(), [&](const ItemValue& v) { return v.id == key; });
}

}  // namespace

bool TutorialData::HasCompleted(int id) const {
    return std::find(completedTutorials.begin(), completedTutorials.end(), id) != completedTutorials.end();
}

void TutorialData::Complete(int id) {
    completedTutorials.push_back(id);
}

// A negative value lowers the balance but keeps the entry even at 0 or below, unlike UseResource.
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
    // With 5 stored, using 4 leaves 1, while using 5 or 7 removes the entry, so no debt is kept.
    // Callers that must refuse an unaffordable price ask HasEnoughResource first.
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

// An entry set to 0 passes for value 0, whereas an absent key fails, though GetResource returns 0
// for both.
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
    // The false argument turns parse exceptions off, so bad syntax comes back as a discarded
    // value.
    auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        if (error) *error = std::string("the JSON text is not an object but ") + doc.type_name();
        return std::nullopt;
    }
    // Fields are read into a local record, so a throw halfway drops it and the caller never sees a
    // partly filled one.
    try {
        GameData data;
        from_json(doc, data);
        return data;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}
