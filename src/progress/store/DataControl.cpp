#include "progress/store/DataControl.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/time/Clock.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/SaveFileFormat.h"
#include "progress/store/SaveRanges.h"
#include "progress/store/StoreDump.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "shell/Constants.h"
#include "shell/GlobalControll.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "tracking/PliqController.h"
#include "tracking/TrackingController.h"

namespace {

// Additions to "c_3" stop here whatever the energy service's own capacity is.
constexpr int kEnergyCap = 5;

float NowAsSaveTime() {
    return static_cast<float>(engine::Clock::LocalNow().Ticks());
}

// "yyyyMMddHHmmss"
std::string CompactStamp(engine::DateTime t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return buf;
}

void LoadFirstScene(const std::string& sceneName) {
    // The store leads the player off the splash screen, so the first launch straight into a level
    // marks the stage as in game here, as the splash screen's own way into the level would.
    if (sceneName == "Game") GlobalControll::CurrentStage = ScreenStage::InGame;
    if (SceneController* loader = SceneController::Instance())
        loader->LoadScene(sceneName, true);
    else
        engine::Log::Error("no scene loader: cannot open the first scene '" + sceneName + "'");
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void DataControl::OnCreate() {
    PersistentSingleton<DataControl>::OnCreate();
    if (IsDuplicate()) return;
    filePath = engine::Paths::Combine(engine::Paths::PersistentDataPath(), FileName);
    saves = SaveGenerations(filePath);
    RegisterStoreDumpSections();

    LoadData();
    if (PliqController* backend = PliqController::Instance()) backend->LogRetention();
    // A player who has not won a level yet goes straight into level 1.
    leadsFirstScene = true;
    StartRoutine(CoLoadFirstScene(gameData.LevelIndex == 0 ? "Game" : "Home"));
}

// Other services save in their own pause handlers (the level in progress, a life taken), before or
// after this one, so saves made while in the background are synced as they happen.
void DataControl::OnAppPause(bool paused) {
    inBackground = paused;
    if (paused) MakeDurable();
}

void DataControl::OnAppQuit() {
    MakeDurable();
}

engine::Routine DataControl::CoLoadFirstScene(std::string sceneName) {
    // The store is made while its splash screen is being built: one frame on, the splash is the
    // active scene, so the scene change below takes it away (a change asked for at once, as a
    // player already logged in would, remembered the bootstrap screen and left the splash on).
    co_await engine::NextFrame();
    PliqController* backend = PliqController::Instance();
    if (!backend || !PliqController::IsLoggedIn() || !PliqController::IsNetworkReachable()) {
        co_await engine::Wait(1.0f);
        LoadFirstScene(sceneName);
        co_return;
    }
    // The callbacks may come from a popup long after this routine ended, so they hold only the name.
    backend->PliqUpdate([sceneName] { LoadFirstScene(sceneName); },
                        [sceneName] { LoadFirstScene(sceneName); });
}

// --- the file ----------------------------------------------------------------------------------

namespace {

// One generation of the save, checked, decoded and parsed; nullopt with the reason.
std::optional<GameData> ReadSave(const std::string& file, std::string* error) {
    auto bytes = SaveGenerations::Read(file, error);
    if (!bytes) return std::nullopt;
    auto text = SaveFileFormat::Decode(*bytes, error);
    if (!text) return std::nullopt;
    engine::Log::Debug(*text);
    return GameData::FromJsonText(*text, error);
}

}  // namespace

void DataControl::LoadData() {
    if (!engine::Files::Exists(filePath)) {
        ResetData();
        return;
    }
    std::string error;
    if (auto loaded = ReadSave(filePath, &error)) {
        Use(std::move(*loaded), false);
        return;
    }
    KeepUnreadableFile(filePath);
    const std::string previous = saves.PreviousPath();
    std::string previousError = "there is none";
    if (engine::Files::Exists(previous)) {
        if (auto loaded = ReadSave(previous, &previousError)) {
            engine::Log::Error("cannot read the save file '" + filePath + "': " + error +
                               "; loaded the previous save '" + previous + "' instead");
            Use(std::move(*loaded), true);  // a current file again at once
            return;
        }
        engine::Log::Error("cannot read the previous save '" + previous + "' either: " + previousError);
        KeepUnreadableFile(previous);
    }
    engine::Log::Error("cannot read the save file '" + filePath + "': " + error);
    ResetData();
}

void DataControl::Use(GameData data, bool save) {
    gameData = std::move(data);
    std::string repaired = BringSaveIntoRange(gameData);
    if (!repaired.empty()) engine::Log::Warning("save: values out of range brought into range: " + repaired);
    if (save || !repaired.empty()) SaveData();
}

// The unreadable file may still hold a player's progress worth recovering by hand.
void DataControl::KeepUnreadableFile(const std::string& file) {
    std::string base = file + BadFileInfix + CompactStamp(engine::Clock::LocalNow());
    std::string target = base;
    for (int n = 2; engine::Files::Exists(target); ++n) target = base + "-" + std::to_string(n);
    std::string error;
    if (engine::Files::Rename(file, target, &error))
        engine::Log::Warning("kept the unreadable save as '" + target + "'");
    else
        engine::Log::Warning("could not keep the unreadable save aside: " + error);
}

void DataControl::ResetData() {
    gameData = GameData{};
    SaveData();
}

void DataControl::SaveData(bool postData) {
    (void)postData;
    gameData.SaveTime = NowAsSaveTime();
    WriteFile(inBackground);
}

bool DataControl::WriteFile(bool fsync) {
    std::string bytes = SaveFileFormat::Encode(gameData.ToJsonText());
    std::string error, warning;
    if (!saves.Write(bytes, fsync, &error, &warning)) {
        engine::Log::Error("cannot save progress: " + error);
        saveFailed = true;
        return false;
    }
    if (!warning.empty()) engine::Log::Warning(warning);
    saveFailed = false;
    unsynced = !fsync;
    return true;
}

// Saves are not synced one by one (they are frequent); going to the background or quitting is when
// a phone may kill the process, so that is when they are made durable. A save that failed earlier is
// tried again here, since memory holds progress the file lacks.
void DataControl::MakeDurable() {
    if (filePath.empty()) return;
    if (saveFailed) {
        gameData.SaveTime = NowAsSaveTime();
        WriteFile(true);
        return;
    }
    if (!unsynced) return;
    std::string error;
    if (!saves.MakeDurable(&error)) {
        engine::Log::Error("cannot make the save durable: " + error);
        return;
    }
    unsynced = false;
}

void DataControl::DeleteData() {
    gameData.LevelData = LevelData{};
    SaveData();
}

// --- tutorials ---------------------------------------------------------------------------------

bool DataControl::HasCompletedTutorial(int tutorialID) const {
    return gameData.tutorialData.HasCompleted(tutorialID);
}

void DataControl::CompleteTutorial(int tutorialID) {
    gameData.tutorialData.Complete(tutorialID);
    SaveData();
}

// --- resources ---------------------------------------------------------------------------------

void DataControl::AddResource(const std::string& key, int value, bool isSaveData) {
    using Item = Constants::Item;
    if (key == Item::INFINITE_LIFE) {
        if (EnergySystem* energy = EnergySystem::Instance())
            energy->SetFragInfiniteTimer();
        else
            engine::Log::Warning(
                "no energy service: unlimited-energy minutes added without starting a period");
    }
    bool adsFreeAlreadySet = key == Item::REMOVE_ADS && gameData.GetResource(key) != 0;
    if (!adsFreeAlreadySet) {
        if (key == Item::HEART && static_cast<long long>(value) + gameData.GetResource(key) >= kEnergyCap)
            gameData.SetResource(key, kEnergyCap);
        else
            gameData.AddResource(key, value);
    }
    if (key == Item::COIN) WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::CollectXCoins, value, -1);
    if (key == Item::INFINITE_LIFE) Publish(GameEventType::OnEnergyChangeState);
    Publish(GameEventType::OnResourceChange, {MessageValue(key)});
    if (isSaveData) SaveData();
}

void DataControl::UseResource(const std::string& key, int value, bool isSaveData) {
    gameData.UseResource(key, value);
    Publish(GameEventType::OnResourceChange, {MessageValue(key)});
    if (isSaveData) SaveData();
}

void DataControl::SetResource(const std::string& key, int value, bool isSave) {
    gameData.SetResource(key, value);
    Publish(GameEventType::OnResourceChange, {MessageValue(key)});
    if (isSave) SaveData();
}

int DataControl::GetResource(const std::string& key) const {
    return gameData.GetResource(key);
}

bool DataControl::HasEnoughResource(const std::string& key, int value) const {
    return gameData.HasEnoughResource(key, value);
}

// --- levels ------------------------------------------------------------------------------------

int DataControl::GetLevelIndex() {
    constexpr int last = Constants::MaxLevelIndex;
    if (gameData.LevelIndex <= last) return gameData.LevelIndex;
    // After the last main level the player replays `last` .. last + PostGameLevelCount - 1 in a ring.
    if (gameData.PostLevelIndex < last || gameData.PostLevelIndex >= last + PostGameLevelCount)
        gameData.PostLevelIndex = last;
    return gameData.PostLevelIndex;
}

void DataControl::SetLevelIndex(int level) {
    if (gameData.LevelIndex > Constants::MaxLevelIndex) {
        gameData.PostLevelIndex = level;
        SaveData();
    } else {
        gameData.LevelIndex = level;
    }
}

void DataControl::SetLevelData(const LevelData& data) {
    gameData.LevelData = data;
    SaveData();
    engine::Log::Debug("<color=green>Save level data</color>");
}

// --- weekly tasks ------------------------------------------------------------------------------

void DataControl::SetWeeklyTaskData(const std::vector<WeeklyTask>& data) {
    WeeklyQuestActive fresh;
    fresh.tasks = data;
    // One slot per task even for an unusually long list, so no task is without progress.
    fresh.process.assign(std::max<std::size_t>(WeeklyQuestActive::kSlots, data.size()), 0);
    gameData.weeklyQuestData = std::move(fresh);
    SaveData();
}

void DataControl::AddWeeklyTaskProgress(WeeklyTarget target, int value) {
    WeeklyQuestActive& weekly = gameData.weeklyQuestData;
    // A hand-edited or older record may have fewer slots than tasks.
    if (weekly.process.size() < weekly.tasks.size()) weekly.process.resize(weekly.tasks.size(), 0);
    for (std::size_t i = 0; i < weekly.tasks.size(); ++i) {
        const WeeklyTask& task = weekly.tasks[i];
        int old = weekly.process[i];
        if (task.target == target) {
            long long sum = static_cast<long long>(old) + value;
            weekly.process[i] = static_cast<int>(
                std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
        if (old < task.targetValue && weekly.process[i] >= task.targetValue)
            TrackingController::WeeklyTaskTracking(task, TaskQuestStatus::done);
    }
    SaveData();
}

void DataControl::SetRewardWeeklyQuest(int rewardType) {
    WeeklyQuestActive& weekly = gameData.weeklyQuestData;
    switch (rewardType) {
        case 0:
            weekly.isClaimedBronze = true;
            break;
        case 1:
            weekly.isClaimedSilver = true;
            break;
        case 2:
            weekly.isClaimedGold = true;
            break;
        default:
            break;
    }
    SaveData();
}

bool DataControl::IsWeeklyRewarded(int type) const {
    const WeeklyQuestActive& weekly = gameData.weeklyQuestData;
    switch (type) {
        case 0:
            return weekly.isClaimedBronze;
        case 1:
            return weekly.isClaimedSilver;
        case 2:
            return weekly.isClaimedGold;
        default:
            return false;
    }
}
