// Weekly quests: drawing a set, the packaged pool under every order the search can meet, the pool's
// checks, renewal at 07:00, progress, stars, the red dot and the weekly reminder.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Prefs.h"
#include "notifications/NotificationManager.h"
#include "platform/common/NotificationStore.h"
#include "progress/StoreFixture.h"
#include "progress/weekly/WeeklyQuestPool.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "progress/weekly/WeeklyQuestUI.h"
#include "tracking/TrackingController.h"
#include "ui/widgets/Reddot.h"

using engine::DateTime;
using progress_test::StoreTest;
using T = WeeklyTarget;

namespace {

// A file that cannot be read yields a text that is not JSON and names the path, so a wrong path
// cannot pass for a pool.
std::string ReadText(const std::string& path) {
    return engine::Files::ReadAll(path).value_or("<missing " + path + ">");
}

// Taken from the source tree, so the tests run on the content file itself and an edit to the pool
// is checked by them.
const std::string kPackagedPool = std::string(HEXSTACK_SOURCE_DIR) + "/content/Json/WeeklyQuestPool.json";

// The total reward of a set. A drawn set must come to exactly 100.
int Stars(const std::vector<WeeklyTask>& set) {
    int sum = 0;
    for (const WeeklyTask& t : set) sum += t.reward;
    return sum;
}

// Records every weekly task report.
struct TaskReports {
    // The listener keeps a pointer to this object, so a TaskReports must stay where it was made.
    // Reports sent before it exists are not seen, so create it before the action under test.
    TaskReports() {
        id = TrackingController::WeeklyTaskRecords().Add(
            [this](const WeeklyTask& t, TaskQuestStatus s) { seen.emplace_back(t, s); });
    }
    // Without the removal the shared list would go on calling into a destroyed object.
    ~TaskReports() { TrackingController::WeeklyTaskRecords().Remove(id); }
    int Count(TaskQuestStatus status) const {
        return static_cast<int>(
            std::count_if(seen.begin(), seen.end(), [&](const auto& r) { return r.second == status; }));
    }
    std::vector<std::pair<WeeklyTask, TaskQuestStatus>> seen;
    int id = 0;
};

}  // namespace

// --- the search -------------------------------------------------------------------------------

TEST(WeeklyQuestPool, SearchTakesOneTaskPerGroupInFirstAppearanceOrderDepthFirst) {
    // The number in each name is the task's stars, its third value; the second value is the amount
    // to reach. hammer20 asks for 5 uses and pays 20. Two hammer tasks give the search a choice
    // within one group.
    const WeeklyTask hammer20{T::UseHammerXTimes, 5, 20}, hammer10{T::UseHammerXTimes, 2, 10};
    const WeeklyTask coins15{T::CollectXCoins, 50, 15}, swap15{T::UseSwapXTimes, 2, 15};
    const WeeklyTask pieces15{T::CollectXHexPieces, 300, 15}, refresh15{T::UseRefreshXTimes, 2, 15};
    const WeeklyTask booster10{T::UseBoosterXTimes, 3, 10},
        first10{T::ClearXConsecutiveLevelsOnFirstTry, 2, 10};
    const WeeklyTask colour20{T::CollectXPiecesOfYColor, 400, 20};
    struct Row {
        const char* what;
        // The pool in the order a shuffle might leave it. That order alone decides the result, so
        // no random numbers are needed here.
        std::vector<WeeklyTask> list;
        // The expected set in group order; empty means that no set exists.
        std::vector<WeeklyTask> set;
    } rows[] = {
        // The hammer group leads; its 20 is tried first and makes 110, so the search backs up to the 10.
        {"backtracks inside the first group",
         {hammer20, coins15, swap15, hammer10, pieces15, refresh15, booster10, colour20},
         {hammer10, coins15, swap15, pieces15, refresh15, booster10, colour20}},
        // hammer10 sits after other groups but belongs to the second group, tried after hammer20.
        {"groups by first appearance, the set in group order",
         {booster10, hammer20, first10, coins15, hammer10, swap15, pieces15, refresh15},
         {booster10, hammer20, first10, coins15, swap15, pieces15, refresh15}},
        {"the first success wins",
         {first10, booster10, coins15, swap15, pieces15, refresh15, hammer20, hammer10, colour20},
         {first10, booster10, coins15, swap15, pieces15, refresh15, hammer20}},
        // The first seven make 90; the eighth group (20 stars) instead of a 10 would make 100, but no
        // group is skipped: only the first seven count.
        {"never skips a group",
         {hammer10, first10, booster10, coins15, swap15, pieces15, refresh15, colour20},
         {}},
        {"six groups make no set", {hammer10, coins15, swap15, pieces15, refresh15, booster10}, {}},
        {"no choice of the first seven sums to 100",
         {hammer20, coins15, swap15, pieces15, refresh15, booster10, colour20, first10},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Vectors compare element by element, so the order of the set is checked as well as its
        // members.
        EXPECT_EQ(WeeklyQuestPool::FindTaskCombination(row.list), row.set);
    }
}

// The packaged pool, under every order the search can meet. A draw depends only on the order of the
// first seven target groups and on the order of the stars inside each (the targetValues and the
// later groups never steer the search), and groups with the same stars are interchangeable. So the
// test enumerates every sequence of star-groups the pool can put first and every order of the stars
// inside each, and runs the real search on each such list.
TEST(WeeklyQuestPool, PackagedPoolGivesAHundredStarSetUnderEveryOrder) {
    std::vector<std::string> faults;
    std::optional<WeeklyQuestPool> pool = WeeklyQuestPool::Parse(ReadText(kPackagedPool), &faults);
    ASSERT_TRUE(pool);
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(faults.empty()) << faults.front();
    EXPECT_TRUE(pool->Faults().empty()) << pool->Faults().front();

    // Targets by their sorted stars.
    std::map<WeeklyTarget, std::vector<WeeklyTask>> byTarget;
    for (const WeeklyTask& t : pool->weeklyTasks) byTarget[t.target].push_back(t);
    std::map<std::vector<int>, std::vector<WeeklyTarget>> classes;
    for (auto& [target, tasks] : byTarget) {
        // The sorted stars are the key of a class: two targets that each offer a 10 and a 15 both
        // land under {10, 15}, whatever their order in the file.
        std::vector<int> stars;
        for (const WeeklyTask& t : tasks) stars.push_back(t.reward);
        std::sort(stars.begin(), stars.end());
        classes[stars].push_back(target);
    }
    // The map's values as a vector, so a class can be named by its index. The sequence and the
    // counters below use that index.
    std::vector<std::vector<WeeklyTarget>> members;
    for (auto& entry : classes) members.push_back(entry.second);
    // With fewer than seven targets no sequence could be completed and the search would never be
    // run.
    ASSERT_GE(byTarget.size(), 7u);

    long long runs = 0;
    std::vector<int> sequence;  // class of each of the first seven groups
    // How many targets of each class the current sequence has taken. It may not pass the size of
    // the class, since a target leads only one group.
    std::vector<int> used(members.size(), 0);
    // Declared before it gets its body because the body calls it by name.
    std::function<void()> chooseClasses;
    auto runOrders = [&] {
        // Concrete targets for the class sequence, then every order of stars in each group.
        std::vector<WeeklyTarget> targets;
        // The next unused target of each class. The sequence 0, 0, 1 takes the first and second
        // target of class 0 and the first of class 1. The limit kept through used holds the index
        // in range.
        std::vector<int> next(members.size(), 0);
        for (int c : sequence) targets.push_back(members[c][next[c]++]);
        // Each group's tasks, then every order of their stars (tasks of equal stars are alike).
        auto byStars = [](const WeeklyTask& a, const WeeklyTask& b) { return a.reward < b.reward; };
        std::vector<std::vector<WeeklyTask>> order;
        for (WeeklyTarget t : targets) {
            order.push_back(byTarget[t]);
            // next_permutation visits every order only when it starts from the lowest one, so each
            // group is sorted first.
            std::sort(order.back().begin(), order.back().end(), byStars);
        }
        // They go at the end of the list, as in a real draw, where the search must succeed without
        // touching them.
        std::vector<WeeklyTask> later;  // the groups after the seventh
        for (auto& [target, tasks] : byTarget)
            if (std::find(targets.begin(), targets.end(), target) == targets.end())
                later.insert(later.end(), tasks.begin(), tasks.end());
        std::vector<WeeklyTask> list;
        // Fixes the order of group g and recurses into the next group. Past the last group the
        // list is complete and the real search runs on it.
        std::function<void(std::size_t)> permute = [&](std::size_t g) {
            if (g == order.size()) {
                list.clear();
                for (const auto& group : order) list.insert(list.end(), group.begin(), group.end());
                list.insert(list.end(), later.begin(), later.end());
                std::vector<WeeklyTask> set = WeeklyQuestPool::FindTaskCombination(list);
                ++runs;
                // A failing ASSERT leaves only the innermost lambda. The callers therefore ask
                // HasFatalFailure, or the enumeration would go on and repeat the failure many
                // times.
                ASSERT_EQ(set.size(), 7u);
                ASSERT_EQ(Stars(set), 100);
                // The set has to follow the groups: task k belongs to the k-th target of the list.
                for (std::size_t k = 0; k < set.size(); ++k) ASSERT_EQ(set[k].target, targets[k]);
                return;
            }
            // After the last order next_permutation returns false and leaves the group sorted
            // again, ready for the next order of the group before it. Comparing by stars alone
            // gives 10, 15, 15 three orders instead of six.
            do {
                permute(g + 1);
                if (::testing::Test::HasFatalFailure()) return;
            } while (std::next_permutation(order[g].begin(), order[g].end(), byStars));
        };
        permute(0);
    };
    chooseClasses = [&] {
        if (sequence.size() == 7) {
            runOrders();
            return;
        }
        for (std::size_t c = 0; c < members.size(); ++c) {
            // All targets of this class are already in the sequence.
            if (used[c] == static_cast<int>(members[c].size())) continue;
            // The count and the sequence change together and are both undone after the recursion;
            // otherwise the next class would be tried on top of this one.
            ++used[c];
            sequence.push_back(static_cast<int>(c));
            chooseClasses();
            sequence.pop_back();
            --used[c];
            if (::testing::Test::HasFatalFailure()) return;
        }
    };
    chooseClasses();
    // Guards the enumeration itself: if it ended early or ran nothing, the checks inside it would
    // pass without having tested much.
    EXPECT_GT(runs, 100000) << "every order of every star group was tried";
}

TEST(WeeklyQuestPool, GetListTaskDrawsFromAShuffleOfThePool) {
    std::optional<WeeklyQuestPool> pool = WeeklyQuestPool::Parse(ReadText(kPackagedPool), nullptr);
    ASSERT_TRUE(pool);
    std::set<std::string> seen;  // each set as text
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // Fixed seeds make the forty draws the same on every run, so a failure can be repeated
        // from the seed in its message.
        engine::Random::Seed(seed);
        std::vector<WeeklyTask> set = pool->GetListTask();
        ASSERT_EQ(set.size(), 7u) << seed;
        EXPECT_EQ(Stars(set), 100) << seed;
        std::set<WeeklyTarget> targets;
        for (const WeeklyTask& t : set) {
            targets.insert(t.target);
            // The tasks must be entries of the pool, unchanged in target, value and stars.
            EXPECT_NE(std::find(pool->weeklyTasks.begin(), pool->weeklyTasks.end(), t),
                      pool->weeklyTasks.end());
        }
        EXPECT_EQ(targets.size(), 7u) << "one task per target";
        std::string key;
        // The text keeps the order of the set, so the same tasks drawn in another order count as a
        // different draw.
        for (const WeeklyTask& t : set) key += WeeklyQuestSystem::TaskText(t) + ";";
        seen.insert(key);
    }
    EXPECT_GT(seen.size(), 20u) << "draws differ from shuffle to shuffle";
    // A pool without tasks answers with an empty set.
    WeeklyQuestPool empty;
    EXPECT_TRUE(empty.GetListTask().empty());
}

TEST(WeeklyQuestPool, CheckNamesEachProblem) {
    // Builds a pool text around the given tasks. Extra fields go in last, and some rows repeat a
    // key that is already there, such as goldReward; they rely on the later value being the one
    // checked.
    auto text = [](const std::string& tasks, const std::string& extra = "") {
        return R"({"weeklyTasks": [)" + tasks + R"(],
            "bronzeReward": [{"id": "c_1", "number": 50}], "randBronzeReward": [{"id": "b_1", "number": 1}],
            "silverReward": [], "randSilverReward": [{"id": "b_2", "number": 1}],
            "goldReward": [], "randGoldReward": [{"id": "b_3", "number": 1}])" +
               extra + "}";
    };
    // Seven targets of 10, 15, 15, 15, 15, 15, 15 stars: a clean pool.
    const std::vector<std::string> entries = {
        R"({"target": 0, "targetValue": 9, "reward": 10})",
        R"({"target": 1, "targetValue": 9, "reward": 15})",
        R"({"target": 3, "targetValue": 2, "reward": 15})",
        R"({"target": 4, "targetValue": 9, "reward": 15})",
        R"({"target": 6, "targetValue": 3, "reward": 15})",
        R"({"target": "UseRefreshXTimes", "targetValue": 1, "reward": 15})",
        R"({"target": "UseHammerXTimes", "targetValue": 2, "reward": 15})"};
    // Joins the first count entries. Six of them leave out the hammer task and so one target.
    auto join = [&](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += (i ? ", " : "") + entries[i];
        return out;
    };
    const std::string seven = join(7);
    // The base pool has no faults: 10 + 6 * 15 = 100. What a row reports therefore comes from the
    // change that row makes.
    ASSERT_EQ(WeeklyQuestPool::Check(text(seven)), std::vector<std::string>{});
    struct Row {
        const char* what;
        std::string text;
        // Part of one expected fault. With an eighth target of 20 the stars total 120, and leaving
        // out a 10 or a 15 gives 110 or 105. Only leaving out the 20 gives 100, so seven of the
        // eight groups fail. Added tasks are reported as weeklyTasks[7] because the index starts
        // at 0.
        const char* fault;
    } rows[] = {
        {"not JSON", "[1, 2]", "is not a JSON object"},
        {"six targets", text(join(6)),
         "weeklyTasks has 6 different targets (CollectXHexPieces, CollectXPiecesOfYColor, "
         "ClearXConsecutiveLevelsOnFirstTry, CollectXCoins, UseBoosterXTimes, UseRefreshXTimes); a set needs "
         "7, one "
         "task of each"},
        // An eighth target of 20: only the seven without it make 100 (the first listed lacks the hammer).
        {"eight targets, one seven short", text(seven + R"(, {"target": 9, "targetValue": 1, "reward": 20})"),
         "no set worth 100 stars when the first 7 targets drawn are CollectXHexPieces, "
         "CollectXPiecesOfYColor, "
         "ClearXConsecutiveLevelsOnFirstTry, CollectXCoins, UseBoosterXTimes, UseRefreshXTimes, "
         "UseSwapXTimes; or"},
        {"eight targets, all counted", text(seven + R"(, {"target": 9, "targetValue": 1, "reward": 20})"),
         "(7 such groups of targets in all); every 7 targets need one task each whose stars add up to 100"},
        {"unknown target", text(seven + R"(, {"target": 12, "targetValue": 1, "reward": 5})"),
         "weeklyTasks[7]: target 12 is not a weekly target"},
        {"unknown name", text(seven + R"(, {"target": "UseHamerXTimes", "targetValue": 1, "reward": 5})"),
         "weeklyTasks[7]: target \"UseHamerXTimes\" is not a weekly target"},
        {"spin wheel", text(seven + R"(, {"target": 2, "targetValue": 1, "reward": 10})"),
         "weeklyTasks[7] (UseSpinWheelXTimes): nothing in the game adds to this target"},
        {"zero target value", text(seven + R"(, {"target": 8, "targetValue": 0, "reward": 15})"),
         "weeklyTasks[7] (UseHammerXTimes): targetValue 0 must be 1 or more"},
        {"missing field", text(seven + R"(, {"target": 8, "reward": 15})"),
         "weeklyTasks[7] needs \"target\", \"targetValue\" and \"reward\""},
        {"empty random list", text(seven, R"(, "randGoldReward": [])"),
         "randGoldReward is empty; the chest adds one line of it"},
        {"unknown resource", text(seven, R"(, "goldReward": [{"id": "gems", "number": 5}])"),
         "goldReward[0]: \"gems\" is not a resource key"},
        {"zero amount", text(seven, R"(, "silverReward": [{"id": "c_1", "number": 0}])"),
         "silverReward[0]: number 0 must be 1 or more"},
        {"threshold", text(seven, R"(, "silverRewardRequired": 50)"),
         "silverRewardRequired is 50 but this chest opens at 60 stars"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> faults = WeeklyQuestPool::Check(row.text);
        // A pool may have further faults, so one match is enough. The complete list is printed
        // when none matches.
        bool found = std::any_of(faults.begin(), faults.end(), [&](const std::string& f) {
            return f.find(row.fault) != std::string::npos;
        });
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_TRUE(found) << all;
    }
}

// --- the system -------------------------------------------------------------------------------

class WeeklyQuestTest : public StoreTest {
  protected:
    // The base class comes first because it sets the data folder, the clock and the world that the
    // store needs. The content path must be set before LoadContent reads the pool.
    void SetUp() override {
        StoreTest::SetUp();
        store = CreateStore();
        // Some tests run frames; stopping the store's routines keeps those frames from driving
        // them.
        store->StopAllRoutines();
        engine::Paths::SetContentPath(std::string(HEXSTACK_SOURCE_DIR) + "/content");
        weekly = world->Create("Weekly")->Add<WeeklyQuestSystem>();
        weekly->LoadContent();
        ASSERT_EQ(weekly->pool.weeklyTasks.size(), 25u) << "the packaged pool";
    }
    void TearDown() override {
        StoreTest::TearDown();
        // The content path is shared by the whole process, so it is put back for the tests that
        // follow.
        engine::Paths::SetContentPath("");
    }
    // Moves the clock to a time in May 2024 without running a frame, so nothing reacts until the
    // test calls it.
    void At(int day, int hour, int minute, int second = 0) {
        clock->SetLocal(DateTime(2024, 5, day, hour, minute, second));
    }
    // A fixed set, as a draw would store it.
    void UseSet(const std::vector<WeeklyTask>& tasks) {
        // The anchor is 07:00 today, as a draw leaves it. Without it the set would count as due
        // for renewal. Unlike a draw, this neither clears the slot marks nor reports tasks as
        // started.
        engine::Prefs::SetString(WeeklyQuestSystem::LastResetKey,
                                 clock->LocalNow().Date().AddHours(7).ToText());
        store->SetWeeklyTaskData(tasks);
    }

    // Both objects live in the world, so the test does not delete them.
    DataControl* store = nullptr;
    WeeklyQuestSystem* weekly = nullptr;
};

TEST_F(WeeklyQuestTest, RenewalIsAnchoredAtSevenInTheMorning) {
    struct Check {
        int day, hour, minute, second;
        bool draws;
    };
    struct Row {
        int openHour;
        const char* countdown;  // at opening
        std::vector<Check> later;
    } rows[] = {
        {10, "21H:0M", {{18, 6, 59, 0, false}, {18, 6, 59, 59, false}, {18, 7, 0, 0, true}}},
        // At 05:00 the anchor is 07:00 the same day, two hours ahead: the set lives until 07:00 tomorrow.
        {5, "1D:2H", {{17, 7, 0, 0, false}, {18, 6, 59, 59, false}, {18, 7, 0, 0, true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.openHour);
        // Removes the anchor of the row before; the empty set on the next line removes its tasks.
        // Each row then starts as a player who has never drawn.
        engine::Prefs::DeleteAll();
        store->SetWeeklyTaskData({});
        At(17, row.openHour, 0);
        EXPECT_TRUE(weekly->RequestNewListTaskIfNeeded()) << "no set yet";
        // The anchor is 07:00 of the current day even when the draw happens at 05:00, before that
        // hour has come.
        EXPECT_EQ(engine::Prefs::GetString(WeeklyQuestSystem::LastResetKey),
                  DateTime(2024, 5, 17, 7, 0, 0).ToText());
        EXPECT_EQ(weekly->GetNextResetTime(), DateTime(2024, 5, 18, 7, 0, 0));
        EXPECT_EQ(weekly->GetWeeklyQuestData()->tasks.size(), 7u);
        // The reset is one day after the anchor. From 10:00 to 07:00 the next day is 21 hours;
        // from 05:00 it is 26 hours, shown as one day and two hours.
        EXPECT_EQ(WeeklyQuestUI::CountdownText(weekly->GetNextResetTime() - clock->LocalNow()),
                  row.countdown);
        int kept = 0;  // progress reports since the draw
        for (const Check& c : row.later) {
            SCOPED_TRACE(::testing::Message()
                         << c.day << " " << c.hour << ":" << c.minute << ":" << c.second);
            At(c.day, c.hour, c.minute, c.second);
            // Progress is added before the renewal check, so a kept set shows one more and a new
            // set shows that this progress went with the old one.
            store->AddWeeklyTaskProgress(weekly->GetWeeklyQuestData()->tasks[0].target, 1);
            // Asked before the request, because a draw moves the anchor and changes the answer.
            EXPECT_EQ(weekly->NeedResetData(), c.draws);
            EXPECT_EQ(weekly->RequestNewListTaskIfNeeded(), c.draws);
            // A kept set keeps its progress; a new one starts from zero, anchored at 07:00 today.
            kept = c.draws ? 0 : kept + 1;
            EXPECT_EQ(weekly->GetWeeklyQuestData()->process[0], kept);
            // A draw on the 18th moves the reset to the 19th at 07:00; keeping the set leaves it
            // on the 18th.
            EXPECT_EQ(weekly->GetNextResetTime(), DateTime(2024, 5, c.draws ? 19 : 18, 7, 0, 0));
        }
    }
}

TEST_F(WeeklyQuestTest, ANewSetClearsTheMarksAndReportsEachTaskStarted) {
    At(17, 10, 0);
    // The marks are set first so that finding 0 at the end proves the draw cleared them.
    for (int slot = 0; slot < 7; ++slot)
        WeeklyQuestSystem::SetSlotMark(slot, WeeklyQuestSystem::CompletionShown);
    TaskReports reports;
    weekly->RequestNewListTask();
    const WeeklyQuestActive* set = weekly->GetWeeklyQuestData();
    ASSERT_EQ(set->tasks.size(), 7u);
    EXPECT_EQ(Stars(set->tasks), 100);
    // Compares the file with memory, and no save is asked for in between.
    EXPECT_EQ(SavedRecord()->weeklyQuestData, *set) << "saved at once";
    EXPECT_EQ(reports.Count(TaskQuestStatus::start), 7);
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(WeeklyQuestSystem::SlotMark(slot), 0) << slot;
}

TEST_F(WeeklyQuestTest, ALostAnchorRenewsTheSetInsteadOfKeepingItForever) {
    At(17, 10, 0);
    weekly->RequestNewListTask();
    engine::Prefs::DeleteKey(WeeklyQuestSystem::LastResetKey);
    EXPECT_TRUE(weekly->NeedResetData());
    // Since the missing anchor is read as the current time, the reset stays a day ahead however
    // long one waits. Time alone would never renew the set, so NeedResetData has to treat the lost
    // anchor as a reason of its own.
    EXPECT_EQ(weekly->GetNextResetTime(), clock->LocalNow().AddDays(1)) << "a missing anchor reads as now";
    // Text that cannot be read as a time must lead to a new draw just like a missing key.
    engine::Prefs::SetString(WeeklyQuestSystem::LastResetKey, "not a time");
    EXPECT_TRUE(weekly->RequestNewListTaskIfNeeded());
    EXPECT_EQ(weekly->GetNextResetTime(), DateTime(2024, 5, 18, 7, 0, 0));
}

TEST_F(WeeklyQuestTest, HammerTaskCountsEveryUseAndIsReportedDoneOnce) {
    At(17, 10, 0);
    // The coin task in slot 0 gets no progress. It shows that hammer uses reach slot 1 alone and
    // that an unfinished task gives no stars.
    UseSet({{T::CollectXCoins, 50, 15}, {T::UseHammerXTimes, 5, 20}});
    TaskReports reports;
    for (int use = 1; use <= 6; ++use) {
        SCOPED_TRACE(use);
        WeeklyQuestSystem::AddIntoProgress(T::UseHammerXTimes, 1, -1);
        EXPECT_EQ(weekly->GetWeeklyQuestData()->process[1], use) << "not capped";
        EXPECT_EQ(weekly->IsTaskComplete(1), use >= 5);
        // The report belongs to the step from 4 to 5. The sixth use raises the count to 6 of 5 but
        // must not report again.
        EXPECT_EQ(reports.Count(TaskQuestStatus::done), use >= 5 ? 1 : 0);
        EXPECT_EQ(weekly->GetTotalStar(), use >= 5 ? 20 : 0);
    }
    ASSERT_EQ(reports.seen.size(), 1u);
    EXPECT_EQ(reports.seen[0].first, (WeeklyTask{T::UseHammerXTimes, 5, 20}));
}

TEST_F(WeeklyQuestTest, ProgressBeforeTheFirstSetIsDropped) {
    WeeklyQuestSystem::AddIntoProgress(T::UseHammerXTimes, 3, -1);
    EXPECT_FALSE(weekly->HasSet());
    EXPECT_FALSE(weekly->AllowShowReddot());
    weekly->RequestNewListTask();
    // The three uses from before must not turn up in the new set, even if it contains a hammer
    // task.
    for (int p : weekly->GetWeeklyQuestData()->process) EXPECT_EQ(p, 0);
}

// The task's text promises consecutive first tries, but a loss or a retry keeps the count: every
// won level adds one and nothing lowers it (progress a player has seen never goes back).
TEST_F(WeeklyQuestTest, FirstTryTaskCountsWinsAndALossKeepsThem) {
    UseSet({{T::ClearXConsecutiveLevelsOnFirstTry, 3, 15}});
    WeeklyQuestSystem::AddIntoProgress(T::ClearXConsecutiveLevelsOnFirstTry, 1, -1);  // a win
    // The set has no hammer task, so this changes nothing; the count stays at 1 until the next
    // win.
    WeeklyQuestSystem::AddIntoProgress(T::UseHammerXTimes, 1, -1);                    // play on, lose
    WeeklyQuestSystem::AddIntoProgress(T::ClearXConsecutiveLevelsOnFirstTry, 1, -1);  // the retry won
    EXPECT_EQ(weekly->GetWeeklyQuestData()->process[0], 2);
}

TEST_F(WeeklyQuestTest, RedDotForNewlyCompleteTasksAndOpenableChests) {
    At(17, 10, 0);
    // The stars add up to 100, in slot order 20, 15, 15, 10, 10, 15, 15. The first three tasks
    // finish with a single use, so the test can step through the totals 35 and 50.
    UseSet({{T::UseHammerXTimes, 1, 20},
            {T::UseSwapXTimes, 1, 15},
            {T::UseRefreshXTimes, 1, 15},
            {T::CollectXCoins, 1000, 10},
            {T::UseBoosterXTimes, 100, 10},
            {T::CollectXHexPieces, 1000, 15},
            {T::CollectXPiecesOfYColor, 1000, 15}});
    // Marks each newly complete task as seen. The dot has two causes, new completions and chests
    // that can be opened; clearing the first lets the test look at the second alone.
    auto shown = [&] {
        for (int slot = 0; slot < 7; ++slot)
            if (WeeklyQuestSystem::SlotMark(slot) == WeeklyQuestSystem::NewlyComplete)
                WeeklyQuestSystem::SetSlotMark(slot, WeeklyQuestSystem::CompletionShown);
    };
    EXPECT_FALSE(weekly->AllowShowReddot()) << "nothing complete";

    WeeklyQuestSystem::AddIntoProgress(T::UseHammerXTimes, 1, -1);
    WeeklyQuestSystem::AddIntoProgress(T::UseSwapXTimes, 1, -1);
    // The hammer task gives 20 and the swap task 15.
    EXPECT_EQ(weekly->GetTotalStar(), 35);
    EXPECT_TRUE(weekly->AllowShowReddot());
    EXPECT_EQ(WeeklyQuestSystem::SlotMark(0), WeeklyQuestSystem::NewlyComplete);
    EXPECT_EQ(WeeklyQuestSystem::SlotMark(1), WeeklyQuestSystem::NewlyComplete);
    EXPECT_EQ(WeeklyQuestSystem::SlotMark(2), WeeklyQuestSystem::NotNoticed);
    shown();
    EXPECT_TRUE(weekly->AllowShowReddot()) << "35 stars with bronze unclaimed";
    Reddot* badge = MakeReddot(world->Create("WeeklyTaskButton"), WeeklyQuestSystem::ReddotKey);
    Frames(1);
    EXPECT_TRUE(badge->IsShown()) << "the home button's badge asks the weekly rule";

    // A refused claim returns false and leaves the chest closed.
    EXPECT_FALSE(weekly->GetRewardSilver()) << "60 not reached";
    EXPECT_TRUE(weekly->GetRewardBronze());
    EXPECT_FALSE(weekly->GetRewardBronze()) << "opened once per set";
    EXPECT_FALSE(weekly->AllowShowReddot()) << "bronze opened, silver not reached";
    // No frame has run since the claim, so the badge must have been told of it directly.
    EXPECT_FALSE(badge->IsShown()) << "opening the chest announced the change";

    // The total rises from 35 to 50, which opens no further chest, so the dot comes from the new
    // completion alone.
    WeeklyQuestSystem::AddIntoProgress(T::UseRefreshXTimes, 1, -1);  // 50
    EXPECT_TRUE(weekly->AllowShowReddot()) << "a newly complete task";
    shown();
    EXPECT_FALSE(weekly->AllowShowReddot()) << "50 stars";
    // Ten more stars make exactly 60, and reaching the threshold is enough for silver.
    WeeklyQuestSystem::AddIntoProgress(T::CollectXCoins, 1000, -1);  // 60
    shown();
    EXPECT_EQ(weekly->GetTotalStar(), 60);
    EXPECT_TRUE(weekly->AllowShowReddot()) << "60 stars with silver unclaimed";
    EXPECT_TRUE(Reddot::Allow("Weekly"));
}

TEST_F(WeeklyQuestTest, PausingSchedulesTheWeeklyReminderForTheNextSet) {
    auto device = std::make_shared<platform::FileNotificationStore>(dir / "notifications.json");
    // The service is shared by the process. The device is installed before the manager exists and
    // removed at the end of the test.
    engine::LocalNotificationService::Install(device);
    At(17, 10, 0);
    NotificationManager* manager = nullptr;
    {
        engine::World::BuildScope scope(*world);
        manager = world->Create("Notifications")->Add<NotificationManager>();
    }
    // One frame lets the manager load its settings, which the expected time and title are taken
    // from.
    Frames(1);
    ASSERT_TRUE(manager->IsConfigLoaded());
    auto weeklyPending = [&] {
        std::vector<engine::LocalNotification> out;
        // Other reminders may be pending on the device as well, so the list is narrowed to the
        // weekly id.
        for (const auto& n : device->Pending())
            if (n.id == NotificationManager::WeeklyRewardId) out.push_back(n);
        return out;
    };
    world->SendAppPause(true);
    world->SendAppPause(false);
    EXPECT_TRUE(weeklyPending().empty()) << "no set yet: nothing to remind of";

    weekly->RequestNewListTask();
    // Two pauses in a row: the second must replace the reminder of the first, not add another.
    for (int pause = 0; pause < 2; ++pause) {
        world->SendAppPause(true);
        world->SendAppPause(false);
    }
    std::vector<engine::LocalNotification> pending = weeklyPending();
    ASSERT_EQ(pending.size(), 1u) << "one per id";
    const CustomNotification& n = manager->localNotificationPush.weeklyReward;
    // The set drawn on the 17th ends on the 18th, which gives the day; the hour and minute come
    // from the loaded settings, not from the 07:00 reset.
    EXPECT_EQ(pending[0].fireTime, DateTime(2024, 5, 18, n.hour, n.minute, 0))
        << "on the day of the next set";
    EXPECT_EQ(pending[0].title, n.title);
    engine::LocalNotificationService::Uninstall(device.get());
}
