// The stopwatch tables of levels, mini-game levels, tasks and the general watchers. Each is one per
// process, made on first use; a new client forgets their memory (PliqDurations::ResetAll) and loads
// the saved ones again on its first frame.
#pragma once

#include <string>

#include "backend/analytics/PliqDuration.h"

namespace backend {

using StringDuration = PliqDuration<std::string>;

class PliqLevelDuration : public StringDuration {
  public:
    static PliqLevelDuration& Instance();
    void StartLevel(const std::string& level) { Start(level); }
    int EndLevel(const std::string& level) { return End(level); }
    int GetLevelDuration(const std::string& level) { return GetDuration(level); }
    void RemoveLevel(const std::string& level) { RemoveKey(level); }

  private:
    PliqLevelDuration() : StringDuration("pliq_level_duration", PliqDurationMode::SingleKey, true) {}
};

class PliqLevelMiniGameDuration : public StringDuration {
  public:
    static PliqLevelMiniGameDuration& Instance();
    static std::string GetKey(const std::string& gameName, const std::string& level) {
        return gameName + "_" + level;
    }
    void StartLevel(const std::string& gameName, const std::string& level) { Start(GetKey(gameName, level)); }
    int EndLevel(const std::string& gameName, const std::string& level) {
        return End(GetKey(gameName, level));
    }

  private:
    PliqLevelMiniGameDuration()
        : StringDuration("pliq_level_mini_game_duration", PliqDurationMode::SingleKey, true) {}
};

class PliqTaskQuestDuration : public StringDuration {
  public:
    static PliqTaskQuestDuration& Instance();
    void StartTask(const std::string& task) { Start(task); }
    int EndTask(const std::string& task) { return End(task); }
    int GetTaskDuration(const std::string& task) { return GetDuration(task); }
    void RemoveTask(const std::string& task) { RemoveKey(task); }

  private:
    PliqTaskQuestDuration() : StringDuration("pliq_task_duration", PliqDurationMode::MultipleKey, true) {}
};

// Any number of keys at once, saved.
class DurationWatcher : public StringDuration {
  public:
    static DurationWatcher& Instance();
    void StartWatch(const std::string& key) { Start(key); }
    int StopWatch(const std::string& key) { return End(key); }

  private:
    DurationWatcher() : StringDuration("DurationWatcher", PliqDurationMode::MultipleKey, true) {}
};

// One key at a time, not saved.
class SingleDurationWatcher : public StringDuration {
  public:
    static SingleDurationWatcher& Instance();
    bool ExistKey(const std::string& key) const { return Exist(key); }
    void StartWatch(const std::string& key) { Start(key); }
    int StopWatch(const std::string& key) { return End(key); }
    int GetCurrentDuration(const std::string& key) { return GetDuration(key); }
    int GetLast() { return GetLastDuration(); }

  private:
    SingleDurationWatcher() : StringDuration("SingleDurationWatcher", PliqDurationMode::SingleKey, false) {}
};

// Every table at once, in the client's orders.
struct PliqDurations {
    // Load order at the client's first frame: total play time, tasks, levels, mini-game levels,
    // session time, the general watcher, the single watcher.
    static void LoadAll();
    // Pause order: levels, mini-game levels, tasks, session time, watcher, single watcher, total
    // play time.
    static void PauseAll(bool pause);
    // Quit order: levels, mini-game levels, tasks, session time, watcher, total play time, single
    // watcher.
    static void QuitAll();
    // Forgets every table's memory and the interruption bookkeeping (a new client).
    static void ResetAll();
};

}  // namespace backend
