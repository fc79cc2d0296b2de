/*
 * Gives each stopwatch table its single instance and keeps count of the time the app spends away
 * during a marked interruption. BeginInterruption and EndInterruption bracket that time,
 * OnAppPause stamps its start, and FoldPause turns the stamp into seconds in totalPauseTime. The
 * next GetDuration of session time or total play time adds those seconds and zeroes them. The
 * PliqDurations functions pass load, pause, quit and reset on to all seven tables.
 */
#include "backend/analytics/DurationTables.h"
#include "backend/analytics/PliqSessionTime.h"
#include "backend/analytics/PliqTotalTimePlay.h"
#include "backend/core/PliqService.h"
#include "engine/time/Clock.h"

namespace backend {

// Follows the client's TimeCount, not a wall clock; without a client the time is 0.
int PliqDurationNow() {
    PliqService* client = PliqService::GetInstance();
    return client ? client->TimeCount : 0;
}

PliqLevelDuration& PliqLevelDuration::Instance() {
    static PliqLevelDuration table;
    return table;
}
PliqLevelMiniGameDuration& PliqLevelMiniGameDuration::Instance() {
    static PliqLevelMiniGameDuration table;
    return table;
}
PliqTaskQuestDuration& PliqTaskQuestDuration::Instance() {
    static PliqTaskQuestDuration table;
    return table;
}
DurationWatcher& DurationWatcher::Instance() {
    static DurationWatcher table;
    return table;
}
SingleDurationWatcher& SingleDurationWatcher::Instance() {
    static SingleDurationWatcher table;
    return table;
}
PliqSessionTime& PliqSessionTime::Instance() {
    static PliqSessionTime table;
    return table;
}
PliqTotalTimePlay& PliqTotalTimePlay::Instance() {
    static PliqTotalTimePlay table;
    return table;
}

// --- interruptions ----------------------------------------------------------------------------

engine::DateTime PliqPausedDuration::GetCurrentTime() const {
    return engine::Clock::LocalNow();
}

// A mark set by BeginInterruption is used up by the pause that follows it, so a later pause
// without a new mark sets no stamp and its time away is not counted.
void PliqPausedDuration::OnAppPause(bool pause) {
    isApplicationPaused = pause;
    PliqDuration<std::string>::OnAppPause(pause);
    if (pause) {
        if (isMarkApplicationPause) {
            timeStartPause = GetCurrentTime();
            isMarkApplicationPause = false;
        }
    } else if (!isMarkApplicationPause) {
        FoldPause();
    }
}

void PliqPausedDuration::BeginInterruption() {
    isMarkApplicationPause = true;
    // When the app is already paused, the pause call that would set the stamp has gone by, so it
    // is set here.
    if (isApplicationPaused) {
        timeStartPause = GetCurrentTime();
        isMarkApplicationPause = false;
    }
}

void PliqPausedDuration::EndInterruption() {
    isMarkApplicationPause = false;
    // While the app is still paused the stamp stays, and the resume folds it in OnAppPause.
    if (!isApplicationPaused) FoldPause();
}

void PliqPausedDuration::FoldPause() {
    // A year of 1970 or earlier counts as no stamp, so an ordinary resume adds nothing.
    if (timeStartPause.Year() <= 1970) return;
    double seconds = (GetCurrentTime() - timeStartPause).TotalSeconds();
    // Whole seconds only: stamped at 10:00:05 and folded at 10:00:35.8 adds 30. A clock set back
    // gives a negative span, which is not added, but the stamp is cleared all the same.
    if (seconds > 0) totalPauseTime += static_cast<int>(seconds);
    timeStartPause = NoPause();
}

void PliqPausedDuration::ResetInterruptions() {
    isApplicationPaused = false;
    isMarkApplicationPause = false;
    timeStartPause = NoPause();
    totalPauseTime = 0;
}

// --- session time -----------------------------------------------------------------------------

void PliqSessionTime::OnLoadGame() {
    LoadDataFromCache();
    Restart();
}

void PliqSessionTime::Restart() {
    RemoveKey(kKey);
    StartSession();
}

// Reading uses the session up: the pause seconds are zeroed and the key removed, so the session
// must be started again before it can be measured again.
int PliqSessionTime::GetDuration() {
    int seconds = PliqPausedDuration::GetDuration(kKey) + totalPauseTime;
    totalPauseTime = 0;
    RemoveKey(kKey);
    return seconds;
}

bool PliqSessionTime::IsFirstSessionTime() {
    // Only the presence of the key counts, not the 0 stored under it.
    if (engine::Prefs::HasKey(kFirstSessionPref)) return false;
    engine::Prefs::SetInt(kFirstSessionPref, 0);
    return true;
}

// --- total play time --------------------------------------------------------------------------

void PliqTotalTimePlay::OnLoadGame() {
    LoadDataFromCache();
    if (!Exist(kKey)) Start(kKey);
}

int PliqTotalTimePlay::GetDuration(const std::string& key) {
    int seconds = PliqPausedDuration::GetDuration(key);
    if (key == kKey) {
        // The sum is set as the key's new value because totalPauseTime is zeroed: 100 seconds
        // played and 20 away return 120, and the total goes on from 120.
        seconds += totalPauseTime;
        totalPauseTime = 0;
        Set(key, static_cast<float>(seconds));
    }
    return seconds;
}

// --- all tables ---------------------------------------------------------------------------------

void PliqDurations::LoadAll() {
    PliqTotalTimePlay::Instance().OnLoadGame();
    PliqTaskQuestDuration::Instance().OnLoadGame();
    PliqLevelDuration::Instance().OnLoadGame();
    PliqLevelMiniGameDuration::Instance().OnLoadGame();
    PliqSessionTime::Instance().OnLoadGame();
    DurationWatcher::Instance().OnLoadGame();
    SingleDurationWatcher::Instance().OnLoadGame();
}

void PliqDurations::PauseAll(bool pause) {
    PliqLevelDuration::Instance().OnAppPause(pause);
    PliqLevelMiniGameDuration::Instance().OnAppPause(pause);
    PliqTaskQuestDuration::Instance().OnAppPause(pause);
    PliqSessionTime::Instance().OnAppPause(pause);
    DurationWatcher::Instance().OnAppPause(pause);
    SingleDurationWatcher::Instance().OnAppPause(pause);
    PliqTotalTimePlay::Instance().OnAppPause(pause);
}

void PliqDurations::QuitAll() {
    PliqLevelDuration::Instance().OnAppQuit();
    PliqLevelMiniGameDuration::Instance().OnAppQuit();
    PliqTaskQuestDuration::Instance().OnAppQuit();
    PliqSessionTime::Instance().OnAppQuit();
    DurationWatcher::Instance().OnAppQuit();
    PliqTotalTimePlay::Instance().OnAppQuit();
    SingleDurationWatcher::Instance().OnAppQuit();
}

void PliqDurations::ResetAll() {
    PliqLevelDuration::Instance().ResetMemory();
    PliqLevelMiniGameDuration::Instance().ResetMemory();
    PliqTaskQuestDuration::Instance().ResetMemory();
    DurationWatcher::Instance().ResetMemory();
    SingleDurationWatcher::Instance().ResetMemory();
    PliqSessionTime::Instance().ResetMemory();
    // Clears the pause flag, mark, stamp and pause seconds, so that none of the old client's time
    // away is added to the new one's.
    PliqSessionTime::Instance().ResetInterruptions();
    PliqTotalTimePlay::Instance().ResetMemory();
    PliqTotalTimePlay::Instance().ResetInterruptions();
}

}  // namespace backend
