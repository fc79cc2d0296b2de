// The authored weekly pool ("Json/WeeklyQuestPool"): the candidate tasks a set is drawn from and the
// three chests' contents. A chest pays its fixed array in full plus one line of its random list.
//
// A set is seven tasks worth exactly 100 stars, one per target: the search takes the targets in the
// order they first appear in a shuffled copy of the pool and only ever uses the first seven, so the
// pool must offer 100 stars for every seven of its targets (Check proves it; see docs/content.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "progress/store/ItemValue.h"
#include "progress/weekly/WeeklyTask.h"

class WeeklyQuestPool {
  public:
    static constexpr const char* ResourcePath = "Json/WeeklyQuestPool";
    static constexpr int TargetReward = 100;  // stars of a whole set
    static constexpr int TaskCount = 7;

    std::vector<WeeklyTask> weeklyTasks;
    std::vector<ItemValue> bronzeReward, silverReward, goldReward;
    std::vector<ItemValue> randBronzeReward, randSilverReward, randGoldReward;
    // Carried by the content for its authors; the chests open at the fixed 30, 60 and 100.
    int bronzeRewardRequired = 30, silverRewardRequired = 60, goldRewardRequired = 100;

    void SetPool(std::vector<WeeklyTask> tasks) { weeklyTasks = std::move(tasks); }
    // A set drawn from a uniformly shuffled copy of the pool (engine::Random); empty when the pool
    // offers none.
    std::vector<WeeklyTask> GetListTask() const;

    // The search on a pool already in its drawn order: the tasks grouped by target in order of first
    // appearance (a group keeps the list's order), one task from each of the first `taskCount` groups
    // chosen depth first, the first choice whose stars sum to `targetReward` wins, in group order.
    // Empty when no choice does (or there are fewer groups than `taskCount`).
    static std::vector<WeeklyTask> FindTaskCombination(const std::vector<WeeklyTask>& tasks,
                                                       int targetReward = TargetReward,
                                                       int taskCount = TaskCount);

    // 0 bronze, 1 silver, 2 gold (other values: the bronze lists).
    const std::vector<ItemValue>& FixedReward(int chest) const;
    const std::vector<ItemValue>& RandomReward(int chest) const;

    // Reads the content text. Fields that cannot be read are reported in `faults` (one line each,
    // naming the field) and left empty; nullopt when the text is not a JSON object at all.
    static std::optional<WeeklyQuestPool> Parse(const std::string& text, std::vector<std::string>* faults);
    // Every fault of the content text, one line each: unreadable fields, unknown targets, tasks that
    // can never complete, amounts that are not positive, chests without a random line, and every
    // seven targets for which no set of 100 stars exists.
    static std::vector<std::string> Check(const std::string& text);
    // The faults of a pool already read (the set rule and the chest rules).
    std::vector<std::string> Faults() const;
    // The packaged pool; an empty one (no set, no chest line) when the resource is missing or
    // unreadable, logged as an error.
    static WeeklyQuestPool LoadPackaged();
};
