// Colour symbols: off by default, kept in the preferences across a restart, and drawn for the top
// colour of every stack, following it through merges.
#include <gtest/gtest.h>

#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable3D.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/look/ColourSymbols.h"

namespace {

using namespace puzzle_test;

class ColourSymbolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.path().string());
        engine::Prefs::ResetForTests();
    }
    void TearDown() override {
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    TempDir data;
};

TEST_F(ColourSymbolsTest, AreOffByDefaultAndTheSettingSurvivesARestart) {
    EXPECT_FALSE(ColourSymbols::Enabled());
    ColourSymbols::SetEnabled(true);
    ASSERT_TRUE(engine::Prefs::Flush());
    engine::Prefs::ResetForTests();  // a new run reads the file again
    EXPECT_TRUE(ColourSymbols::Enabled());
    EXPECT_NE(ReadFile(data.path() / engine::Prefs::FileName).find(ColourSymbols::kPref), std::string::npos);
    ColourSymbols::SetEnabled(false);
    engine::Prefs::Reload();
    EXPECT_FALSE(ColourSymbols::Enabled());
}

StackSymbol* SymbolOf(const PlatformPiece* cell) {
    return cell && cell->tile ? cell->tile->object().Get<StackSymbol>() : nullptr;
}

TEST_F(ColourSymbolsTest, FollowTheTopColourThroughMerges) {
    SimSession session(Scenario(R"({"board": {"cells": [{"pieces": [1, 2, 2, 2, 2, 2, 2], "neighbors": [1]},
        {"neighbors": [0, 2]}, {"pieces": [3, 0], "neighbors": [1]}]}, "stacks": ["3 2 2 2 2", "0 0"]})"));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    StackSymbol* first = SymbolOf(session.board()->Cell(0));
    StackSymbol* middle = SymbolOf(session.board()->Cell(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(first->ShownColor(), -1) << "off by default";
    ColourSymbols::SetEnabled(true);
    EXPECT_EQ(first->ShownColor(), 2);
    EXPECT_EQ(middle->ShownColor(), -1) << "an empty cell shows none";
    EXPECT_EQ(ColourSymbols::ShapeOf(2), "square");

    // The six 2s pour onto the four on cell 1, the ten clear: cell 0 shows its 1, cell 1 its 3.
    ASSERT_TRUE(session.Apply({1, 1}, &error)) << error;
    EXPECT_EQ(first->ShownColor(), 1);
    EXPECT_EQ(middle->ShownColor(), 3);
    EXPECT_EQ(Ids(session.board()->Cell(1)->tile), std::vector<int>{3});

    // A waiting stack shows its own top.
    bool sawSlot = false;
    for (engine::Object* child : session.level()->tileContainer->object().Children())
        if (Tile* t = child->Get<Tile>(); t && !t->IsEmpty()) {
            ASSERT_NE(child->Get<StackSymbol>(), nullptr);
            EXPECT_EQ(child->Get<StackSymbol>()->ShownColor(), t->GetLastPiece()->id);
            sawSlot = true;
        }
    EXPECT_TRUE(sawSlot);
    ColourSymbols::SetEnabled(false);
    EXPECT_EQ(first->ShownColor(), -1);
}

// On level 30 a stack on cell 4, just south-west of the wood lock, has its count right under the
// lock's number, which is drawn over everything: its symbol goes to the other side of the count,
// clear of the number, while a stack with nothing over it keeps its symbol on the right.
TEST_F(ColourSymbolsTest, StayClearOfALocksNumber) {
    SimSession session(Scenario(R"({"level": 30, "seed": 1, "stacks": ["6 6", "4 4 4", "1 1 1"]})"));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ColourSymbols::SetEnabled(true);
    ASSERT_EQ(session.board()->Cell(0)->platType, PlatType::WoodLock);
    ASSERT_TRUE(session.Apply({1, 4}, &error)) << error;
    ASSERT_TRUE(session.Apply({2, 29}, &error)) << error;
    engine::Camera* camera = engine::Camera::Main(session.world());
    ASSERT_NE(camera, nullptr);
    engine::RenderContext3D ctx(*camera);
    auto spot = [&ctx](const StackSymbol& symbol, float side) {
        const engine::Vec3 s = ctx.Project(symbol.CountAnchor());
        return engine::Vec2{s.x + side * StackSymbol::kSymbolOffset, s.y - 2};
    };
    StackSymbol* nearLock = SymbolOf(session.board()->Cell(4));
    ASSERT_NE(nearLock, nullptr);
    ASSERT_EQ(nearLock->ShownColor(), 6);
    EXPECT_TRUE(StackSymbol::UnderALockNumber(ctx, spot(*nearLock, 1))) << "the case this is about";
    const float side = nearLock->SideFor(ctx);
    EXPECT_EQ(side, -1);
    EXPECT_FALSE(StackSymbol::UnderALockNumber(ctx, spot(*nearLock, side)));
    StackSymbol* open = SymbolOf(session.board()->Cell(29));
    ASSERT_NE(open, nullptr);
    ASSERT_EQ(open->ShownColor(), 4);
    EXPECT_EQ(open->SideFor(ctx), 1);
}

}  // namespace
