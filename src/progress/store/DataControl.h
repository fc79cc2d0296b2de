// The player store: owns the one GameData for the whole run and keeps "data.dat" in the persistent
// data folder up to date. Every resource change goes through here and is announced on the event bus
// as OnResourceChange with the key.
//
// Saves replace the file atomically (temporary file, then rename) and are made durable when the app
// pauses or quits. Beside the file the store keeps its checksum and the save before it (see
// SaveGenerations). A file that cannot be read or does not match its checksum is kept beside as
// "data.dat.bad-<local time>"; the previous save takes its place, or a new player's record when
// there is none that reads. Values out of range (a negative level index or balance) are brought
// into range as the file is read.
//
// Survives scene changes; a second copy destroys itself. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveGenerations.h"
#include "shell/Singleton.h"

class DataControl : public PersistentSingleton<DataControl> {
  public:
    static constexpr const char* FileName = "data.dat";
    static constexpr const char* BadFileInfix = ".bad-";
    // Post-game play replays this many levels from index Constants::MaxLevelIndex on.
    static constexpr int PostGameLevelCount = 10;

    GameData gameData;

    // Reads the file into gameData; a missing file gives a new player's record (saved at once), an
    // unreadable one is kept aside and replaced the same way.
    void LoadData();
    // A new player's record, saved.
    void ResetData();
    // Stamps SaveTime and writes the file. `postData` is accepted for callers and has no effect. A
    // failed write is logged; memory keeps the change and the previous file stays as it was.
    void SaveData(bool postData = false);
    // Forgets the unfinished level only, then saves.
    void DeleteData();

    bool HasCompletedTutorial(int tutorialID) const;
    void CompleteTutorial(int tutorialID);

    // "c_2" first starts an infinite-energy period if none runs and afterwards announces
    // OnEnergyChangeState; "c_3" is capped at 5; "c_4" is applied only while it is 0; "c_1" also
    // counts toward the weekly CollectXCoins tasks.
    void AddResource(const std::string& key, int value, bool isSaveData);
    // A balance that would fall below 1 is removed. No sufficiency check: callers ask
    // HasEnoughResource first. The event is sent even when the key is absent.
    void UseResource(const std::string& key, int value, bool isSaveData);
    void SetResource(const std::string& key, int value, bool isSave);
    int GetResource(const std::string& key) const;
    bool HasEnoughResource(const std::string& key, int value) const;

    // The 0-based index of the level to play. Past the last main level the post-game index is kept
    // within the ring of PostGameLevelCount levels (repaired here when it is outside).
    int GetLevelIndex();
    // Post-game: sets PostLevelIndex and saves. Otherwise sets LevelIndex without saving.
    void SetLevelIndex(int level);
    void SetLevelData(const LevelData& data);

    // A new weekly record with these tasks, zero progress and no chest claimed; saved.
    void SetWeeklyTaskData(const std::vector<WeeklyTask>& data);
    // Adds to every task of `target`; a task that crosses its target value is reported done. Saves
    // (also when nothing changed).
    void AddWeeklyTaskProgress(WeeklyTarget target, int value);
    WeeklyQuestActive& GetAllWeeklyQuestData() { return gameData.weeklyQuestData; }
    // 0 bronze, 1 silver, 2 gold; other values change nothing. Saves.
    void SetRewardWeeklyQuest(int rewardType);
    bool IsWeeklyRewarded(int type) const;

    // "<persistent data folder>/data.dat".
    const std::string& FilePath() const { return filePath; }
    // True while the last save attempt failed (the file holds older progress than memory).
    bool LastSaveFailed() const { return saveFailed; }
    // True when the file holds a save that has not been fsynced yet.
    bool HasUnsyncedSave() const { return unsynced; }
    // True once the loaded save has chosen the first scene (Game before the first win, else Home)
    // and is leading the player off the splash screen, through an update check when online.
    bool LeadsFirstScene() const { return leadsFirstScene; }

    void OnCreate() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

  private:
    bool WriteFile(bool fsync);
    // `file` moved aside as "<file>.bad-<local time>".
    void KeepUnreadableFile(const std::string& file);
    // Takes a record read from a file: brings it into range, and saves when asked or repaired.
    void Use(GameData data, bool save);
    void MakeDurable();
    engine::Routine CoLoadFirstScene(std::string sceneName);

    std::string filePath;
    SaveGenerations saves;
    bool saveFailed = false;
    bool unsynced = false;      // written since the last fsync
    bool inBackground = false;  // between app pause and resume every save is synced at once
    bool leadsFirstScene = false;
};
