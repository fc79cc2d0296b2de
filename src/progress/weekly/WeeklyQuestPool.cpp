/*
 * Turns the weekly quest JSON into a pool of tasks and chest rewards, draws task sets from it and
 * checks that it can be drawn from. Parse keeps what it can read and reports the rest;
 * LoadPackaged logs those reports, while Check adds the deeper tests of Faults. A draw shuffles a
 * copy of the tasks, groups them by target and searches for one task per target whose stars add up
 * exactly. Chest data is held in parallel arrays indexed 0 bronze, 1 silver, 2 gold, and their
 * order must match everywhere.
 */
#include "progress/weekly/WeeklyQuestPool.h"

#include <algorithm>
#include <bitset>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "progress/store/RecordJson.h"
#include "shell/Constants.h"
#include "shell/Helper.h"

namespace {

// Bounds both the name lookup and the numeric check in TargetFromJson, so a new WeeklyTarget value
// is refused by the parser until this grows with it.
constexpr int kTargetKinds = 10;  // WeeklyTarget 0..9

// Groups in order of first appearance; each keeps the list's order.
std::vector<std::vector<WeeklyTask>> GroupByTarget(const std::vector<WeeklyTask>& tasks) {
    std::vector<std::vector<WeeklyTask>> groups;
    // Runs parallel to groups: order[i] is the target shared by the tasks in groups[i]. Tasks with
    // targets 4, 1, 4 give two groups, the first holding both tasks of target 4.
    std::vector<WeeklyTarget> order;
    for (const WeeklyTask& t : tasks) {
        auto it = std::find(order.begin(), order.end(), t.target);
        if (it == order.end()) {
            order.push_back(t.target);
            groups.push_back({t});
        } else {
            groups[static_cast<std::size_t>(it - order.begin())].push_back(t);
        }
    }
    return groups;
}

// Depth-first search that takes one task from each group in turn and backs out of choices that
// miss the sum. No group is ever skipped, so only the first taskCount groups matter. With rewards
// {10, 20} and {15, 30}, two tasks and a goal of 35, it tries 25 and 40, then succeeds with 20 +
// 15. On success chosen holds the set; on failure it is back as it was on entry. The worst case is
// the product of the group sizes: three tasks in each of seven groups make 2187 combinations.
bool Search(const std::vector<std::vector<WeeklyTask>>& groups, std::size_t group, int taskCount,
            long long sum, int targetReward, std::vector<WeeklyTask>& chosen) {
    // This test must come before the one on group: when there are exactly taskCount groups, the
    // last pick arrives here with group equal to groups.size(), and its sum still has to be
    // judged.
    if (static_cast<int>(chosen.size()) == taskCount) return sum == targetReward;
    if (group >= groups.size()) return false;
    for (const WeeklyTask& t : groups[group]) {
        chosen.push_back(t);
        if (Search(groups, group + 1, taskCount, sum + t.reward, targetReward, chosen)) return true;
        chosen.pop_back();
    }
    return false;
}

// Accepts a target by name or by number. Text is compared with the names only, so the string "3"
// is refused while the number 3 is accepted.
std::optional<WeeklyTarget> TargetFromJson(const nlohmann::json& j) {
    if (j.is_string()) {
        for (int v = 0; v < kTargetKinds; ++v)
            if (j.get<std::string>() == WeeklyTargetName(static_cast<WeeklyTarget>(v)))
                return static_cast<WeeklyTarget>(v);
        return std::nullopt;
    }
    try {
        int v = record_json::ToInt(j);
        // The range is checked before the cast, so a number without a WeeklyTarget never becomes
        // one. A value that ToInt throws on ends in the same nullopt.
        if (v >= 0 && v < kTargetKinds) return static_cast<WeeklyTarget>(v);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Used by Faults alone: Parse keeps a reward line with an unknown id, and this list decides
// whether it is reported. A new resource key has to be added here too.
bool KnownResource(const std::string& key) {
    using Item = Constants::Item;
    for (const char* k :
         {Item::COIN, Item::INFINITE_LIFE, Item::HEART, Item::REMOVE_ADS, Item::DECOR_MATERIAL,
          Item::BOOSTER_HAMMER, Item::BOOSTER_SWAP, Item::BOOSTER_REROLL})
        if (key == k) return true;
    return false;
}

const char* kFixedNames[3] = {"bronzeReward", "silverReward", "goldReward"};
const char* kRandomNames[3] = {"randBronzeReward", "randSilverReward", "randGoldReward"};
const char* kRequiredNames[3] = {"bronzeRewardRequired", "silverRewardRequired", "goldRewardRequired"};
// The stars at which each chest opens. Faults compares the pool's own required values with these.
constexpr int kThresholds[3] = {30, 60, 100};

// Reads one list of reward lines; a line that cannot be read is reported and skipped.
std::vector<ItemValue> ReadItems(const nlohmann::json& doc, const char* name,
                                 std::vector<std::string>& faults) {
    // Lines keep their order, and a list that is missing or of the wrong type comes back empty
    // with one fault. Zero and negative numbers pass here, because Faults is what judges values.
    std::vector<ItemValue> out;
    auto it = doc.find(name);
    if (it == doc.end()) {
        faults.push_back(std::string(name) + " is missing (a list of {\"id\", \"number\"} lines)");
        return out;
    }
    if (!it->is_array()) {
        faults.push_back(std::string(name) + " is not a list");
        return out;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
        const nlohmann::json& line = (*it)[i];
        auto id = line.is_object() ? line.find("id") : line.end();
        auto number = line.is_object() ? line.find("number") : line.end();
        // The order of the tests matters: id is dereferenced only after it is known to be found,
        // and a line that is not an object stops at the first test.
        if (!line.is_object() || id == line.end() || !id->is_string() || number == line.end()) {
            faults.push_back(where + " needs a text \"id\" and a \"number\"");
            continue;
        }
        ItemValue v;
        v.id = id->get<std::string>();
        try {
            v.number = record_json::ToInt(*number);
        } catch (const std::exception& e) {
            faults.push_back(where + ": number " + number->dump() + " is not a whole number");
            continue;
        }
        out.push_back(std::move(v));
    }
    return out;
}

std::string TargetList(const std::vector<WeeklyTarget>& targets) {
    std::string out;
    for (WeeklyTarget t : targets) out += (out.empty() ? "" : ", ") + std::string(WeeklyTargetName(t));
    return out;
}

}  // namespace

std::vector<WeeklyTask> WeeklyQuestPool::FindTaskCombination(const std::vector<WeeklyTask>& tasks,
                                                             int targetReward, int taskCount) {
    std::vector<std::vector<WeeklyTask>> groups = GroupByTarget(tasks);
    std::vector<WeeklyTask> chosen;
    // With fewer groups than tasks wanted no set can exist, so the search is not started. An empty
    // result is how the caller learns that nothing was found.
    if (taskCount < 0 || static_cast<int>(groups.size()) < taskCount) return {};
    if (Search(groups, 0, taskCount, 0, targetReward, chosen)) return chosen;
    return {};
}

// The shuffle settles two things: which targets come first and so take part, and in which order
// the tasks of one target are tried. It works on a copy, so the pool keeps the order of its file.
std::vector<WeeklyTask> WeeklyQuestPool::GetListTask() const {
    std::vector<WeeklyTask> shuffled = weeklyTasks;
    Helper::Shuffle(shuffled);
    std::vector<WeeklyTask> set = FindTaskCombination(shuffled);
    // An empty pool returns an empty set without a message of its own; LoadPackaged has already
    // logged why a packaged pool could not be read.
    if (set.empty() && !weeklyTasks.empty())
        engine::Log::Error("weekly quests: the pool has no set of " + std::to_string(TaskCount) +
                           " tasks worth " + std::to_string(TargetReward) +
                           " stars for this draw; no set is drawn");
    return set;
}

// Chest 2 is gold and 1 is silver; any other index, not just 0, gives bronze.
const std::vector<ItemValue>& WeeklyQuestPool::FixedReward(int chest) const {
    return chest == 2 ? goldReward : chest == 1 ? silverReward : bronzeReward;
}

const std::vector<ItemValue>& WeeklyQuestPool::RandomReward(int chest) const {
    return chest == 2 ? randGoldReward : chest == 1 ? randSilverReward : randBronzeReward;
}

// Returns nullopt only when the text is not a JSON object. Every other problem adds a fault and
// leaves out just the part concerned, so a returned pool may be partial or even empty. Faults are
// appended to the caller's list, which is not cleared first.
std::optional<WeeklyQuestPool> WeeklyQuestPool::Parse(const std::string& text,
                                                      std::vector<std::string>* faults) {
    std::vector<std::string> local;
    std::vector<std::string>& out = faults ? *faults : local;
    // The third argument turns exceptions off: broken JSON gives a discarded value, which is
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        out.push_back("is not a JSON object");
        return std::nullopt;
    }
    WeeklyQuestPool pool;
    auto tasks = doc.find("weeklyTasks");
    if (tasks == doc.end() || !tasks->is_array()) {
        out.push_back("weeklyTasks is missing or not a list");
    } else {
        for (std::size_t i = 0; i < tasks->size(); ++i) {
            const std::string where = "weeklyTasks[" + std::to_string(i) + "]";
            const nlohmann::json& t = (*tasks)[i];
            // The lookups below use operator[] on a const object, which requires the key to exist,
            // so all three are checked here first.
            if (!t.is_object() || !t.contains("target") || !t.contains("targetValue") ||
                !t.contains("reward")) {
                out.push_back(where + " needs \"target\", \"targetValue\" and \"reward\"");
                continue;
            }
            std::optional<WeeklyTarget> target = TargetFromJson(t["target"]);
            if (!target) {
                out.push_back(where + ": target " + t["target"].dump() +
                              " is not a weekly target (0-9, or its name such as \"UseHammerXTimes\")");
                continue;
            }
            WeeklyTask task;
            task.target = *target;
            try {
                task.targetValue = record_json::ToInt(t["targetValue"]);
                task.reward = record_json::ToInt(t["reward"]);
            } catch (const std::exception&) {
                out.push_back(where + ": targetValue and reward must be whole numbers");
                continue;
            }
            // Reached only once both numbers have converted, so a task with a valid targetValue
            // but an unreadable reward is not added half filled.
            pool.weeklyTasks.push_back(task);
        }
    }
    std::vector<ItemValue>* fixed[3] = {&pool.bronzeReward, &pool.silverReward, &pool.goldReward};
    std::vector<ItemValue>* random[3] = {&pool.randBronzeReward, &pool.randSilverReward,
                                         &pool.randGoldReward};
    int* required[3] = {&pool.bronzeRewardRequired, &pool.silverRewardRequired, &pool.goldRewardRequired};
    for (int c = 0; c < 3; ++c) {
        *fixed[c] = ReadItems(doc, kFixedNames[c], out);
        *random[c] = ReadItems(doc, kRandomNames[c], out);
        // A missing threshold is no fault here: the pool keeps the value it was constructed with.
        // The same holds for an unreadable one, as ToInt throws before the assignment.
        if (auto r = doc.find(kRequiredNames[c]); r != doc.end()) {
            try {
                *required[c] = record_json::ToInt(*r);
            } catch (const std::exception&) {
                out.push_back(std::string(kRequiredNames[c]) + " is not a whole number");
            }
        }
    }
    return pool;
}

// Judges a pool that has already been parsed: values out of range, draws that cannot succeed, and
// chest settings that differ from the rules in the code. It collects all its findings and changes
// nothing in the pool.
std::vector<std::string> WeeklyQuestPool::Faults() const {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < weeklyTasks.size(); ++i) {
        const WeeklyTask& t = weeklyTasks[i];
        const std::string where =
            "weeklyTasks[" + std::to_string(i) + "] (" + WeeklyTargetName(t.target) + ")";
        if (t.target == WeeklyTarget::UseSpinWheelXTimes)
            faults.push_back(where +
                             ": nothing in the game adds to this target, so the task could never "
                             "be completed");
        if (t.targetValue < 1)
            faults.push_back(where + ": targetValue " + std::to_string(t.targetValue) + " must be 1 or more");
        if (t.reward < 1)
            faults.push_back(where + ": reward " + std::to_string(t.reward) + " must be 1 star or more");
    }

    // A set takes one task from each of the first seven targets of the shuffled pool and the search
    // tries every choice among them, so whether a draw succeeds depends only on which seven targets
    // come first: every seven must offer a choice worth exactly 100 stars.
    std::vector<WeeklyTarget> targets;
    for (const WeeklyTask& t : weeklyTasks)
        if (std::find(targets.begin(), targets.end(), t.target) == targets.end()) targets.push_back(t.target);
    // Sorting makes the messages independent of the order of the tasks in the file.
    std::sort(targets.begin(), targets.end());
    if (static_cast<int>(targets.size()) < TaskCount) {
        faults.push_back("weeklyTasks has " + std::to_string(targets.size()) + " different targets (" +
                         TargetList(targets) + "); a set needs " + std::to_string(TaskCount) +
                         ", one task of each");
    } else {
        using Sums = std::bitset<TargetReward + 1>;
        // Bit r is set when the target has a task worth r stars, so rewards 10 and 20 set bits 10
        // and 20, and equal rewards share one bit. Rewards outside 0 to TargetReward are left out,
        // since set() throws on a position beyond the bitset.
        auto sumsOf = [&](WeeklyTarget target) {
            Sums s;
            for (const WeeklyTask& t : weeklyTasks)
                if (t.target == target && t.reward >= 0 && t.reward <= TargetReward)
                    s.set(static_cast<std::size_t>(t.reward));
            return s;
        };
        std::vector<Sums> single;
        for (WeeklyTarget t : targets) single.push_back(sumsOf(t));
        std::vector<std::string> missing;
        int missingCount = 0;
        const int n = static_cast<int>(targets.size());
        std::vector<int> pick;
        // Visits each group of TaskCount targets once by picking indexes in rising order, then
        // tests it. For groups of seven, 8 targets make 8 groups, 9 make 36 and 10 make 120. It is
        // a std::function because a plain lambda cannot call itself by name.
        std::function<void(int)> walk = [&](int from) {
            if (static_cast<int>(pick.size()) == TaskCount) {
                Sums reach;
                reach.set(0);
                // Adds one target at a time to the set of reachable totals. Starting from {0},
                // rewards {10, 20} give {10, 20}, and then {15, 30} give {25, 35, 40, 50}. Since
                // next starts empty, a total that skips a target does not survive. This needs far
                // fewer steps than trying every combination of tasks.
                for (int k : pick) {
                    Sums next;
                    for (int s = 0; s <= TargetReward; ++s)
                        if (reach.test(static_cast<std::size_t>(s)))
                            for (int r = 0; r + s <= TargetReward; ++r)
                                if (single[static_cast<std::size_t>(k)].test(static_cast<std::size_t>(r)))
                                    next.set(static_cast<std::size_t>(s + r));
                    reach = next;
                }
                // The loops above drop totals over TargetReward, as the rewards in the bitsets are
                // never negative and could not bring them back down. The top bit therefore tells
                // whether the exact sum can be reached.
                if (!reach.test(TargetReward)) {
                    ++missingCount;
                    std::vector<WeeklyTarget> names;
                    for (int k : pick) names.push_back(targets[static_cast<std::size_t>(k)]);
                    // Only three groups are kept as examples, while missingCount goes on counting,
                    // so a poor pool does not flood the message.
                    if (missing.size() < 3) missing.push_back(TargetList(names));
                }
                return;
            }
            for (int k = from; k < n; ++k) {
                pick.push_back(k);
                walk(k + 1);
                pick.pop_back();
            }
        };
        walk(0);
        if (missingCount > 0) {
            std::string msg = "weeklyTasks has no set worth " + std::to_string(TargetReward) +
                              " stars when the first " + std::to_string(TaskCount) + " targets drawn are " +
                              missing[0];
            for (std::size_t i = 1; i < missing.size(); ++i) msg += "; or " + missing[i];
            // The total is added only when it exceeds the examples listed: with 5 failing groups
            // the message names 3 and ends with the count of 5.
            if (missingCount > static_cast<int>(missing.size()))
                msg += " (" + std::to_string(missingCount) + " such groups of targets in all)";
            faults.push_back(msg + "; every " + std::to_string(TaskCount) +
                             " targets need one task each whose stars add up to " +
                             std::to_string(TargetReward));
        }
    }

    const std::vector<ItemValue>* fixed[3] = {&bronzeReward, &silverReward, &goldReward};
    const std::vector<ItemValue>* random[3] = {&randBronzeReward, &randSilverReward, &randGoldReward};
    const int required[3] = {bronzeRewardRequired, silverRewardRequired, goldRewardRequired};
    for (int c = 0; c < 3; ++c) {
        // Pass 0 checks the fixed rewards and pass 1 the random ones. An empty fixed list is
        // accepted; only an empty random list is reported, after this loop.
        for (int list = 0; list < 2; ++list) {
            const char* name = list == 0 ? kFixedNames[c] : kRandomNames[c];
            const std::vector<ItemValue>& items = list == 0 ? *fixed[c] : *random[c];
            for (std::size_t i = 0; i < items.size(); ++i) {
                const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
                if (!KnownResource(items[i].id))
                    faults.push_back(where + ": \"" + items[i].id +
                                     "\" is not a resource key (c_1..c_5, b_1..b_3)");
                if (items[i].number < 1)
                    faults.push_back(where + ": number " + std::to_string(items[i].number) +
                                     " must be 1 or more");
            }
        }
        if (random[c]->empty())
            faults.push_back(std::string(kRandomNames[c]) +
                             " is empty; the chest adds one line of it and shows only that line");
        if (required[c] != kThresholds[c])
            faults.push_back(std::string(kRequiredNames[c]) + " is " + std::to_string(required[c]) +
                             " but this chest opens at " + std::to_string(kThresholds[c]) + " stars");
    }
    return faults;
}

// Lists the parse faults first and the value faults after them. Text that is not a JSON object
// yields just the one parse fault, as there is no pool to examine.
std::vector<std::string> WeeklyQuestPool::Check(const std::string& text) {
    std::vector<std::string> faults;
    std::optional<WeeklyQuestPool> pool = Parse(text, &faults);
    if (pool)
        for (std::string& f : pool->Faults()) faults.push_back(std::move(f));
    return faults;
}

// Does not throw for a missing or broken resource: it logs the reason and returns an empty pool,
// from which GetListTask draws nothing. Only the faults of Parse are logged here; the checks in
// Faults are not run.
WeeklyQuestPool WeeklyQuestPool::LoadPackaged() {
    auto text = engine::Resources::LoadText(ResourcePath);
    if (!text) {
        engine::Log::Error(std::string("weekly quests: no resource \"") + ResourcePath +
                           "\"; no set can be drawn");
        return {};
    }
    std::vector<std::string> faults;
    std::optional<WeeklyQuestPool> pool = Parse(*text, &faults);
    for (const std::string& f : faults)
        engine::Log::Error(std::string("weekly quests: ") + ResourcePath + ": " + f);
    return pool.value_or(WeeklyQuestPool{});
}
