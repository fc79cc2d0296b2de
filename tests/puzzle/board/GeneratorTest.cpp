// The stack generator: every draw goes through engine::Random, so a scripted source gives exact
// outcomes and a seeded one gives many.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/board/TileGenerator.h"

namespace {

using namespace puzzle_test;

// Installs a scripted source for the scope.
class Scripted {
  public:
    explicit Scripted(std::initializer_list<int> ints)
        : source_(std::make_shared<engine::ScriptedRandom>(1)) {
        for (int v : ints) source_->PushInt(v);
        engine::Random::SetSource(source_);
    }
    ~Scripted() { engine::Random::ResetSource(); }
    engine::ScriptedRandom& operator*() { return *source_; }
    engine::ScriptedRandom* operator->() { return source_.get(); }

  private:
    std::shared_ptr<engine::ScriptedRandom> source_;
};

TEST(Generator, WeightsFiveAndFiveGiveColourZeroForOneToFiveAndOneForSixToNine) {
    for (int draw = 1; draw <= 9; ++draw) {
        Scripted random({draw});
        EXPECT_EQ(TileGenerator::RandomColor({5, 5}, 10), draw <= 5 ? 0 : 1) << "draw " << draw;
        EXPECT_EQ(random->IntCalls(), 1);
    }
}

TEST(Generator, AColourWithoutWeightIsNeverDrawn) {
    for (int draw = 1; draw <= 9; ++draw) {
        Scripted random({draw});
        EXPECT_NE(TileGenerator::RandomColor({5, 0, 5}, 10), 1);
    }
}

TEST(Generator, TheNumberOfGroupsFollowsTheColumnRatio) {
    struct Row {
        ColumnRatio ratio;
        bool nearlyFull;
        int draw;
        int groups;
    };
    for (Row r :
         {Row{{0, 2, 3, 4}, false, 1, 1}, Row{{0, 2, 3, 4}, false, 2, 1}, Row{{0, 2, 3, 4}, false, 3, 2},
          Row{{0, 2, 3, 4}, false, 5, 2}, Row{{0, 2, 3, 4}, false, 6, 3}, Row{{0, 2, 3, 4}, false, 9, 3},
          Row{{0, 2, 3, 4}, true, 9, 1}, Row{{0, 1, 0, 0}, false, 1, 1}}) {
        Scripted random({r.draw});
        EXPECT_EQ(TileGenerator::GetNumOfColor(r.ratio, r.nearlyFull), r.groups) << "draw " << r.draw;
    }
}

TEST(Generator, AThreeGroupStackTakesTheMiddleColourOnTopWhenTheTopWouldRepeatTheBottom) {
    GeneratorInputs in;
    in.ratio = {0, 0, 0, 1};
    in.unlocked = {0, 1, 2};
    in.weights = {10, 10, 10};
    in.match = MatchingRatio{50, 0};
    in.config = GameConfig{4, 8, 3, 7, 2};
    // groups: 1 draw; amount 6; first colour: match draw, weight draw 1 -> 0, size 2; second: draw 11
    // -> 1, size 1; third: fifteen draws of an excepted colour, then the fallback picks colour 0.
    Scripted random({1, 6, 50, 1, 2, 11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    TileGenerator generator;
    std::vector<PieceDetail> groups = generator.ComposeRandom(in);
    EXPECT_EQ(groups, (std::vector<PieceDetail>{{0, 2}, {1, 1}, {1, 3}}));
    EXPECT_EQ(random->PendingInts(), 0u);
}

TEST(Generator, NoThreeGroupStackHasTheSameColourAtTheBottomAndOnTop) {
    GeneratorInputs in;
    in.ratio = {0, 0, 0, 1};
    in.unlocked = {0, 1};  // two colours, so the third group often draws the first colour
    in.weights = {10, 10};
    in.config = GameConfig{4, 8, 3, 7, 2};
    engine::Random::Seed(11);
    TileGenerator generator;
    for (int i = 0; i < 2000; ++i) {
        std::vector<PieceDetail> groups = generator.ComposeRandom(in);
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_NE(groups.front().colorID, groups.back().colorID);
        int pieces = 0;
        for (const PieceDetail& g : groups) {
            EXPECT_GE(g.amount, 1);
            pieces += g.amount;
        }
        EXPECT_GE(pieces, 3);
        EXPECT_LT(pieces, 7);
    }
}

TEST(Generator, AfterFifteenMissesTheColourComesFromTheAvailableListEvenIfExcepted) {
    {
        // Fifteen draws of colour 0, which is excepted; the uniform draw then picks entry 0: colour 0.
        Scripted random({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
        EXPECT_EQ(TileGenerator::GetColorFromRatio({5, 5}, {0}, {0, 1}), 0);
        EXPECT_EQ(random->IntCalls(), 16);
    }
    {
        // A colour that is not available counts as a miss too; the fifteenth try may still hit.
        Scripted random({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9});
        EXPECT_EQ(TileGenerator::GetColorFromRatio({5, 5}, {}, {1}), 1);
        EXPECT_EQ(random->IntCalls(), 15);
    }
}

TEST(Generator, WithFullMatchingTheFirstColourComesFromTheBoardTops) {
    const std::vector<int> heads{2, 2, 3};
    engine::Random::Seed(5);
    for (int i = 0; i < 500; ++i) {
        std::vector<int> excepts;
        int c = TileGenerator::GetColorForHead(heads, {10, 10, 10, 10}, {0, 1, 2, 3}, excepts,
                                               MatchingRatio{100, 0});
        EXPECT_TRUE(c == 2 || c == 3) << c;
        EXPECT_TRUE(excepts.empty());
    }
}

TEST(Generator, WhenEveryColourTopsSomeStackTheWeightsAloneDecide) {
    // No match draw at all: the single draw is the weighted one.
    Scripted random({7});
    std::vector<int> excepts;
    EXPECT_EQ(TileGenerator::GetColorForHead({0, 1, 1}, {5, 5}, {0, 1}, excepts, MatchingRatio{100, 0}), 1);
    EXPECT_EQ(random->IntCalls(), 1);
}

TEST(Generator, AMissedMatchKeepsTheBoardTopsOutOfTheWholeStack) {
    // Ratio 40 against a draw of 41: no match; the tops 0 and 1 are excepted, so draws of them miss.
    Scripted random({41, 1, 6, 11});
    std::vector<int> excepts;
    EXPECT_EQ(TileGenerator::GetColorForHead({0, 1}, {5, 5, 5}, {0, 1, 2}, excepts, MatchingRatio{40, 0}), 2);
    EXPECT_EQ(excepts, (std::vector<int>{0, 1}));
}

TEST(Generator, ScriptedStacksGroupConsecutiveColours) {
    struct Row {
        const char* text;
        std::optional<std::vector<PieceDetail>> groups;
    };
    const std::vector<Row> rows{
        {"1 1 2", std::vector<PieceDetail>{{1, 2}, {2, 1}}},
        {"2 2 2 5 5", std::vector<PieceDetail>{{2, 3}, {5, 2}}},
        {"1 2 1", std::vector<PieceDetail>{{1, 1}, {2, 1}, {1, 1}}},
        {"7", std::vector<PieceDetail>{{7, 1}}},
        {"1  2", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1 x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TileGenerator::ConvertPieceDetail(r.text), r.groups) << '"' << r.text << '"';
}

TEST(Generator, ARerollStackHasOneColourFromTheConfiguredRange) {
    Scripted random({4, 3});
    TileGenerator generator;
    EXPECT_EQ(generator.ComposeSingle(GameConfig{4, 8, 3, 7, 2}), (std::vector<PieceDetail>{{3, 4}}));
    // A configuration without a size range still gives a piece.
    EXPECT_EQ(generator.ComposeSingle(GameConfig{}), (std::vector<PieceDetail>{{0, 1}}));
}

// --- on a board ----------------------------------------------------------------------------------

struct FreeCase {
    const char* name;
    const char* cells;
    std::size_t groups;
};

class NearlyFull : public ::testing::TestWithParam<FreeCase> {};

TEST_P(NearlyFull, FewerThanThreeFreeCellsMakeSingleColourStacks) {
    std::string json = std::string(R"({"board": {"cells": )") + GetParam().cells + R"(},
        "levelInformation": {"columnRatios": [{"progressToApply": 0, "col1": 0, "col2": 0, "col3": 1}]}, "seed": 3})";
    SimSession session(Scenario(json));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    TileGenerator* generator = session.level()->tileGenerator;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(generator->GetInfo(false).size(), GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(
    Generator, NearlyFull,
    ::testing::Values(FreeCase{"TwoFreeCells", R"([{"pieces": [0]}, {"pieces": [1]}, {}, {}])", 1},
                      FreeCase{"ThreeFreeCells", R"([{"pieces": [0]}, {}, {}, {}])", 3},
                      // Closed empty cells count as free.
                      FreeCase{"ClosedEmptyCellsCountAsFree",
                               R"([{"pieces": [0]}, {"type": "Ads"}, {"type": "Lock", "lockNumber": 5}, {}])",
                               3}),
    [](const ::testing::TestParamInfo<FreeCase>& info) { return std::string(info.param.name); });

TEST(GeneratorTables, TablesWithNothingForTheScoreFallBackToUsableValues) {
    SimSession session(Scenario(R"({"board": {"cells": [{}, {}, {}, {}, {}]},
        "levelInformation": {"unlockColorConditions": [{"progress": 50, "newColor": 2}],
            "columnRatios": [{"progressToApply": 80, "col1": 0, "col2": 5, "col3": 0},
                             {"progressToApply": 40, "col1": 0, "col2": 0, "col3": 7}],
            "colorAppearances": [0, 4, 6], "matchRatios": [{"ratio": 90, "unlockAtProgress": 30}]}})"));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    GeneratorInputs in = session.level()->tileGenerator->GatherInputs();
    // No ratio applies at score 0: the level's lowest threshold does.
    EXPECT_EQ(in.ratio, (ColumnRatio{40, 0, 0, 7}));
    // No colour is unlocked yet: every colour the weights can draw.
    EXPECT_EQ(in.unlocked, (std::vector<int>{1, 2}));
    EXPECT_FALSE(in.match.has_value());
    for (int i = 0; i < 100; ++i) {
        auto groups = session.level()->tileGenerator->ComposeRandom(in);
        EXPECT_EQ(groups.size(), 3u);
        for (const PieceDetail& g : groups) EXPECT_TRUE(g.colorID == 1 || g.colorID == 2);
    }
}

TEST(GeneratorScripted, ScriptedStacksAreOfferedFirstAndTheRestIsRandom) {
    SimSession session(Scenario(R"({"board": {"cells": [{}, {}, {}, {}, {}, {}, {}, {}, {}]},
        "stacks": ["0 0 1", "2 2", "3", "1 1 1", "0"], "seed": 9})"));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    auto slots = [&] {
        std::vector<std::vector<int>> out;
        for (engine::Object* child : session.level()->tileContainer->object().Children())
            out.push_back(Ids(child->Get<Tile>()));
        return out;
    };
    EXPECT_EQ(slots(), (std::vector<std::vector<int>>{{0, 0, 1}, {2, 2}, {3}}));
    EXPECT_EQ(session.level()->level.controlledGenPieces, (std::vector<std::string>{"1 1 1", "0"}));
    // Far apart, so nothing merges.
    for (SimMove m : {SimMove{1, 0}, SimMove{2, 4}, SimMove{3, 8}})
        ASSERT_TRUE(session.Apply(m, &error)) << error;
    std::vector<std::vector<int>> second = slots();
    EXPECT_EQ(second[0], (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(second[1], (std::vector<int>{0}));
    EXPECT_FALSE(second[2].empty());  // the list ran out: a random stack
    EXPECT_TRUE(session.level()->level.controlledGenPieces.empty());
    // The packaged level keeps its own list: only the live copy is consumed.
    EXPECT_EQ(session.level()->loadedLevel.controlledGenPieces.size(), 5u);
}

}  // namespace
