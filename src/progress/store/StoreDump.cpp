/*
 * Builds two JSON views of the game's state, one from the live DataControl and one from the stored
 * preferences, and registers the functions that build them with the inspector under a name each.
 * The values are read when a function runs, so a dump shows that moment and not the time of
 * registration. Both reach their data through static calls, which is why the World argument stays
 * unnamed.
 */
#include "progress/store/StoreDump.h"

#include <nlohmann/json.hpp>

#include "engine/io/Inspector.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "progress/store/PrefInfo.h"
#include "shell/Constants.h"

namespace {

nlohmann::json StoreSection(engine::World&) {
    const DataControl* store = DataControl::Instance();
    // Without a DataControl the section is JSON null, which a reader can tell apart from a store
    // full of zeros.
    if (!store) return nullptr;
    const GameData& data = store->gameData;

    using Item = Constants::Item;
    nlohmann::json resources = nlohmann::json::object();
    // The known keys go in first so that each one appears in the dump even when the save has no
    // entry for it.
    for (const char* key :
         {Item::COIN, Item::INFINITE_LIFE, Item::HEART, Item::REMOVE_ADS, Item::DECOR_MATERIAL,
          Item::BOOSTER_HAMMER, Item::BOOSTER_SWAP, Item::BOOSTER_REROLL})
        resources[key] = data.GetResource(key);
    // This has to follow the fixed keys: an entry overwrites the value under the same key, and of
    // two entries with one id the later one stays.
    for (const ItemValue& entry : data.resources) resources[entry.id] = entry.number;  // any other key too

    nlohmann::json tasks = nlohmann::json::array();
    const WeeklyQuestActive& weekly = data.weeklyQuestData;
    // Tasks and process are matched by index and may differ in length: with 7 tasks and 5 progress
    // values, the tasks at 5 and 6 show 0 and nothing is read past the end.
    for (std::size_t i = 0; i < weekly.tasks.size(); ++i) {
        const WeeklyTask& t = weekly.tasks[i];
        tasks.push_back({{"target", WeeklyTargetName(t.target)},
                         {"targetValue", t.targetValue},
                         {"reward", t.reward},
                         {"progress", i < weekly.process.size() ? weekly.process[i] : 0}});
    }

    nlohmann::json out;
    out["resources"] = resources;
    out["LevelIndex"] = data.LevelIndex;
    out["PostLevelIndex"] = data.PostLevelIndex;
    out["LevelData"] = data.LevelData;
    out["completedTutorials"] = data.tutorialData.completedTutorials;
    out["lastUseHeartTime"] = data.lastUseHeartTime;
    out["lastAddInfiniteHeartTime"] = data.lastAddInfiniteHeartTime;
    out["weekly"] = {{"tasks", tasks},
                     {"process", weekly.process},
                     {"isClaimedBronze", weekly.isClaimedBronze},
                     {"isClaimedSilver", weekly.isClaimedSilver},
                     {"isClaimedGold", weekly.isClaimedGold}};
    out["LoseLevelData"] = data.LoseLevelData;
    out["lastSaveFailed"] = store->LastSaveFailed();
    return out;
}

// The stored values under their keys: the keys with a fixed name, plus the retention days and the
// funnel the game uses. Keys whose suffix is open-ended (per ad placement, per level) cannot be
// listed without a key index.
nlohmann::json PrefsSection(engine::World&) {
    using engine::Prefs;
    nlohmann::json out;
    for (const char* key :
         {PrefInfo::AskForPermissionKey, PrefInfo::UserSessionKey, PrefInfo::AdsInterCountKey,
          PrefInfo::AdsRewardCountKey, PrefInfo::TotalTimeUserPlayedKey, PrefInfo::TutDecorationKey,
          PrefInfo::DayPlayedKey, PrefInfo::PostLevelPopupShowedKey})
        out[key] = Prefs::GetInt(key, 0);
    // Kept out of the loop above because its fallback differs: when nothing is stored it reads 1,
    // not 0.
    out[PrefInfo::AdOnKey] = Prefs::GetInt(PrefInfo::AdOnKey, 1);
    for (int day : {3, 7}) {
        std::string key = std::string(PrefInfo::TrackingRetentionKey) + std::to_string(day);
        out[key] = Prefs::GetInt(key, 0);
    }
    std::string funnel = std::string(PrefInfo::FunnelLogKey) + "FTUE";
    out[funnel] = Prefs::GetInt(funnel, 0);
    out[PrefInfo::FirstTimePlayKey] = Prefs::GetString(PrefInfo::FirstTimePlayKey, "");
    out[PrefInfo::LastTimeLoginKey] = Prefs::GetString(PrefInfo::LastTimeLoginKey, "");
    return out;
}

}  // namespace

void RegisterStoreDumpSections() {
    engine::Inspector::AddSection("store", StoreSection);
    engine::Inspector::AddSection("prefs", PrefsSection);
}
