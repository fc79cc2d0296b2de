// The cases the rules leave open or get wrong, decided so that nothing hangs or crashes: each test
// names the decision it protects.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/TileContainer.h"

namespace {

using namespace puzzle_test;

// A pure stack of ten forms on cell 1 and clears.
constexpr const char* kTen = R"({"board": {"cells": [{"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [1]},
    {"neighbors": [0, 2]}, {"neighbors": [1]}, {"neighbors": []}]}, "stacks": ["2 2 2 2", "1"]})";

// During a clear there are frames in which the last piece has left the cell while isBreaking is
// still set. Having no piece is therefore not enough for a cell to be open: the placing check, the
// list of legal moves and the drop itself each have to refuse it.
TEST(Robustness, ACellStillClearingTakesNoStackEvenWhenItIsEmpty) {
    SimSession session(Scenario(kTen));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ASSERT_TRUE(session.Drop({1, 1}, &error)) << error;
    PlatformPiece* cell = session.board()->Cell(1);
    bool sawEmptyWhileClearing = false;
    // Single frames are stepped so that the short gap is not jumped over, and the limit of 300
    // ends the loop if the gap never comes. The flag is checked after the loop for that case.
    for (int i = 0; i < 300 && !sawEmptyWhileClearing; ++i) {
        session.StepFrames(1);
        if (cell->isBreaking && !cell->IsHavePiece()) {
            sawEmptyWhileClearing = true;
            EXPECT_FALSE(cell->IsAllowToPlace());
            for (const SimMove& m : session.LegalMoves()) EXPECT_NE(m.cell, 1);
            EXPECT_FALSE(session.Drop({2, 1}, &error));
            EXPECT_NE(error.find("still being cleared"), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(sawEmptyWhileClearing);
    ASSERT_TRUE(session.RunUntilQuiet());
    EXPECT_TRUE(cell->IsAllowToPlace());
}

TEST(Robustness, AClearWhoseStackWasEmptiedMeanwhileStillCountsItsCheck) {
    SimSession session(Scenario(kTen));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ASSERT_TRUE(session.Drop({1, 1}, &error)) << error;
    PlatformPiece* cell = session.board()->Cell(1);
    // Wait for the clear phase to start the clear (it waits 0.1 s before taking pieces).
    for (int i = 0; i < 300 && !(cell->isBreaking && cell->IsHavePiece()); ++i) session.StepFrames(1);
    // The loop above also ends when its 300 frames run out, so the clear has to be confirmed
    // before the stack is taken away from under it.
    ASSERT_TRUE(cell->isBreaking);
    // The counter stands at 1 while the clear is under way. It must be back at 0 once the board is
    // quiet, even though the clear found nothing left to take.
    ASSERT_EQ(session.board()->numOfCheck, 1);
    // Something else empties the stack (as a hammer or a swap would).
    cell->tile->DestroyAllPieces();
    // The pieces and the list of their colours are emptied by separate calls. With the first call
    // alone, the list would still describe pieces that are gone.
    cell->tile->ClearColorIDs();
    ASSERT_TRUE(session.RunUntilQuiet());
    EXPECT_EQ(session.board()->numOfCheck, 0);
    EXPECT_FALSE(cell->isBreaking);
    EXPECT_EQ(session.board()->SettleChecksStarted(), 1);
    EXPECT_TRUE(EventsOf(session.Events(), "clear").empty());
    // The level goes on.
    EXPECT_TRUE(session.Apply({2, 1}, &error)) << error;
}

TEST(Robustness, AHammerRemovalOfAnEmptyStackEndsWithoutBlockingTheCell) {
    auto started = Started(kTen);
    SimSession& session = *started;
    PlatformPiece* cell = session.board()->Cell(2);
    // No frame is stepped between this start and the checks, so on an empty stack the routine has
    // to end in its first run and leave isBreaking unset.
    cell->StartRoutine(cell->BreakPieceHammer(false));
    EXPECT_FALSE(cell->isBreaking);
    EXPECT_TRUE(cell->IsAllowToPlace());
}

TEST(Robustness, ATransferBetweenTwoEmptyStacksIsDropped) {
    auto started = Started(kTen);
    SimSession& session = *started;
    Board* board = session.board();
    // The transfer is pushed straight into the queue, past the search for matches. When it is
    // popped there is nothing to give, so it must be logged as dropped and leave both cells as
    // they were.
    board->PushInMovingStack({board->Cell(2), board->Cell(3), 4});
    ASSERT_TRUE(session.RunUntilQuiet());
    auto dropped = EventsOf(session.Events(), "dropped");
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]["from"], 2);
    EXPECT_EQ(dropped[0]["to"], 3);
    EXPECT_TRUE(EventsOf(session.Events(), "transfer").empty());
    EXPECT_FALSE(board->Cell(2)->IsHavePiece());
    EXPECT_FALSE(board->Cell(3)->IsHavePiece());
}

TEST(Robustness, AStaleAmountLargerThanTheTopGroupMovesOnlyTheTopGroup) {
    // Cell 0 tops two of colour 2 over colour 1; a transfer queued for five must not carry the 1s.
    auto started = Started(R"({"board": {"cells": [{"pieces": [1, 1, 2, 2], "neighbors": [1]},
        {"pieces": [2], "neighbors": [0]}, {"neighbors": []}]}})");
    SimSession& session = *started;
    Board* board = session.board();
    // Five is more than the two 2s on top, so the amount is cut to the top group when the transfer
    // runs: cell 1 goes from one 2 to three, and cell 0 keeps [1, 1].
    board->PushInMovingStack({board->Cell(0), board->Cell(1), 5});
    ASSERT_TRUE(session.RunUntilQuiet());
    auto transfers = EventsOf(session.Events(), "transfer");
    ASSERT_FALSE(transfers.empty());
    EXPECT_EQ(transfers[0]["amount"], 2);
    EXPECT_EQ(Ids(board->Cell(1)->tile), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Ids(board->Cell(0)->tile), (std::vector<int>{1, 1}));
    EXPECT_TRUE(StackIsSound(board->Cell(0)->tile));
    EXPECT_TRUE(StackIsSound(board->Cell(1)->tile));
}

TEST(Robustness, MoveTrippleWithThreeNeighboursOfThreeMatchesTakesFromTheLast) {
    // Cells 1, 2 and 3 each have exactly three matching neighbours once cell 0 tops colour 0.
    auto started = Started(R"({"board": {"cells": [
        {"neighbors": [1, 2, 3]},
        {"pieces": [1, 0], "neighbors": [0, 2, 4]},
        {"pieces": [2, 0], "neighbors": [0, 1, 3]},
        {"pieces": [3, 0], "neighbors": [0, 2, 5]},
        {"pieces": [0], "neighbors": [1]},
        {"pieces": [0], "neighbors": [3]},
        {"neighbors": []}]}, "stacks": ["0"]})");
    // With a 0 on cell 0, cell 1 matches cells 0, 2 and 4, cell 2 matches 0, 1 and 3, and cell 3
    // matches 0, 2 and 5. The first transfer then comes from cell 3, the last neighbour, unlike
    // ACellWithThreeMatchingNeighboursTakesFromTheFirst, where the neighbours match cell 0 alone.
    SimSession& session = *started;
    std::string error;
    ASSERT_TRUE(session.Apply({1, 0}, &error)) << error;
    auto transfers = EventsOf(session.Events(), "transfer");
    ASSERT_FALSE(transfers.empty());
    EXPECT_EQ(transfers[0]["from"], 3);
    EXPECT_EQ(transfers[0]["to"], 0);
    for (const PlatformPiece* c : session.board()->platformPieces) EXPECT_TRUE(StackIsSound(c->tile));
}

TEST(Robustness, AReleaseAfterPlayStoppedSendsTheStackBackToItsSlot) {
    auto started = Started(kTen);
    SimSession& session = *started;
    engine::Input& input = session.world().input();
    Tile* slot = nullptr;
    for (engine::Object* child : session.level()->tileContainer->object().Children())
        if (Tile* t = child->Get<Tile>(); t && t->id == 1) slot = t;
    ASSERT_NE(slot, nullptr);
    engine::Camera* cam = engine::Camera::Main(session.world());
    // The pointer works in screen coordinates, so each object's world position goes through the
    // main camera first.
    auto screen = [&](engine::Object& o) {
        engine::Vec3 s = cam->WorldToScreenPoint(o.position());
        return engine::Vec2{s.x, s.y};
    };
    input.PointerDown(0, screen(slot->piecePros[0]->object()));
    session.StepFrames(1);
    // The drag must really have begun here, or the release below would prove nothing about a stack
    // in the hand.
    ASSERT_TRUE(session.game()->isPick);
    input.PointerMove(0, screen(session.board()->Cell(1)->object()));
    session.StepFrames(1);
    session.game()->isGamePlaying = false;  // the level ends under the finger
    input.PointerUp(0, screen(session.board()->Cell(1)->object()));
    // Twenty frames give the stack time to travel home; its position is then compared with
    // startPos exactly.
    session.StepFrames(20);
    EXPECT_FALSE(session.game()->isPick);
    EXPECT_EQ(slot->object().localPosition(), slot->startPos);
    EXPECT_EQ(Ids(slot), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_FALSE(session.board()->Cell(1)->IsHavePiece());
}

}  // namespace
