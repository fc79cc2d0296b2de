// Random legal play on every packaged level through the simulator: whatever happens, pieces are
// conserved, colour counts match the pieces, colour groups stay contiguous, and the board comes to
// rest after every placement. HEXSTACK_PROPERTY_SEEDS sets the seeds per level (default 12).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/io/Resources.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/TileContainer.h"

namespace {

using namespace puzzle_test;

// An unset variable, text that is not a number, zero and negative values all end up as the
// default, because atoi gives 0 for text without a leading number.
int SeedsPerLevel() {
    const char* v = std::getenv("HEXSTACK_PROPERTY_SEEDS");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 12;
}

int PiecesOnBoard(const Board& board) {
    int n = 0;
    for (const PlatformPiece* c : board.platformPieces) n += c->tile->GetPieceCount();
    return n;
}

// The session must have been started, since its board is dereferenced. Waiting stacks are checked
// for soundness but stay out of the balance until they are placed: with 5 initial and 3 placed
// pieces, 6 left on the board means 2 were cleared or hammered.
void CheckInvariants(const SimSession& session, const std::string& where) {
    const Board& board = *session.board();
    for (const PlatformPiece* c : board.platformPieces)
        EXPECT_TRUE(StackIsSound(c->tile)) << where << ", cell " << c->id;
    if (const TileContainer* waiting = session.level()->tileContainer) {
        for (const engine::Object* child : waiting->object().Children()) {
            if (const Tile* t = child->Get<Tile>()) {
                EXPECT_TRUE(StackIsSound(t)) << where << ", slot " << t->id;
            }
        }
    }
    EXPECT_EQ(session.initialPieces + session.placedPieces,
              PiecesOnBoard(board) + session.clearedPieces + session.hammeredPieces)
        << where << ": pieces are not conserved";
}

class RandomPlay : public ::testing::TestWithParam<int> {};

// The scenario seed drives the game, while a separate generator picks the moves. Its seed combines
// both numbers, for example 2 * 7919 + 3 = 15841 for level 2 and seed 3, so a failing run can be
// repeated with the same standard library.
TEST_P(RandomPlay, KeepsItsInvariantsOnEveryPackagedLevel) {
    const int level = GetParam();
    for (int seed = 1; seed <= SeedsPerLevel(); ++seed) {
        std::string json =
            "{\"level\": " + std::to_string(level) + ", \"seed\": " + std::to_string(seed) + "}";
        SimSession session(Scenario(json));
        std::string error;
        ASSERT_TRUE(session.Start(&error)) << "level " << level << ": " << error;
        std::mt19937 pick(static_cast<unsigned>(level * 7919 + seed));
        int moves = 0;
        for (; moves < 200 && !session.Ended(); ++moves) {
            std::vector<SimMove> legal = session.LegalMoves();
            // Also guards the draw below, where size() - 1 would wrap around on an empty list.
            ASSERT_FALSE(legal.empty())
                << "level " << level << " seed " << seed << ": nothing to play but not ended";
            SimMove m = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(pick)];
            ASSERT_TRUE(session.Apply(m, &error)) << "level " << level << " seed " << seed << ": " << error;
            // At rest within a bound well below the simulator's own limit.
            EXPECT_LT(session.lastSettleFrames(), 60 * 60) << "level " << level << " seed " << seed;
            CheckInvariants(session, "level " + std::to_string(level) + " seed " + std::to_string(seed) +
                                         " move " + std::to_string(moves + 1));
            // The EXPECT checks do not stop the test by themselves. Returning after the first bad
            // move keeps later moves and seeds from burying its messages.
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_TRUE(session.Ended() || moves == 200);
        // The variable only has to exist; its value is not read.
        if (std::getenv("HEXSTACK_PROPERTY_VERBOSE"))
            std::printf("level %d seed %d: %s after %d moves, score %d, %d cleared\n", level, seed,
                        session.Result().c_str(), moves, session.game()->GetCurrentScore(),
                        session.clearedPieces);
    }
}

// Counts up from 1 and stops at the first gap: with levels 1, 2 and 4 present, only 1 and 2 are
// played. It runs while the tests are being registered, before any SetUp, so it sees the content
// path in force at that moment.
std::vector<int> PackagedLevels() {
    std::vector<int> levels;
    for (int n = 1; engine::Resources::Exists("Level/Level " + std::to_string(n)); ++n) levels.push_back(n);
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Levels, RandomPlay, ::testing::ValuesIn(PackagedLevels()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
