/*
 * Loads level resources through the content path and compares them with fixed values, with the
 * level descriptions and with their own text after a round trip. Loading goes from a level number
 * to a resource path to parsed text, and a failure must give no level plus a reason. The last two
 * tests need no files: one covers how a cell's piece text becomes slots, the other the hex
 * directions that neighbour lists rely on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "levels/LevelTestSupport.h"
#include "puzzle/levels/LevelDescription.h"
#include "puzzle/levels/LevelResource.h"

using namespace level_tests;

namespace {

TEST(LevelResource, Level7LoadsLevel7sRecord) {
    // A fixture whose every field is distinct, so a loader reading the wrong field or file fails.
    ContentPathGuard content(kFixtures + "/level-record");
    std::string error;
    auto level = LoadLevelResource(7, &error);
    // Ends the test with the loader's reason, since the lines below dereference level.
    ASSERT_TRUE(level) << error;
    const LevelInformation& info = level->levelInformation;
    EXPECT_EQ(info.size, engine::Vec2(3, 2));
    ASSERT_EQ(info.condition.size(), 3u);
    EXPECT_EQ(info.condition[0], (WinCondition{LevelTarget::CollectColor, 15, 3}));
    EXPECT_EQ(info.condition[1], (WinCondition{LevelTarget::Score, 90, -1}));
    EXPECT_EQ(info.condition[2], (WinCondition{LevelTarget::OpenAllLocker, 2, -1}));
    // The goal comes from the second target; the first one collects a colour and its 15 must not
    // be taken.
    EXPECT_EQ(info.DesignedGoalScore(), 90);
    EXPECT_EQ(info.unlockColorConditions, (std::vector<UnlockColorCondition>{{0, 1}, {0, 3}, {12.5f, 2}}));
    EXPECT_EQ(info.columnRatios, (std::vector<ColumnRatio>{{40, 5, 6, 7}, {0, 8, 9, 0}}));
    EXPECT_EQ(info.colorAppearances, (std::vector<int>{0, 11, 12, 13}));
    EXPECT_EQ(info.matchRatios, (std::vector<MatchingRatio>{{44.5f, 30}, {66, 0}}));
    EXPECT_EQ(info.controlledGenPieces, (std::vector<std::string>{"3 3 1", "2"}));
    ASSERT_EQ(info.sizeOfMap.size(), 3u);
    EXPECT_EQ(info.maxcolorStart, 3);
    EXPECT_EQ(info.levelDifficulty, LevelDifficulty::Hard);

    ASSERT_EQ(level->board.cells.size(), 6u);
    const LevelCell& wood = level->board.cells[2];
    EXPECT_EQ(wood.type, PlatType::WoodLock);
    EXPECT_EQ(wood.lockNumber, 2);
    EXPECT_EQ(level->board.cells[3].type, PlatType::IceLock);
    // The piece text is split into one slot per piece, so repeated colours stay repeated.
    EXPECT_EQ(level->board.cells[4].Slots(), (std::vector<int>{1, 1, 3}));
    // The order is compared too and is not ascending, so a loader that sorted the neighbours would
    // fail.
    EXPECT_EQ(level->board.cells[4].neighbors, (std::vector<int>{5, 2, 1, 3}));

    // No other level sits in that folder.
    EXPECT_FALSE(LoadLevelResource(6));
}

// The same level exists as a description and as a loaded resource; this catches one being changed
// without the other.
TEST(LevelResource, PackagedLevel7MatchesItsDescription) {
    ContentPathGuard content(kContent);
    auto level = LoadLevelResource(7);
    ASSERT_TRUE(level);
    auto description = ParseLevelDescription(*engine::Resources::LoadText("Data/AllData/Level 7"));
    ASSERT_TRUE(description);
    const LevelInformation& info = level->levelInformation;
    EXPECT_EQ(info.size,
              engine::Vec2(static_cast<float>(description->size.x), static_cast<float>(description->size.y)));
    EXPECT_EQ(info.condition, description->winConditions);
    EXPECT_EQ(info.unlockColorConditions, description->unlockColorConditions);
    EXPECT_EQ(info.columnRatios, description->columnRatios);
    EXPECT_EQ(info.colorAppearances, description->colorAppearances);
    EXPECT_EQ(info.matchRatios, description->matchRatios);
    EXPECT_EQ(info.controlledGenPieces, description->controlledGenPieces);
    // The description keeps the difficulty as text and the record as an enum, so the text is
    // parsed first.
    EXPECT_EQ(info.levelDifficulty, ParseLevelDifficulty(description->levelDifficulty));
    EXPECT_EQ(info.sizeOfMap.size(), 3u);
    // Each excluded tile leaves a hole in the grid: a 3 by 2 board with one exclusion has 5 cells.
    const int cells =
        description->size.x * description->size.y - static_cast<int>(description->excludeTile.size());
    EXPECT_EQ(static_cast<int>(level->board.cells.size()), cells);
}

TEST(LevelResource, EveryPackagedLevelReadsBackToTheSameBytes) {
    ContentPathGuard content(kContent);
    int levels = 0;
    // Stops at the first number without a resource, so a gap hides the levels behind it. The count
    // after the loop catches that: with level 20 missing it would be 19, not 50.
    for (int n = 1; engine::Resources::Exists(LevelResourcePath(n)); ++n, ++levels) {
        SCOPED_TRACE("Level " + std::to_string(n));
        std::string text = *engine::Resources::LoadText(LevelResourcePath(n));
        std::string error;
        auto level = ParseLevelResource(text, &error);
        ASSERT_TRUE(level) << error;
        // Compares bytes, so key order, spacing and number formatting must survive as well as the
        // values.
        EXPECT_EQ(LevelResourceToText(*level), text);
        // Repeats the trip through a JSON value without text in between, which tests the two
        // conversion functions directly.
        nlohmann::ordered_json j;
        to_json(j, *level);
        LevelResource back;
        from_json(j, back);
        EXPECT_EQ(back, *level);
    }
    EXPECT_EQ(levels, 50);
}

// The rows go from broken syntax through a wrong format number to wrong types deep inside. In the
// "cell 1" row the first cell is fine, so the reason has to name the right index.
TEST(LevelResource, ABrokenResourceIsRefusedWithItsReason) {
    const struct {
        const char* text;
        const char* reason;
    } rows[] = {
        {"{\"format\": 1, \"board\": {\"cells\": [", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"format": 2})", "format"},
        {R"({"format": 1, "board": {"cells": {}}})", "cells"},
        {R"({"format": 1, "board": {"cells": [{"id": 0}, {"id": 1, "type": 8}]}})", "cell 1"},
        {R"({"format": 1, "board": {"cells": [{"id": 0, "neighbors": ["1"]}]}})", "neighbors"},
        {R"({"format": 1, "board": {"cells": [{"id": 0, "position": {"x": "left"}}]}})", "\"x\""},
        {R"({"format": 1, "board": {"cells": []}, "levelInformation": {"condition": 3}})",
         "levelInformation"},
    };
    TempDir dir;
    ContentPathGuard content(dir.str());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row overwrites the same file, so the loader must read it afresh for each call.
        WriteFile(dir.path() / "Level/Level 3.json", row.text);
        std::string error;
        EXPECT_FALSE(LoadLevelResource(3, &error));
        // The error must name the resource as well as the reason, so a bad file can be found from
        // the message alone.
        EXPECT_NE(error.find("Level/Level 3"), std::string::npos) << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
    std::string error;
    // A missing resource has its own exact message, kept apart from those for unreadable content.
    EXPECT_FALSE(LoadLevelResource(4, &error));
    EXPECT_EQ(error, "no resource \"Level/Level 4\"");
}

// More lenient than ParsePieceIds, which refuses a doubled space or a stray word. A bad token is
// dropped whole: "1.5 2" gives just 2, not 1 and 2.
TEST(LevelCell, SlotsSkipTokensThatAreNotIntegers) {
    const struct {
        const char* pieces;
        std::vector<int> slots;
    } rows[] = {
        {"", {}}, {"1 1 3", {1, 1, 3}}, {"1  3", {1, 3}}, {" 2 x 4 ", {2, 4}}, {"5", {5}}, {"1.5 2", {2}},
    };
    for (const auto& row : rows) {
        LevelCell cell;
        cell.pieces = row.pieces;
        EXPECT_EQ(cell.Slots(), row.slots) << "\"" << row.pieces << "\"";
    }
}

TEST(HexGeometry, DirectionsRunCounterClockwiseFromEast) {
    // Seen from above with x east and z north, each step is 60 degrees further round.
    for (int d = 0; d < 6; ++d) {
        SCOPED_TRACE(HexGeometry::DirectionName(d));
        engine::Vec3 step = HexGeometry::AxialToWorld(HexGeometry::kSteps[d].dq, HexGeometry::kSteps[d].dr);
        // Direction times 60 degrees, in radians. Direction 2 is 120 degrees, so its step is about
        // (-0.5, 0.866) in x and z.
        const double angle = d * 60.0 * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(step.x, std::cos(angle), 1e-5);
        EXPECT_NEAR(step.z, std::sin(angle), 1e-5);
        // Starts away from the origin, so the result must come from the difference of the two
        // positions.
        EXPECT_EQ(HexGeometry::DirectionBetween({2, 0, 3}, engine::Vec3(2, 0, 3) + step), d);
    }
    // Three offsets that are no step: twice the length, the right length but at 90 degrees,
    // halfway between directions 1 and 2, and no movement at all.
    EXPECT_EQ(HexGeometry::DirectionBetween({0, 0, 0}, {2, 0, 0}), -1);
    EXPECT_EQ(HexGeometry::DirectionBetween({0, 0, 0}, {0, 0, 1}), -1);
    EXPECT_EQ(HexGeometry::DirectionBetween({0, 0, 0}, {0, 0, 0}), -1);
}

}  // namespace
