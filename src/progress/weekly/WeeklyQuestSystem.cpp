/*
 * Runs the life of a quest set: draws it, tells when it is due again, counts its stars, pays its
 * chests and decides whether the red dot shows. Apart from the pool, the state is kept outside the
 * object: tasks, progress and claimed chests in DataControl, the reset anchor and slot marks in
 * Prefs. Stars are not stored but summed from task progress on each request, and the chest checks
 * build on that sum. LoadContent has to run before a set is drawn or a chest is paid, because both
 * read the pool. Most queries accept a missing store and then report no set.
 */
#include "progress/weekly/WeeklyQuestSystem.h"

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/time/Clock.h"
#include "notifications/NotificationManager.h"
#include "progress/store/DataControl.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"
#include "ui/widgets/Reddot.h"

// Static, so callers need no instance of this class. Progress reported while there is no store is
// dropped, not kept for later.
void WeeklyQuestSystem::AddIntoProgress(WeeklyTarget target, int num, int additionInfo) {
    (void)additionInfo;
    if (DataControl* store = DataControl::Instance()) store->AddWeeklyTaskProgress(target, num);
}

// UseHammerXTimes with a targetValue of 50 gives "Use hammer 50 times". The switch has no default,
// which lets a compiler warn about a target added without a text; the final return serves values
// outside the enum.
std::string WeeklyQuestSystem::TaskText(const WeeklyTask& task) {
    const std::string n = std::to_string(task.targetValue);
    switch (task.target) {
        case WeeklyTarget::CollectXHexPieces:
            return "Collect " + n + " any hex pieces";
        case WeeklyTarget::CollectXPiecesOfYColor:
            return "Collect " + n + " pieces of Y color";
        case WeeklyTarget::UseSpinWheelXTimes:
            return "mission-";
        case WeeklyTarget::ClearXConsecutiveLevelsOnFirstTry:
            return "Clear " + n + " consecutive levels on first try";
        case WeeklyTarget::CollectXCoins:
            return "Collect " + n + " coins through level";
        case WeeklyTarget::ClaimDailyAllDailyRewards:
            return "Claim all daily rewards";
        case WeeklyTarget::UseBoosterXTimes:
            return "Use booster " + n + " times";
        case WeeklyTarget::UseRefreshXTimes:
            return "Use refresh " + n + " times";
        case WeeklyTarget::UseHammerXTimes:
            return "Use hammer " + n + " times";
        case WeeklyTarget::UseSwapXTimes:
            return "Use swap " + n + " times";
    }
    return "";
}

// Several targets share a key, for example hex pieces, boosters and the hammer, so an icon alone
// does not identify a task.
std::string WeeklyQuestSystem::IconKey(WeeklyTarget target) {
    switch (target) {
        case WeeklyTarget::CollectXHexPieces:
        case WeeklyTarget::UseBoosterXTimes:
        case WeeklyTarget::UseHammerXTimes:
            return Constants::Item::BOOSTER_HAMMER;
        case WeeklyTarget::CollectXPiecesOfYColor:
        case WeeklyTarget::UseSwapXTimes:
            return Constants::Item::BOOSTER_SWAP;
        case WeeklyTarget::UseRefreshXTimes:
            return Constants::Item::BOOSTER_REROLL;
        case WeeklyTarget::ClearXConsecutiveLevelsOnFirstTry:
            return "target_score_small";
        case WeeklyTarget::CollectXCoins:
            return Constants::Item::COIN;
        case WeeklyTarget::ClaimDailyAllDailyRewards:
            return "icon-daily";
        case WeeklyTarget::UseSpinWheelXTimes:
            return "";
    }
    return "";
}

void WeeklyQuestSystem::OnCreate() {
    PersistentSingleton<WeeklyQuestSystem>::OnCreate();
    // The base class has to run first, because it settles whether this copy is a duplicate. A
    // duplicate leaves here so that it does not touch the rule of the live instance.
    if (IsDuplicate()) return;
    // The rule captures nothing and looks the instance up on each call, so it answers false when
    // there is none instead of using a stale pointer.
    Reddot::SetRule(ReddotKey, [] {
        WeeklyQuestSystem* weekly = Instance();
        return weekly && weekly->AllowShowReddot();
    });
}

void WeeklyQuestSystem::OnDestroy() {
    // Only the live instance removes the rule; a duplicate being destroyed would otherwise switch
    // off the red dot for the one that stays. The test comes before the base class teardown, while
    // Instance() can still be compared.
    if (Instance() == this) Reddot::SetRule(ReddotKey, nullptr);
    PersistentSingleton<WeeklyQuestSystem>::OnDestroy();
}

void WeeklyQuestSystem::LoadContent() {
    pool = WeeklyQuestPool::LoadPackaged();
}

void WeeklyQuestSystem::RequestNewListTask() {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    // The anchor is 07:00 of the current date whatever the hour of the draw, so the first period
    // is not always 24 hours. A set drawn at 22:00 is due after 9 hours; one drawn at 05:00 has an
    // anchor two hours ahead and lasts 26 hours.
    engine::DateTime anchor = engine::Clock::LocalNow().Date() + engine::TimeSpan(ResetHour, 0, 0);
    engine::Prefs::SetString(LastResetKey, anchor.ToText());
    std::vector<WeeklyTask> set = pool.GetListTask();
    // An empty draw is stored as well. HasSet then stays false, so the next
    // RequestNewListTaskIfNeeded draws again even though the anchor is fresh.
    store->SetWeeklyTaskData(set);
    for (std::size_t i = 0; i < set.size(); ++i) {
        // The marks belong to slots, not tasks. Without this reset a slot left at CompletionShown
        // by the previous set would never count as newly complete in the new one.
        SetSlotMark(static_cast<int>(i), NotNoticed);
        TrackingController::WeeklyTaskTracking(set[i], TaskQuestStatus::start);
    }
}

bool WeeklyQuestSystem::HasSet() const {
    const WeeklyQuestActive* set = GetWeeklyQuestData();
    return set && !set->tasks.empty();
}

bool WeeklyQuestSystem::RequestNewListTaskIfNeeded() {
    if (!DataControl::Instance()) return false;
    if (HasSet() && !NeedResetData()) return false;
    RequestNewListTask();
    return true;
}

// The pointer refers to the store's own data, not to a copy, so callers read it on the spot and do
// not own it.
const WeeklyQuestActive* WeeklyQuestSystem::GetWeeklyQuestData() const {
    DataControl* store = DataControl::Instance();
    return store ? &store->GetAllWeeklyQuestData() : nullptr;
}

bool WeeklyQuestSystem::IsTaskComplete(int slot) const {
    const WeeklyQuestActive* set = GetWeeklyQuestData();
    if (!set || slot < 0 || static_cast<std::size_t>(slot) >= set->tasks.size()) return false;
    std::size_t i = static_cast<std::size_t>(slot);
    // The progress list may be shorter than the task list; a slot without an entry counts as 0.
    int progress = i < set->process.size() ? set->process[i] : 0;
    return progress >= set->tasks[i].targetValue;
}

int WeeklyQuestSystem::GetTotalStar() const {
    const WeeklyQuestActive* set = GetWeeklyQuestData();
    if (!set) return 0;
    long long stars = 0;
    for (std::size_t i = 0; i < set->tasks.size(); ++i)
        if (IsTaskComplete(static_cast<int>(i))) stars += set->tasks[i].reward;
    // The sum is kept in 64 bits and capped before the cast, so extreme reward values cannot
    // overflow the int. With rewards of 10, 20 and 15 and only the first two tasks complete, the
    // result is 30, just enough for bronze.
    return static_cast<int>(std::min<long long>(stars, 1'000'000));
}

// False also when there is no store, so this alone does not mean the chest can be opened;
// CanOpenChest adds the other conditions.
bool WeeklyQuestSystem::IsChestClaimed(int chest) const {
    DataControl* store = DataControl::Instance();
    return store && store->IsWeeklyRewarded(chest);
}

bool WeeklyQuestSystem::CanOpenChest(int chest) const {
    // The range test must come before Thresholds is indexed, as it has just three entries. With 65
    // stars and nothing claimed, chests 0 and 1 pass and chest 2 does not.
    if (chest < 0 || chest > 2 || !HasSet()) return false;
    return !IsChestClaimed(chest) && GetTotalStar() >= Thresholds[chest];
}

bool WeeklyQuestSystem::GetReward(int chest) {
    DataControl* store = DataControl::Instance();
    // The conditions are tested again here whatever the caller checked. As the chest is marked
    // claimed further down, a second call for the same chest ends at this line and pays nothing.
    if (!store || !CanOpenChest(chest)) return false;
    for (const ItemValue& item : pool.FixedReward(chest)) {
        store->AddResource(item.id, item.number, true);
        TrackingController::ReceiveResourceLog(item, "Feature", "WeeklyTask");
    }
    store->SetRewardWeeklyQuest(chest);
    std::vector<ItemValue> shown;
    const std::vector<ItemValue>& random = pool.RandomReward(chest);
    if (!random.empty()) {
        // Only reached with a non-empty list. The index is valid only if Range leaves out its
        // upper bound: for four lines it must be 0 to 3.
        const ItemValue& line =
            random[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(random.size())))];
        store->AddResource(line.id, line.number, true);
        shown.push_back(line);
    } else {
        // Content without a random line (levels --check reports it): show what was paid instead.
        engine::Log::Warning("weekly quests: chest " + std::to_string(chest) + " has no random line");
        shown = pool.FixedReward(chest);
    }
    // Everything has been paid by now and the list is only for display, so without a UIController
    // the player still has the items and just misses the screen.
    if (UIController* ui = UIController::Instance()) ui->ShowRewardScreen(ChestTypes[chest], shown, nullptr);
    // Announced after the claim is stored, so a listener that evaluates the red dot again already
    // sees this chest as closed.
    Publish(GameEventType::OnReddotChangeState);
    return true;
}

std::optional<engine::DateTime> WeeklyQuestSystem::LastReset() const {
    if (!engine::Prefs::HasKey(LastResetKey)) return std::nullopt;
    return engine::DateTime::Parse(engine::Prefs::GetString(LastResetKey));
}

// An anchor of Monday 07:00 gives Tuesday 07:00. The anchor moves only when a set is drawn, so
// while a renewal is overdue the result lies in the past.
engine::DateTime WeeklyQuestSystem::GetNextResetTime() const {
    return LastReset().value_or(engine::Clock::LocalNow()) + engine::TimeSpan::FromDays(1);
}

bool WeeklyQuestSystem::NeedResetData() const {
    std::optional<engine::DateTime> anchor = LastReset();
    if (!anchor) return true;
    // The comparison includes equality, so the set is due at the very moment GetNextResetTime
    // names. An anchor still ahead of the clock gives a negative span and is not due.
    return engine::Clock::LocalNow() - *anchor >= engine::TimeSpan::FromDays(1);
}

// Slot 3 is kept under "newlyComplete3"; a slot that was never written reads as NotNoticed.
int WeeklyQuestSystem::SlotMark(int slot) {
    return engine::Prefs::GetInt(std::string(NewlyCompleteKey) + std::to_string(slot), NotNoticed);
}

void WeeklyQuestSystem::SetSlotMark(int slot, int mark) {
    engine::Prefs::SetInt(std::string(NewlyCompleteKey) + std::to_string(slot), mark);
}

void WeeklyQuestSystem::GetAllNewlyComplete() {
    const WeeklyQuestActive* set = GetWeeklyQuestData();
    if (!set) return;
    for (std::size_t i = 0; i < set->tasks.size(); ++i) {
        int slot = static_cast<int>(i);
        // Only the step from NotNoticed to NewlyComplete is made here. A slot already at
        // CompletionShown stays there, so a completion the player has seen does not light the dot
        // again.
        if (IsTaskComplete(slot) && SlotMark(slot) == NotNoticed) SetSlotMark(slot, NewlyComplete);
    }
}

// Reads the stored marks without looking at progress, so it is only current after
// GetAllNewlyComplete has run, as AllowShowReddot makes sure.
bool WeeklyQuestSystem::IsHavingNewlyComplete() const {
    for (int slot = 0; slot < WeeklyQuestActive::kSlots; ++slot)
        if (SlotMark(slot) == NewlyComplete) return true;
    return false;
}

// Not a pure query: it writes slot marks on the way. Leaving early without a set keeps marks from
// an earlier one out of the answer. Once all completions are shown, an unclaimed chest within
// reach still keeps the dot lit.
bool WeeklyQuestSystem::AllowShowReddot() {
    if (!HasSet()) return false;
    GetAllNewlyComplete();
    if (IsHavingNewlyComplete()) return true;
    for (int chest = 0; chest < 3; ++chest)
        if (CanOpenChest(chest)) return true;
    return false;
}

void WeeklyQuestSystem::OnAppPause(bool paused) {
    // Only a player who has a set is reminded of the next one.
    if (!paused || !HasSet()) return;
    // The time is worked out at each pause, so the reminder follows the anchor of the set held at
    // that moment.
    if (NotificationManager* notifications = NotificationManager::Instance())
        notifications->SendWeeklyRewardNotification(GetNextResetTime());
}
