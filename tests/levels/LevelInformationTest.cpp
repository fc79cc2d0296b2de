/*
 * Exercises the level record in memory and as JSON: parsing of difficulty and piece texts, lookups
 * by score, the queue of controlled stacks, and reading and writing. FullRecord supplies a
 * filled-in record that the score lookups, the round trip and the key-order test share. The
 * lookups scan their tables in listed order, so the results depend on how the entries are sorted
 * as well as on their thresholds. Bad JSON values are expected to surface as std::invalid_argument
 * with a key in the text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "puzzle/levels/LevelInformation.h"

namespace {

// The fields are filled by position: kind, goal, then additional requirement. Reordering
// WinCondition would silently swap the two integers here.
WinCondition Target(LevelTarget t, int goal, int extra) {
    return {t, goal, extra};
}

// Every field set to a value no other field has, so a reader that mixes two fields up fails.
LevelInformation FullRecord() {
    LevelInformation info;
    info.size = {7, 5};
    info.condition = {Target(LevelTarget::CollectColor, 25, 3), Target(LevelTarget::Score, 140, -1),
                      Target(LevelTarget::OpenAllLocker, 4, -1)};
    // Two colours share threshold 0, so both are open from the start. The fractional 37.5 lies
    // between whole scores: 37 has not reached it, 38 has.
    info.unlockColorConditions = {{0, 0}, {0, 1}, {37.5f, 6}};
    // The highest threshold comes first. The lookup takes the first entry reached, so listing the
    // 0 entry first would hide the one for 90.
    info.columnRatios = {{90, 41, 42, 17}, {0, 61, 38, 1}};
    info.colorAppearances = {11, 12, 0, 14};
    // Here the ratio comes first and the threshold second, the reverse of columnRatios: 33.25
    // applies from score 120 and 66 from score 0.
    info.matchRatios = {{33.25f, 120}, {66, 0}};
    info.controlledGenPieces = {"2 2 5", "1"};
    info.sizeOfMap = {{7, 6.3509f}, {6.75f, 6.7811f}, {6.25f, 6.7811f}};
    info.maxcolorStart = 4;
    info.levelDifficulty = LevelDifficulty::Hard;
    return info;
}

// Case and surrounding spaces count. For an unknown text ParseLevelDifficulty falls back to Easy
// while TryParseLevelDifficulty returns no value, so only the second can tell a real "Easy" from a
// typo.
TEST(LevelDifficulty, ParsesTheThreeTextsExactlyAndAnythingElseAsEasy) {
    const struct {
        const char* text;
        LevelDifficulty expected;
        bool known;
    } rows[] = {
        {"Easy", LevelDifficulty::Easy, true},    {"Normal", LevelDifficulty::Normal, true},
        {"Hard", LevelDifficulty::Hard, true},    {"hard", LevelDifficulty::Easy, false},
        {"HARD", LevelDifficulty::Easy, false},   {"Normal ", LevelDifficulty::Easy, false},
        {" Hard", LevelDifficulty::Easy, false},  {"", LevelDifficulty::Easy, false},
        {"Medium", LevelDifficulty::Easy, false}, {"2", LevelDifficulty::Easy, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        EXPECT_EQ(ParseLevelDifficulty(row.text), row.expected);
        EXPECT_EQ(TryParseLevelDifficulty(row.text).has_value(), row.known);
        // Only known texts can be turned back: "hard" parses as Easy, whose name is not "hard".
        if (row.known) {
            EXPECT_EQ(LevelDifficultyName(row.expected), row.text);
        }
    }
}

// The empty text is valid and means no pieces, but a lone space is not. A plus sign, a tab, a
// doubled space and a number too large for an int are refused as well.
TEST(PieceIds, AcceptOnlySingleSpaceSeparatedIntegers) {
    const struct {
        const char* text;
        bool ok;
        std::vector<int> ids;
    } rows[] = {
        {"", true, {}},          {"3", true, {3}},        {"2 2 2 5 5", true, {2, 2, 2, 5, 5}},
        {"-1 4", true, {-1, 4}}, {"12 0", true, {12, 0}}, {"1  2", false, {}},
        {" 1 2", false, {}},     {"1 2 ", false, {}},     {" ", false, {}},
        {"1\t2", false, {}},     {"1,2", false, {}},      {"a 1", false, {}},
        {"1.5", false, {}},      {"+1", false, {}},       {"99999999999", false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("\"") + row.text + "\"");
        // Starts with a stale value to show that the parser replaces the list instead of
        // appending. Refused text must also leave it empty, so 42 may not survive in either case.
        std::vector<int> ids = {42};
        std::string error;
        EXPECT_EQ(ParsePieceIds(row.text, ids, &error), row.ok);
        EXPECT_EQ(ids, row.ids);
        // The error text is filled exactly when the parse fails.
        EXPECT_EQ(error.empty(), row.ok) << error;
    }
}

// The rows sit on both sides of each threshold, such as 89 and 90 for the columns. Columns and
// matches yield one entry, but unlocked colours add up: at 38 the list is 0, 1 and 6, in table
// order.
TEST(LevelInformation, LookupsTakeTheFirstEntryTheScoreHasReached) {
    LevelInformation info = FullRecord();  // columns from 90 then 0; matches from 120 then 0
    const struct {
        int score;
        int col1;
        float ratio;
        std::vector<int> colors;
    } rows[] = {
        {0, 61, 66, {0, 1}},          {37, 61, 66, {0, 1}},          {38, 61, 66, {0, 1, 6}},
        {89, 61, 66, {0, 1, 6}},      {90, 41, 66, {0, 1, 6}},       {119, 41, 66, {0, 1, 6}},
        {120, 41, 33.25f, {0, 1, 6}}, {5000, 41, 33.25f, {0, 1, 6}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("score " + std::to_string(row.score));
        // The lookup can come back empty, so it is asserted before the result is dereferenced.
        ASSERT_TRUE(info.GetColumnRatioInProgress(row.score));
        EXPECT_EQ(info.GetColumnRatioInProgress(row.score)->col1, row.col1);
        ASSERT_TRUE(info.GetMatchingRatioInProgress(row.score));
        EXPECT_EQ(info.GetMatchingRatioInProgress(row.score)->ratio, row.ratio);
        EXPECT_EQ(info.GetUnlockedColor(row.score), row.colors);
    }
}

TEST(LevelInformation, LookupsBelowEveryThresholdFindNothing) {
    LevelInformation info;
    info.columnRatios = {{10, 1, 0, 0}};
    info.matchRatios = {{50, 10}};
    info.unlockColorConditions = {{10, 2}};
    // All three tables start at 10, so 9 is the last score that finds nothing. In the match entry
    // the 50 is the ratio and the 10 is the threshold.
    for (int score : {-1, 0, 9}) {
        SCOPED_TRACE(score);
        EXPECT_FALSE(info.GetColumnRatioInProgress(score));
        EXPECT_FALSE(info.GetMatchingRatioInProgress(score));
        EXPECT_TRUE(info.GetUnlockedColor(score).empty());
    }
    // A table listed lowest threshold first never moves past its first entry.
    info.columnRatios = {{0, 1, 0, 0}, {50, 0, 1, 0}};
    // Score 80 has reached both 0 and 50, yet the first entry wins: col1 is 1 there and 0 in the
    // second.
    EXPECT_EQ(info.GetColumnRatioInProgress(80)->col1, 1);
}

// Without a Score target the result is -1. Targets of other kinds are skipped wherever they stand,
// and a second Score target is ignored: 70 then 20 gives 70.
TEST(LevelInformation, GoalScoreIsTheFirstScoreTargetsGoal) {
    const struct {
        std::vector<WinCondition> targets;
        int goal;
    } rows[] = {
        {{}, -1},
        {{Target(LevelTarget::CollectColor, 30, 1)}, -1},
        {{Target(LevelTarget::Score, 120, -1)}, 120},
        {{Target(LevelTarget::OpenLocker, 3, 0), Target(LevelTarget::Score, 90, -1)}, 90},
        {{Target(LevelTarget::Score, 70, -1), Target(LevelTarget::Score, 20, -1)}, 70},
    };
    for (const auto& row : rows) {
        LevelInformation info;
        info.condition = row.targets;
        EXPECT_EQ(info.DesignedGoalScore(), row.goal);
    }
}

TEST(LevelInformation, ControlledStacksAreTakenByIndexAndRemovedOnlyWhenPresent) {
    LevelInformation info;
    info.controlledGenPieces = {"0 0", "1 1 1", "2"};
    EXPECT_EQ(info.GetControlledGenPieces(1), "1 1 1");
    EXPECT_FALSE(info.GetControlledGenPieces(3));
    EXPECT_FALSE(info.GetControlledGenPieces(-1));
    // Removing at an index outside the list does nothing, which the size of 3 below confirms.
    info.RemoveControlledGenPieces(7);
    info.RemoveControlledGenPieces(-1);
    EXPECT_EQ(info.controlledGenPieces.size(), 3u);
    // The level start takes the first three one at a time from the front.
    std::vector<std::string> taken;
    // Index 0 is used each time because a removal moves the rest forward. The fourth pass runs on
    // an empty list and must give no stack and no failure.
    for (int i = 0; i < 4; ++i) {
        // Read before removing; the other way round, the first stack would be lost.
        auto s = info.GetControlledGenPieces(0);
        info.RemoveControlledGenPieces(0);
        taken.push_back(s.value_or("none"));
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"0 0", "1 1 1", "2", "none"}));
    EXPECT_TRUE(info.controlledGenPieces.empty());
}

template <typename Json>
void ExpectRoundTrip(const LevelInformation& info) {
    Json j = info;
    // The template keyword is needed because j's type depends on the parameter; without it the <
    // would be parsed as less-than.
    LevelInformation back = j.template get<LevelInformation>();
    EXPECT_EQ(back, info) << j.dump();
    // And through text, as files are read.
    EXPECT_EQ(Json::parse(j.dump()).template get<LevelInformation>(), info);
}

// The three records cover untouched defaults, all fields filled, and negative or fractional
// numbers. Both JSON types are tried because one sorts its keys and the other keeps insertion
// order.
TEST(LevelInformation, JsonRoundTripKeepsEveryField) {
    LevelInformation empty;
    LevelInformation full = FullRecord();
    LevelInformation negative = full;
    negative.unlockColorConditions = {{-5, 0}};
    negative.levelDifficulty = LevelDifficulty::Normal;
    negative.size = {0.5f, -2};
    for (const LevelInformation* info : {&empty, &full, &negative}) {
        ExpectRoundTrip<nlohmann::json>(*info);
        ExpectRoundTrip<nlohmann::ordered_json>(*info);
    }
}

TEST(LevelInformation, WritesFieldsInRecordOrder) {
    // ordered_json is required here, as plain json would hand the keys back alphabetically.
    nlohmann::ordered_json j = FullRecord();
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"size", "condition", "unlockColorConditions", "columnRatios",
                                              "colorAppearances", "matchRatios", "controlledGenPieces",
                                              "sizeOfMap", "maxcolorStart", "levelDifficulty"}));
    // The difficulty is stored as a number, with Hard as 2, not as its text.
    EXPECT_EQ(j["levelDifficulty"], 2);
    EXPECT_EQ(j["condition"][0].dump(), R"({"target":1,"goalScore":25,"additionalRequirement":3})");
}

TEST(LevelInformation, AbsentKeysKeepTheDefaults) {
    auto info = nlohmann::json::parse(
                    R"({"condition": [{"target": 0, "goalScore": 50, "additionalRequirement": -1}]})")
                    .get<LevelInformation>();
    // Keys left out of the JSON must not reset fields to zero: maxcolorStart keeps its default of
    // 3.
    EXPECT_EQ(info.maxcolorStart, 3);
    EXPECT_EQ(info.levelDifficulty, LevelDifficulty::Easy);
    EXPECT_TRUE(info.sizeOfMap.empty());
    EXPECT_EQ(info.DesignedGoalScore(), 50);
}

// Nested values are named by their own key in the table entries, but a bad x inside sizeOfMap is
// reported under sizeOfMap. Difficulty 3 is one past Hard, and the text "Hard" is refused because
// the stored form is a number.
TEST(LevelInformation, AWrongValueIsReportedWithItsKey) {
    const struct {
        const char* json;
        const char* key;
    } rows[] = {
        {R"({"columnRatios": [{"progressToApply": "ten"}]})", "progressToApply"},
        {R"({"matchRatios": [{"ratio": "high"}]})", "ratio"},
        {R"({"unlockColorConditions": [{"progress": 0, "newColor": 1.5}]})", "newColor"},
        {R"({"controlledGenPieces": [1, 2]})", "controlledGenPieces"},
        {R"({"sizeOfMap": {"x": 1}})", "sizeOfMap"},
        {R"({"sizeOfMap": [{"x": "wide"}]})", "sizeOfMap"},
        {R"({"levelDifficulty": 3})", "levelDifficulty"},
        {R"({"levelDifficulty": "Hard"})", "levelDifficulty"},
        {R"({"size": [4, 5]})", "size"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.json);
        // The JSON library's own exceptions do not derive from std::invalid_argument, so one that
        // slipped through unconverted would escape this catch and fail the test.
        try {
            nlohmann::json::parse(row.json).get<LevelInformation>();
            // Reached only when the bad value was accepted.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(row.key), std::string::npos) << e.what();
        }
    }
}

}  // namespace
