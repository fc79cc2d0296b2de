/*
 * Checks the player's store: resource amounts, level positions, the saved level, tutorials, weekly
 * tasks, the first scene load and the diagnostic dump. A test gets its store from CreateStore(),
 * changes it through DataControl or a system built on it, and compares the live gameData with
 * SavedRecord(), the record read back from the save file. Memory changes at once, while the file
 * follows only when a call saves, so many tests look at both. Several tables run their rows on one
 * store: some rows put their own start state in place, others build on the rows before them, and
 * those must keep their order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Inspector.h"
#include "progress/StoreFixture.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/PrefInfo.h"
#include "progress/weekly/WeeklyQuestSystem.h"

using namespace progress_test;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// The keys follow different rules: "c_2" holds minutes, "c_3" is capped at five, and "c_4" accepts
// an addition only while it is zero.
constexpr const char* kCoins = "c_1";
constexpr const char* kInfinite = "c_2";
constexpr const char* kEnergy = "c_3";
constexpr const char* kAdsFree = "c_4";
constexpr const char* kHammers = "c_5";

// Tells a missing entry from one that holds 0, which GetResource() reports alike. The pointer
// leads into the record's list, so it is good only until that list changes or the record goes
// away.
const ItemValue* Entry(const GameData& data, const std::string& key) {
    for (const ItemValue& v : data.resources)
        if (v.id == key) return &v;
    return nullptr;
}

}  // namespace

// The sum is cut, not refused: 4 + 3 gives 5. The cap also holds when the addition creates the
// entry, so none + 7 gives 5 and none + 2 gives 2.
TEST_F(StoreTest, Energy_AdditionsAreCappedAtFive) {
    struct Row {
        std::optional<int> start;  // nullopt: no entry yet
        int add;
        int expected;
    };
    const Row rows[] = {
        {4, 3, 5}, {5, 1, 5}, {2, 2, 4}, {std::nullopt, 7, 5}, {std::nullopt, 2, 2}, {0, 5, 5}, {4, 0, 4},
    };
    DataControl* store = CreateStore();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "start " << (row.start ? std::to_string(*row.start) : "none") << " add " << row.add);
        // Clearing first makes a nullopt start a truly missing entry instead of the amount left by
        // the row before.
        store->gameData.resources.clear();
        if (row.start) store->gameData.SetResource(kEnergy, *row.start);
        store->AddResource(kEnergy, row.add, true);
        EXPECT_EQ(store->GetResource(kEnergy), row.expected);
        // Checked before the record is dereferenced in the next line.
        ASSERT_TRUE(SavedRecord());
        EXPECT_EQ(SavedRecord()->GetResource(kEnergy), row.expected);
    }
}

TEST_F(StoreTest, AdsFree_AppliedOnlyWhileZero) {
    DataControl* store = CreateStore();
    store->AddResource(kAdsFree, 1, true);
    store->AddResource(kAdsFree, 1, true);
    EXPECT_EQ(store->GetResource(kAdsFree), 1);
    // An addition to a set entry is dropped whole: 1 stays 1, not 4.
    store->AddResource(kAdsFree, 3, true);
    EXPECT_EQ(store->GetResource(kAdsFree), 1);

    // At an explicit 0 the addition applies again.
    store->SetResource(kAdsFree, 0, true);
    store->AddResource(kAdsFree, 2, true);
    // The result is 2, so the rule looks only at whether the entry is zero and does not limit the
    // amount to 1.
    EXPECT_EQ(store->GetResource(kAdsFree), 2);
    EXPECT_EQ(SavedRecord()->GetResource(kAdsFree), 2);
}

// An entry survives only while at least 1 is left: 100 - 99 keeps 1, while 100 - 100 and 100 - 150
// both remove it. The amount's sign is not checked, so using -2 from 3 leaves 5.
TEST_F(StoreTest, Use_RemovesEntryBelowOneAndNeverGoesNegative) {
    struct Row {
        std::optional<int> start;
        int use;
        std::optional<int> left;  // nullopt: the entry is gone
    };
    const Row rows[] = {
        {100, 150, std::nullopt},
        {100, 100, std::nullopt},
        {100, 99, 1},
        {std::nullopt, 5, std::nullopt},
        {3, 0, 3},
        {3, -2, 5},
    };
    DataControl* store = CreateStore();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "start " << (row.start ? std::to_string(*row.start) : "none") << " use " << row.use);
        store->gameData.resources.clear();
        if (row.start) store->gameData.SetResource(kCoins, *row.start);
        store->UseResource(kCoins, row.use, true);
        const ItemValue* entry = Entry(store->gameData, kCoins);
        if (row.left) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->number, *row.left);
            EXPECT_TRUE(store->HasEnoughResource(kCoins, *row.left));
        } else {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(store->GetResource(kCoins), 0);
            // A missing entry is never enough, not even for 0 or -1, although GetResource() gives
            // 0 for it. Comparing GetResource() with the price is therefore not the same test as
            // HasEnoughResource().
            EXPECT_FALSE(store->HasEnoughResource(kCoins, 0));
            EXPECT_FALSE(store->HasEnoughResource(kCoins, -1));
        }
        // The pointer is only compared within this expression, since the record it leads into is a
        // result of the same expression.
        EXPECT_EQ(Entry(*SavedRecord(), kCoins) != nullptr, row.left.has_value());
    }
}

// Setting 0 keeps the entry, unlike using up the last unit, so HasEnoughResource() for 0 is true
// here and false after a use down to nothing.
TEST_F(StoreTest, Set_KeepsZeroAndNegativeEntries) {
    DataControl* store = CreateStore();
    store->SetResource(kInfinite, 0, true);
    ASSERT_NE(Entry(store->gameData, kInfinite), nullptr);
    EXPECT_TRUE(store->HasEnoughResource(kInfinite, 0));
    EXPECT_FALSE(store->HasEnoughResource(kInfinite, 1));

    store->SetResource(kHammers, -3, true);
    EXPECT_EQ(store->GetResource(kHammers), -3);
    EXPECT_TRUE(store->HasEnoughResource(kHammers, -3));
    EXPECT_EQ(SavedRecord()->GetResource(kHammers), -3);

    // Replaced where it stands: the list keeps the order of first addition and one entry per key.
    store->SetResource(kInfinite, 9, true);
    // Three calls on two keys leave two entries, with the first key still in front.
    ASSERT_EQ(store->gameData.resources.size(), 2u);
    EXPECT_EQ(store->gameData.resources[0], (ItemValue{kInfinite, 9}));
}

TEST_F(StoreTest, SaveFlag_DecidesWhetherTheFileChanges) {
    DataControl* store = CreateStore();
    // CreateStore() leaves a save file behind, so its bytes can be compared after the unsaved
    // changes.
    const std::string before = ReadFile(SavePath());
    store->AddResource(kHammers, 10, false);
    store->UseResource(kHammers, 1, false);
    store->SetResource("b_1", 2, false);
    EXPECT_EQ(ReadFile(SavePath()), before);
    store->AddResource(kHammers, 1, true);
    // 10 - 1 + 1 = 10: a save writes the whole record, so the next saving call also carries the
    // earlier unsaved changes.
    EXPECT_EQ(SavedRecord()->GetResource(kHammers), 10);
    EXPECT_EQ(SavedRecord()->GetResource("b_1"), 2);
}

// The announcement does not depend on the amount having changed: using an absent key, adding to a
// set ads-free entry and adding an unknown key are announced too.
TEST_F(StoreTest, Events_EveryChangeAnnouncesItsKey) {
    struct Row {
        const char* name;
        std::function<void(DataControl&)> change;
        std::vector<std::pair<GameEventType, std::string>> expected;
    };
    const auto change = GameEventType::OnResourceChange;
    const auto energy = GameEventType::OnEnergyChangeState;
    // The rows share one store and their order counts: "use present" takes from the hammers that
    // the row before it added.
    const Row rows[] = {
        {"add coins", [](DataControl& s) { s.AddResource(kCoins, 5, true); }, {{change, kCoins}}},
        {"add hammers unsaved",
         [](DataControl& s) { s.AddResource(kHammers, 5, false); },
         {{change, kHammers}}},
        {"use present", [](DataControl& s) { s.UseResource(kHammers, 1, true); }, {{change, kHammers}}},
        {"use absent", [](DataControl& s) { s.UseResource("b_3", 1, true); }, {{change, "b_3"}}},
        {"set", [](DataControl& s) { s.SetResource("b_2", 4, false); }, {{change, "b_2"}}},
        {"unknown key", [](DataControl& s) { s.AddResource("x_9", 1, true); }, {{change, "x_9"}}},
        {"ads-free already set",
         [](DataControl& s) { s.AddResource(kAdsFree, 1, true); },
         {{change, kAdsFree}}},
        {"infinite minutes",
         [](DataControl& s) { s.AddResource(kInfinite, 30, true); },
         {{energy, ""}, {change, kInfinite}}},
        {"energy", [](DataControl& s) { s.AddResource(kEnergy, 1, true); }, {{change, kEnergy}}},
    };
    DataControl* store = CreateStore();
    // Set to 1 beforehand, so that the "ads-free already set" row really is an ignored addition.
    store->gameData.SetResource(kAdsFree, 1);
    world->Create("Energy")->Add<EnergySystem>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A recorder made inside the loop starts empty, so it holds the events of this row alone.
        EventRecorder recorder{change, energy};
        row.change(*store);
        // Compares the order as well: for granted minutes the energy state is announced before the
        // resource.
        EXPECT_EQ(recorder.seen, row.expected);
    }
}

// The period runs from the anchor for the minutes in "c_2", and its end is no longer part of it. A
// grant of 30 at 10:00 and 15 more at 10:10 keep the 10:00 anchor and end at 10:45: 10:44:59 still
// runs, 10:45:00 does not.
TEST_F(StoreTest, InfiniteEnergy_GrantStartsOrLengthensThePeriod) {
    DataControl* store = CreateStore();
    EnergySystem* energy = world->Create("Energy")->Add<EnergySystem>();
    // Sets an absolute time of day, so a step does not depend on how far the clock moved before.
    auto at = [&](int h, int m, int s = 0) { clock->SetLocal(DateTime(2024, 5, 17, h, m, s)); };

    // Steps in order: time, minutes granted (0: none), expected anchor text, running?
    struct Step {
        int h, m, s;
        int grant;
        const char* anchor;
        bool running;
    };
    const Step steps[] = {
        {10, 0, 0, 30, "2024-05-17 10:00:00", true},
        {10, 10, 0, 15, "2024-05-17 10:00:00", true},
        {10, 44, 59, 0, "2024-05-17 10:00:00", true},
        {10, 45, 0, 0, "2024-05-17 10:00:00", false},
        // The old minutes are still in "c_2": a new grant after the end adds to them from now.
        {11, 0, 0, 15, "2024-05-17 11:00:00", true},
        {11, 59, 59, 0, "2024-05-17 11:00:00", true},
        {12, 0, 0, 0, "2024-05-17 11:00:00", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message()
                     << step.h << ":" << step.m << ":" << step.s << " grant " << step.grant);
        at(step.h, step.m, step.s);
        // Steps without a grant only look at the period as time passes.
        if (step.grant) store->AddResource(kInfinite, step.grant, true);
        EXPECT_EQ(store->gameData.lastAddInfiniteHeartTime, step.anchor);
        EXPECT_EQ(energy->IsInfiniteAvailable(), step.running);
    }
    // The end of a period does not take its minutes away: 30 + 15 are still there at 11:00, and 15
    // more make 60, which is why the second period lasts until 12:00.
    EXPECT_EQ(store->GetResource(kInfinite), 60);
    EXPECT_EQ(SavedRecord()->lastAddInfiniteHeartTime, "2024-05-17 11:00:00");
}

// Minutes alone give no period: 600 are in the store throughout, and without a readable anchor the
// energy is still not infinite.
TEST_F(StoreTest, InfiniteEnergy_UnsetOrUnreadableAnchorIsNoPeriodAFutureOneCountsFromNow) {
    DataControl* store = CreateStore();
    EnergySystem* energy = world->Create("Energy")->Add<EnergySystem>();
    store->gameData.SetResource(kInfinite, 600);
    // A clock set back puts the start in the future: the minutes are still the player's.
    store->gameData.lastAddInfiniteHeartTime = "2024-05-17 09:40:00";
    EXPECT_TRUE(energy->IsInfiniteAvailable());
    // The clock stands at 09:30:15, before the 09:40:00 anchor. The rest is the full 600 minutes,
    // 10:00:00, and not 10:09:45 as counting to the anchor's end would give.
    EXPECT_EQ(energy->GetRemainingInfinite(), TimeSpan(10, 0, 0));
    for (const char* anchor : {"", "   ", "17/05/2024 09:00:00", "2024-05-17 25:00:00"}) {
        SCOPED_TRACE(anchor);
        store->gameData.lastAddInfiniteHeartTime = anchor;
        EXPECT_FALSE(energy->IsInfiniteAvailable());
    }
    // A grant then starts a fresh period now.
    store->AddResource(kInfinite, 5, true);
    // The grant replaces an unreadable anchor with the current time; otherwise the added minutes
    // could not start to run.
    EXPECT_EQ(store->gameData.lastAddInfiniteHeartTime, "2024-05-17 09:30:15");
    EXPECT_TRUE(energy->IsInfiniteAvailable());
}

// From LevelIndex 50 on, the level comes from PostLevelIndex, which may be 49 to 58. Values
// outside go back to 49 and are not wrapped by a remainder: 59, 120 and -5 all give 49. Below 50
// LevelIndex is returned as it is, and an odd PostLevelIndex such as 70 is left alone.
TEST_F(StoreTest, PostGame_IndexStaysInTheRingOfTen) {
    struct Row {
        int levelIndex, postLevelIndex;
        int returned, storedPost;
    };
    const Row rows[] = {
        {50, 0, 49, 49},   {50, 59, 49, 49}, {50, 58, 58, 58}, {50, 48, 49, 49}, {50, 49, 49, 49},
        {73, 120, 49, 49}, {50, -5, 49, 49}, {49, 0, 49, 0},   {3, 70, 3, 70},   {0, 0, 0, 0},
    };
    DataControl* store = CreateStore();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "LevelIndex " << row.levelIndex << " PostLevelIndex " << row.postLevelIndex);
        store->gameData.LevelIndex = row.levelIndex;
        store->gameData.PostLevelIndex = row.postLevelIndex;
        EXPECT_EQ(store->GetLevelIndex(), row.returned);
        // The getter also writes: it stores the corrected index back into the record, so reading
        // the level can change the data.
        EXPECT_EQ(store->gameData.PostLevelIndex, row.storedPost);
        // LevelIndex itself is left as it was, also when it is well past 50, such as 73.
        EXPECT_EQ(store->gameData.LevelIndex, row.levelIndex);
    }
}

// Below 50 the new index goes to LevelIndex in memory only. From 50 on it goes to PostLevelIndex
// and is written to the file at once, with LevelIndex unchanged.
TEST_F(StoreTest, SetLevelIndex_SavesOnlyInPostGame) {
    DataControl* store = CreateStore();
    store->SetLevelIndex(7);
    EXPECT_EQ(store->gameData.LevelIndex, 7);
    EXPECT_EQ(SavedRecord()->LevelIndex, 0);  // carried by the next save
    // Serves here as a call that saves the record; the level index set before is carried along.
    store->DeleteData();
    EXPECT_EQ(SavedRecord()->LevelIndex, 7);

    store->gameData.LevelIndex = 50;
    store->SetLevelIndex(55);
    EXPECT_EQ(store->gameData.LevelIndex, 50);
    EXPECT_EQ(SavedRecord()->PostLevelIndex, 55);
    // 55 lies within 49 to 58, so the getter returns it uncorrected.
    EXPECT_EQ(store->GetLevelIndex(), 55);
}

TEST_F(StoreTest, LevelData_SetLogsAndDeleteForgetsOnlyTheLevel) {
    DataControl* store = CreateStore();
    store->AddResource(kHammers, 12, true);
    // The values differ from a fresh LevelData, such as 2 revives instead of 1, so a field lost on
    // the way to the file would break the comparison below.
    LevelData level;
    level.level = 4;
    level.condition = {{LevelTarget::Score, 100, -1}, {LevelTarget::CollectColor, 20, 3}};
    level.currentConditionPoint = {40, 7};
    level.platInfo = {"1 1 2 ", ""};
    level.pieces = {"1 3 3", "3 2"};
    level.locker = {"17_3"};
    level.unlockedPlatform = {5, 9};
    level.numRevive = 2;

    store->SetLevelData(level);
    // The count is tied to the exact text, colour tags included, and to a single line for each
    // call.
    EXPECT_EQ(engine::Log::Count("<color=green>Save level data</color>"), 1);
    EXPECT_EQ(SavedRecord()->LevelData, level);

    store->DeleteData();
    // The level goes back to a default LevelData, with level -1 and one revive, while the
    // resources in the same record stay.
    EXPECT_EQ(store->gameData.LevelData, LevelData{});
    EXPECT_EQ(SavedRecord()->LevelData.level, -1);
    EXPECT_EQ(SavedRecord()->LevelData.numRevive, 1);
    EXPECT_EQ(SavedRecord()->GetResource(kHammers), 12);
}

TEST_F(StoreTest, Tutorials_CompletedInOrderAndSaved) {
    DataControl* store = CreateStore();
    EXPECT_FALSE(store->HasCompletedTutorial(3));
    store->CompleteTutorial(3);
    store->CompleteTutorial(1);
    store->CompleteTutorial(3);  // no duplicate check
    EXPECT_TRUE(store->HasCompletedTutorial(1));
    EXPECT_FALSE(store->HasCompletedTutorial(2));
    // The list keeps the order of completion and its repeats, so its length is not the number of
    // different tutorials.
    EXPECT_EQ(SavedRecord()->tutorialData.completedTutorials, (std::vector<int>{3, 1, 3}));
}

TEST_F(StoreTest, Weekly_ProgressGoesToEveryTaskOfTheTarget) {
    DataControl* store = CreateStore();

    // No set drawn yet: nothing changes, but the file is still written.
    clock->Advance(engine::TimeSpan(1, 0, 0, 0));
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::UseHammerXTimes, 3, -1);
    EXPECT_EQ(store->gameData.weeklyQuestData, WeeklyQuestActive{});
    // The expected ticks go through the same cast to float, since the stored value has lost their
    // low digits.
    EXPECT_EQ(SavedRecord()->SaveTime, static_cast<float>(clock->LocalNow().Ticks()));

    // The first and third tasks share a target, so one report has to move both.
    store->SetWeeklyTaskData({{WeeklyTarget::UseHammerXTimes, 5, 10},
                              {WeeklyTarget::CollectXCoins, 20, 15},
                              {WeeklyTarget::UseHammerXTimes, 2, 10}});
    // Seven slots are made although only three tasks are set.
    EXPECT_EQ(store->GetAllWeeklyQuestData().process, std::vector<int>(7, 0));

    struct Step {
        WeeklyTarget target;
        int value;
        std::vector<int> progress;  // first three slots
    };
    // The steps add up on one store: 1 + 4 + 1 = 6 passes the first task's 5 and the third's 2. A
    // target that no task has, such as UseSwapXTimes, changes nothing.
    const Step steps[] = {
        {WeeklyTarget::UseHammerXTimes, 1, {1, 0, 1}}, {WeeklyTarget::UseHammerXTimes, 4, {5, 0, 5}},
        {WeeklyTarget::UseHammerXTimes, 1, {6, 0, 6}},  // not capped at the target value
        {WeeklyTarget::UseSwapXTimes, 9, {6, 0, 6}},   {WeeklyTarget::CollectXCoins, 7, {6, 7, 6}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << WeeklyTargetName(step.target) << " +" << step.value);
        WeeklyQuestSystem::AddIntoProgress(step.target, step.value, 2);
        const auto& process = store->GetAllWeeklyQuestData().process;
        EXPECT_EQ(std::vector<int>(process.begin(), process.begin() + 3), step.progress);
        // Progress is written to the file with each report, so it needs no later save.
        EXPECT_EQ(SavedRecord()->weeklyQuestData.process, process);
    }

    // Coins added to the store count toward CollectXCoins.
    store->AddResource(kCoins, 5, false);
    // 7 + 5 = 12: the coins count even though the addition itself was made without saving.
    EXPECT_EQ(store->GetAllWeeklyQuestData().process[1], 12);
}

TEST_F(StoreTest, Weekly_ShortProgressListGrowsInsteadOfOverrunning) {
    DataControl* store = CreateStore();
    // A reference to the live data, so the two assignments below build the uneven state directly
    // in the store.
    WeeklyQuestActive& weekly = store->GetAllWeeklyQuestData();
    weekly.tasks.assign(9, {WeeklyTarget::UseBoosterXTimes, 3, 5});
    weekly.process = {1, 1};
    store->AddWeeklyTaskProgress(WeeklyTarget::UseBoosterXTimes, 2);
    // The list grows to one slot for each of the nine tasks. New slots start at zero: the first
    // two go from 1 to 3, the other seven from 0 to 2.
    EXPECT_EQ(weekly.process, (std::vector<int>{3, 3, 2, 2, 2, 2, 2, 2, 2}));
}

TEST_F(StoreTest, Weekly_ChestFlagsAndNewSet) {
    DataControl* store = CreateStore();
    // Types outside 0 to 2 have no chest and read as not rewarded.
    for (int type : {-1, 0, 1, 2, 3}) EXPECT_FALSE(store->IsWeeklyRewarded(type)) << type;

    struct Row {
        int rewardType;
        bool bronze, silver, gold;
    };
    // The flags add up from row to row: 0 is bronze, 1 silver and 2 gold, in whatever order they
    // are set. Type 5 matches none and leaves the flags as they are.
    const Row rows[] = {
        {5, false, false, false}, {1, false, true, false}, {0, true, true, false}, {2, true, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rewardType);
        store->SetRewardWeeklyQuest(row.rewardType);
        EXPECT_EQ(store->IsWeeklyRewarded(0), row.bronze);
        EXPECT_EQ(store->IsWeeklyRewarded(1), row.silver);
        EXPECT_EQ(store->IsWeeklyRewarded(2), row.gold);
        EXPECT_EQ(SavedRecord()->weeklyQuestData.isClaimedGold, row.gold);
    }
    EXPECT_FALSE(store->IsWeeklyRewarded(3));

    store->AddWeeklyTaskProgress(WeeklyTarget::CollectXCoins, 1);
    // Drawing a new set replaces the tasks, clears the three chest flags and saves the result.
    store->SetWeeklyTaskData({{WeeklyTarget::CollectXCoins, 10, 20}});
    EXPECT_EQ(store->GetAllWeeklyQuestData().tasks.size(), 1u);
    EXPECT_FALSE(store->IsWeeklyRewarded(0) || store->IsWeeklyRewarded(1) || store->IsWeeklyRewarded(2));
    EXPECT_EQ(SavedRecord()->weeklyQuestData, store->GetAllWeeklyQuestData());
}

// A saved LevelIndex of 0, or no file, leads to "Game"; a higher one, 3 in these rows, leads to
// "Home".
TEST_F(StoreTest, FirstScene_LoadsAfterOneSecond) {
    struct Row {
        const char* name;
        std::optional<int> savedLevelIndex;  // nullopt: no file
        bool loggedIn;
        const char* scene;
    };
    const Row rows[] = {
        {"first start", std::nullopt, false, "Game"},
        {"no level won", 0, false, "Game"},
        {"level 4 next", 3, false, "Home"},
        // Logged in but the device has no reachability: still the plain wait.
        {"logged in, offline", 3, true, "Home"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old world is torn down before the new one is built. With the assignment alone, the
        // new world would be constructed while the old one and its single instances were still
        // alive.
        world.reset();
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        // Empty builders are enough, as the test asks only which scene becomes active.
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        MessageManager::Ensure(*world);
        world->Create("SceneController")->Add<SceneController>();
        world->Create("PliqController")->Add<PliqController>();
        // Removes the file of the row before, so "first start" has none. File and login flag must
        // be in place before CreateStore(), which begins the start-up.
        engine::Files::Remove(SavePath());
        if (row.savedLevelIndex) {
            GameData saved;
            saved.LevelIndex = *row.savedLevelIndex;
            WriteSave(saved);
        }
        // A static flag, so it outlives the world and has to be set for each row.
        PliqController::LoginSuccess = row.loggedIn;

        DataControl* store = CreateStore();
        // Also holds for the first start: the store writes a file when it found none.
        EXPECT_TRUE(engine::Files::IsFile(SavePath()));
        SceneController* loader = SceneController::Instance();
        // The checks stand on both sides of the one second: 0.9 has not begun to load, 0.9 + 0.2 =
        // 1.1 has.
        Seconds(0.9);
        EXPECT_FALSE(loader->isLoading);
        Seconds(0.2);
        EXPECT_TRUE(loader->isLoading);
        // The loader's overlay and app-open window take their own time; only the outcome matters here.
        for (int frame = 0; frame < 60 * 20 && loader->isLoading; ++frame) Frames(1);
        // The loop above gives up after 1200 frames, 20 seconds at 60 a second, so a loader that
        // gets stuck fails the checks here instead of hanging the run.
        ASSERT_NE(world->scenes().Active(), nullptr);
        EXPECT_EQ(world->scenes().Active()->name(), row.scene);
        // The store outlives the scene change.
        EXPECT_EQ(DataControl::Instance(), store);
        EXPECT_TRUE(store->object().scene()->isPersistent());
    }
}

TEST_F(StoreTest, Singleton_SecondCopyDestroysItselfAndInstanceClears) {
    DataControl* first = CreateStore();
    first->AddResource(kHammers, 3, true);
    engine::Object* second = world->Create("DataControl2");
    second->Add<DataControl>();
    // The second copy is gone only after a frame, so the lookup by name has to wait for it.
    Frames(1);
    EXPECT_EQ(DataControl::Instance(), first);
    EXPECT_EQ(world->Find("DataControl2"), nullptr);
    EXPECT_EQ(SavedRecord()->GetResource(kHammers), 3);  // the copy neither loaded nor reset anything

    world->Destroy(&first->object());
    Frames(1);
    // Destroying the real store clears the instance, so a later store can take its place. The
    // copy's end above must not do the same.
    EXPECT_EQ(DataControl::Instance(), nullptr);
}

// The dump joins two sources, the live store under "store" and the preferences under "prefs", so
// the test puts known values in both.
TEST_F(StoreTest, Dump_ShowsStoreAndPrefs) {
    DataControl* store = CreateStore();
    store->AddResource(kCoins, 25, true);
    store->CompleteTutorial(2);
    store->SetWeeklyTaskData({{WeeklyTarget::UseSwapXTimes, 4, 10}});
    store->AddWeeklyTaskProgress(WeeklyTarget::UseSwapXTimes, 3);
    store->gameData.lastUseHeartTime = "2024-05-17 09:00:00";
    PrefInfo::CountUserSession();
    PrefInfo::LogFunnel("FTUE", 4);

    nlohmann::json dump = engine::Inspector::Dump(*world);
    nlohmann::json s = dump["store"];
    EXPECT_EQ(s["resources"]["c_1"], 25);
    // No energy was ever added here; a key without an entry is still listed, as 0.
    EXPECT_EQ(s["resources"]["c_3"], 0);
    EXPECT_EQ(s["LevelIndex"], 0);
    EXPECT_EQ(s["LevelData"]["level"], -1);
    EXPECT_EQ(s["completedTutorials"], nlohmann::json::array({2}));
    EXPECT_EQ(s["lastUseHeartTime"], "2024-05-17 09:00:00");
    EXPECT_EQ(s["weekly"]["tasks"][0]["target"], "UseSwapXTimes");
    // The dump puts each task's progress next to its target, though the store keeps them in two
    // parallel lists.
    EXPECT_EQ(s["weekly"]["tasks"][0]["progress"], 3);
    EXPECT_EQ(s["lastSaveFailed"], false);
    nlohmann::json p = dump["prefs"];
    EXPECT_EQ(p["UserSession"], 1);
    EXPECT_EQ(p["FunnelLogFTUE"], 4);  // as stored
    // Not set by this test: the dump shows 1 as the value in effect.
    EXPECT_EQ(p["AdOn"], 1);
    EXPECT_EQ(p["LastTimeLogin"], "");
}
