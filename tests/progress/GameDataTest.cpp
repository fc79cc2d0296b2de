/*
 * Pins the save record as plain data, without a store or events: the arithmetic on its resource
 * list and its JSON text form. The JSON tests go from a record to text and back, then from
 * hand-written text to a record, and last through text that must be refused. Together they fix the
 * contract for existing saves: key names and order stay, absent keys take defaults, and a known
 * key with the wrong type fails the whole parse instead of being guessed at.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/store/GameData.h"

// Resources form a list in order of first use, not a sorted map. Whether an entry exists matters
// as well as its amount: spending down to zero removes the entry, while setting zero keeps it.
TEST(GameData, ResourceOperations_WithoutEvents) {
    GameData d;
    d.AddResource("c_1", 10);
    d.AddResource("b_1", 2);
    d.AddResource("c_1", 5);
    EXPECT_EQ(d.resources, (std::vector<ItemValue>{{"c_1", 15}, {"b_1", 2}}));

    // Spending an unknown id must not create an entry with a negative balance.
    d.UseResource("missing", 3);
    EXPECT_EQ(d.resources.size(), 2u);
    // Even an amount of zero isn't covered by an id that has no entry; compare c_2 below, which
    // exists with 0 and does cover it.
    EXPECT_FALSE(d.HasEnoughResource("missing", 0));
    EXPECT_EQ(d.GetResource("missing"), 0);

    d.UseResource("c_1", 14);
    EXPECT_EQ(d.GetResource("c_1"), 1);
    // 15 - 14 - 1 reaches zero, so the entry leaves the list.
    d.UseResource("c_1", 1);
    EXPECT_EQ(d.resources, (std::vector<ItemValue>{{"b_1", 2}}));

    d.SetResource("c_2", 0);
    d.SetResource("b_1", 7);
    EXPECT_EQ(d.resources, (std::vector<ItemValue>{{"b_1", 7}, {"c_2", 0}}));
    EXPECT_TRUE(d.HasEnoughResource("c_2", 0));
    EXPECT_FALSE(d.HasEnoughResource("b_1", 8));

    // Balances saturate instead of wrapping.
    d.SetResource("c_1", std::numeric_limits<int>::max());
    d.AddResource("c_1", 1);
    EXPECT_EQ(d.GetResource("c_1"), std::numeric_limits<int>::max());
    // Spending a negative amount adds. The smallest int has no positive counterpart in int, so
    // negating it first would overflow; the result has to stop at the maximum instead.
    d.UseResource("c_1", std::numeric_limits<int>::min());
    EXPECT_EQ(d.GetResource("c_1"), std::numeric_limits<int>::max());
}

// Keys are looked up by name when a save is read, so renaming one here would silently reset that
// field in existing saves.
TEST(GameData, Json_KeysAreTheFieldNamesInFieldOrder) {
    // The ordered variant keeps keys as they appear in the text; plain nlohmann::json would sort
    // them and hide a change of order.
    auto doc = nlohmann::ordered_json::parse(GameData{}.ToJsonText());
    std::vector<std::string> keys;
    for (auto& [key, value] : doc.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"LevelIndex", "PostLevelIndex", "SaveTime", "userId", "LevelData",
                                        "resources", "tutorialData", "storyData", "lastUseHeartTime",
                                        "lastAddInfiniteHeartTime", "weeklyQuestData", "LoseLevelData"}));
    std::vector<std::string> levelKeys;
    for (auto& [key, value] : doc["LevelData"].items()) levelKeys.push_back(key);
    EXPECT_EQ(levelKeys, (std::vector<std::string>{"level", "condition", "currentConditionPoint", "platInfo",
                                                   "pieces", "locker", "unlockedPlatform", "numRevive"}));
}

// The values are picked to be easily damaged: text that needs escaping, empty strings, duplicates,
// negative numbers, nested lists of flags and an enum value cast from a bare number.
TEST(GameData, Json_RoundTripKeepsEveryField) {
    GameData d;
    d.LevelIndex = 51;
    d.PostLevelIndex = 53;
    d.userId = "u\xC3\xA9\"\\";
    d.LevelData.level = 54;
    d.LevelData.condition = {{LevelTarget::OpenAllLocker, 4, -1}, {static_cast<LevelTarget>(9), 1, 2}};
    d.LevelData.platInfo = {"3 3 ", ""};
    d.resources = {{"c_1", -4}, {"x", 0}};
    d.tutorialData.completedTutorials = {4, 4};
    d.storyData.doneRepairs = {false, true};
    d.storyData.doneStories = {{false}, {true}, {false}};
    d.storyData.doneIntroBeginGameplay = true;
    d.storyData.doneTutClickStory = true;
    d.lastUseHeartTime = "2024-01-02 03:04:05";
    d.weeklyQuestData.tasks = {{WeeklyTarget::UseSwapXTimes, 3, 20}};
    d.weeklyQuestData.process = {1, 2, 3};
    d.weeklyQuestData.isClaimedSilver = true;
    d.weeklyQuestData.isClaimedGold = true;
    d.LoseLevelData = {54, 9};

    // SaveTime gets its own loop because float text easily loses digits. The list includes the
    // largest float and the smallest denormal.
    for (float saveTime :
         {0.0f, 1.5f, -3.25f, 6.385153e17f, FLT_MAX, std::numeric_limits<float>::denorm_min()}) {
        SCOPED_TRACE(saveTime);
        d.SaveTime = saveTime;
        std::string error;
        auto back = GameData::FromJsonText(d.ToJsonText(), &error);
        ASSERT_TRUE(back) << error;
        // Compares bits because == would accept -0.0 for 0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(back->SaveTime), std::bit_cast<uint32_t>(saveTime));
        EXPECT_EQ(*back, d);
    }
}

// Each row changes a default record by hand and compares the whole of it, so a field altered by
// accident fails too. Defaults also apply inside nested objects and list elements: an element with
// only an id gets number 0. A whole number written as 3.0 is accepted for an int.
TEST(GameData, Json_AbsentKeysKeepDefaultsUnknownKeysIgnored) {
    struct Row {
        const char* text;
        std::function<void(GameData&)> expect;  // turns a default record into the expected one
    };
    const Row rows[] = {
        {"{}", [](GameData&) {}},
        {R"({"LevelIndex":7,"unknown":{"x":[1,2]},"Extra":null})", [](GameData& d) { d.LevelIndex = 7; }},
        {R"({"LevelIndex":3.0})", [](GameData& d) { d.LevelIndex = 3; }},
        {R"({"LevelData":{"level":12}})", [](GameData& d) { d.LevelData.level = 12; }},
        {R"({"resources":[{"id":"c_1"},{"number":4}]})",
         [](GameData& d) {
             d.resources = {{"c_1", 0}, {"", 4}};
         }},
        {R"({"weeklyQuestData":{"isClaimedGold":true}})",
         [](GameData& d) { d.weeklyQuestData.isClaimedGold = true; }},
        {R"({"SaveTime":6.383966E+17})", [](GameData& d) { d.SaveTime = 6.383966e17f; }},
        {R"({"LoseLevelData":{"numLose":2}})", [](GameData& d) { d.LoseLevelData.numLose = 2; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        GameData expected;
        row.expect(expected);
        std::string error;
        auto parsed = GameData::FromJsonText(row.text, &error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(*parsed, expected);
    }
}

// A refused text gives no record at all, even if only one list element is wrong, and a reason for
// the caller to report. Numbers must fit their field: 4294967296 is 2 to the 32nd and would wrap
// to 0 in 32 bits, and 1e300 is beyond a float. Null is ignored under an unknown key but refused
// for userId.
TEST(GameData, Json_RejectsWhatIsNotASave) {
    const char* rows[] = {
        "",
        "not json",
        "{\"LevelIndex\":",
        "[1,2]",
        "\"text\"",
        "42",
        R"({"LevelIndex":"3"})",
        R"({"LevelIndex":2.5})",
        R"({"LevelIndex":1e20})",
        R"({"PostLevelIndex":4294967296})",
        R"({"resources":[{"id":5}]})",
        R"({"resources":{"c_1":5}})",
        R"({"storyData":[]})",
        R"({"storyData":{"doneRepairs":[1]}})",
        R"({"SaveTime":"x"})",
        R"({"SaveTime":1e300})",
        R"({"weeklyQuestData":{"process":[1,"a"]}})",
        R"({"LevelData":{"condition":[{"target":"Score"}]}})",
        R"({"userId":null})",
    };
    for (const char* text : rows) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(GameData::FromJsonText(text, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
}
