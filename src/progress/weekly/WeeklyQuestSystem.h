// Weekly quests: a set of seven tasks drawn from the authored pool (WeeklyQuestPool) so that they are
// worth 100 stars, renewed when it is a day old (the anchor "LAST_RESET_WEEKLY" is 07:00 local of the
// day it was drawn), three chests opened by stars (bronze 30, silver 60, gold 100). The set and its
// progress live in the player store; the anchor and the per-slot completion marks in preferences.
//
// Game code everywhere reports progress by target through the static AddIntoProgress. One instance
// for the whole run (made with the persistent services); a second copy destroys itself. When the app
// goes to the background it asks for the weekly reminder (id 102) on the day of the next renewal.
//
// ClearXConsecutiveLevelsOnFirstTry gains 1 per won level and nothing lowers it: a loss or a retry
// keeps what the player has (a player never sees a bar go back), although the task's text speaks of
// consecutive first tries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "progress/store/GameData.h"
#include "progress/weekly/WeeklyQuestPool.h"
#include "progress/weekly/WeeklyTask.h"
#include "shell/Singleton.h"

class WeeklyQuestSystem : public PersistentSingleton<WeeklyQuestSystem> {
  public:
    static constexpr const char* LastResetKey = "LAST_RESET_WEEKLY";
    static constexpr const char* NewlyCompleteKey = "newlyComplete";  // + slot 0..6
    static constexpr const char* ReddotKey = "Weekly";
    static constexpr int ResetHour = 7;
    static constexpr int Thresholds[3] = {30, 60, 100};  // bronze, silver, gold
    static constexpr int MaxStars = 100;
    // Slot marks: not yet noticed complete, complete and not yet shown, shown.
    static constexpr int NotNoticed = 0, NewlyComplete = 1, CompletionShown = 2;
    // The reward screen's chest types of bronze, silver and gold.
    static constexpr int ChestTypes[3] = {1, 2, 3};

    WeeklyQuestPool pool;

    // Adds `num` to every task of `target` in the stored set (nothing when there is none).
    // `additionInfo` carries a detail some callers have, such as the colour id of cleared pieces;
    // no task uses it.
    static void AddIntoProgress(WeeklyTarget target, int num, int additionInfo);

    // The task's text as the popup shows it (N is its targetValue).
    static std::string TaskText(const WeeklyTask& task);
    // The icon's key ("b_1", "target_score_small", "icon-daily", ...); "" for none. The sprite
    // resource is "Sprite/" + key.
    static std::string IconKey(WeeklyTarget target);

    // Reads the packaged pool.
    void LoadContent();

    // Anchors a new set at 07:00 today, draws it from the pool and stores it (progress zeroed, chests
    // unclaimed), clears the slot marks and reports each task started. A pool without a set stores an
    // empty one (logged).
    void RequestNewListTask();
    // Draws a set when there is none, the stored one is empty, or it is due (NeedResetData). True
    // when it drew.
    bool RequestNewListTaskIfNeeded();
    // The stored set; null without a player store.
    const WeeklyQuestActive* GetWeeklyQuestData() const;
    bool HasSet() const;
    // Stars of the tasks whose progress has reached their target value.
    int GetTotalStar() const;
    bool IsTaskComplete(int slot) const;
    // The chests: each pays its fixed array (tracked as received from "Feature"/"WeeklyTask"), is
    // marked claimed, adds one random line of its list and shows the reward screen with only that
    // line, then announces OnReddotChangeState. Nothing happens (false) when the chest is already
    // claimed or the stars are short of its threshold.
    bool GetRewardBronze() { return GetReward(0); }
    bool GetRewardSilver() { return GetReward(1); }
    bool GetRewardGold() { return GetReward(2); }
    bool GetReward(int chest);
    bool CanOpenChest(int chest) const;
    bool IsChestClaimed(int chest) const;
    // The anchor + one day; from now when the anchor is missing.
    engine::DateTime GetNextResetTime() const;
    // The anchor as stored; nullopt when missing or unreadable.
    std::optional<engine::DateTime> LastReset() const;
    // True when a day or more has passed since the anchor, or the anchor is missing or unreadable
    // (a set whose anchor was lost would otherwise never be renewed).
    bool NeedResetData() const;
    // Marks every complete task whose slot is still NotNoticed as NewlyComplete.
    void GetAllNewlyComplete();
    bool IsHavingNewlyComplete() const;
    static int SlotMark(int slot);
    static void SetSlotMark(int slot, int mark);
    // The home button's red dot: a newly complete task or a chest that can be opened.
    bool AllowShowReddot();

    void OnCreate() override;
    void OnDestroy() override;
    void OnAppPause(bool paused) override;
};
