// What the resolution shows: where transferred pieces land, the flip and the rising pitch, the
// count labels, the revive break and the win animation; and the target icons.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "puzzle/PlayTestSupport.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/look/SpriteManager.h"
#include "shell/Constants.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

namespace {

using namespace puzzle_test;

// Cell 0 has two colours, the placed stack one: cell 0 gives its three pieces of colour 2.
const char* kThreeFly =
    R"({"board": {"cells": [{"pieces": [1, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0]}]},
    "stacks": ["2"]})";

// The pitches of the piece ticks the sound output was asked to play, in order.
std::vector<float> TransferTicks(const platform::RecordingAudioOutput& out) {
    std::vector<float> pitches;
    for (const auto& call : out.calls())
        if (call.what == "effect" && call.clip == "PieceTransfer") pitches.push_back(call.pitch);
    return pitches;
}

class TransferSound : public PlayTest {};

TEST_F(TransferSound, TransferredPiecesLandInOrderUprightEachPlayingItsTickAtARisingPitch) {
    ASSERT_NO_FATAL_FAILURE(Start(kThreeFly));
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(1, 1)));
    Tile* tile = Cell(1)->tile;
    ASSERT_EQ(Ids(tile), (std::vector<int>{2, 2, 2, 2}));
    for (int k = 0; k < 4; ++k) {
        PiecePro* p = tile->piecePros[static_cast<std::size_t>(k)];
        EXPECT_NEAR(p->object().localPosition().y, (k + 1) * Constants::PIECE_SIZE, 1e-4f) << "piece " << k;
        EXPECT_NEAR(p->object().localPosition().x, 0, 1e-4f);
        engine::Quat q = p->Holder()->localRotation();
        EXPECT_TRUE(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1) << "the flip is reset";
    }
    // One tick per flown piece as its flip ends, through the game's effects source; the placed piece
    // did not fly.
    std::vector<float> ticks = TransferTicks(*sounds);
    ASSERT_EQ(ticks.size(), 3u);
    for (std::size_t k = 0; k < ticks.size(); ++k)
        EXPECT_NEAR(ticks[k], 1.0f + 0.1f * static_cast<float>(k), 1e-5f);
    EXPECT_EQ(Ids(Cell(0)->tile), std::vector<int>{1});
}

TEST_F(TransferSound, IsSilentWithSoundEffectsOff) {
    ASSERT_NO_FATAL_FAILURE(Start(kThreeFly));
    AudioController::Instance()->SFX(false);
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(1, 1)));
    EXPECT_EQ(Ids(Cell(1)->tile), (std::vector<int>{2, 2, 2, 2})) << "the pieces still fly";
    EXPECT_TRUE(TransferTicks(*sounds).empty());
}

TEST(Effects, CountLabelsShowTheHeadCountAboveTheStackAndHideWhenEmpty) {
    auto session =
        Started(R"({"board": {"cells": [{"pieces": [1, 2, 2, 2], "neighbors": []}, {"neighbors": []}]}})");
    Tile* tile = session->board()->Cell(0)->tile;
    ASSERT_TRUE(tile->countText);
    EXPECT_TRUE(tile->countText->visible);
    EXPECT_EQ(tile->countText->text, "3");
    EXPECT_NEAR(tile->countText->object().localPosition().y, 5 * Constants::PIECE_SIZE + 0.09f, 1e-4f);
    tile->OffCountText();
    session->StepFrames(10);
    EXPECT_FALSE(tile->countText->visible);
    EXPECT_EQ(tile->countText->text, "");
    EXPECT_FALSE(session->board()->Cell(1)->tile->countText->visible);
}

TEST(Effects, TheReviveBreakRemovesTheTallestStacksKeepingBoardOrderOnTies) {
    auto session = Started(R"({"board": {"cells": [{"pieces": [0, 0, 0]}, {"pieces": [1, 1, 1, 1, 1]},
        {"pieces": [2, 2, 2, 2, 2]}, {"pieces": [3, 3]}, {}]}})");
    session->game()->BreakPlatRevive(2);
    ASSERT_TRUE(session->RunUntilQuiet());
    std::vector<int> hammered;
    for (const auto& e : EventsOf(session->Events(), "hammer")) hammered.push_back(e["cell"]);
    EXPECT_EQ(hammered, (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(session->board()->Cell(0)->tile), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Ids(session->board()->Cell(1)->tile).empty());
    EXPECT_TRUE(Ids(session->board()->Cell(2)->tile).empty());
    EXPECT_EQ(session->game()->GetCurrentScore(), 0);  // removal scores nothing
    for (int c : {1, 2}) {
        EXPECT_FALSE(session->board()->Cell(c)->isBreaking);
        EXPECT_TRUE(session->board()->Cell(c)->tile->ColorIDs.empty());
    }
}

TEST(Effects, TheWinAnimationRemovesEveryStackAndHidesTheWaitingArea) {
    auto session = Started(R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1], "neighbors": [1]},
        {"neighbors": [0]}, {"pieces": [3, 3]}, {"pieces": [0]}]},
        "targets": [{"target": "Score", "goalScore": 10}], "stacks": ["1 1 1 1"]})");
    std::string error;
    ASSERT_TRUE(session->Apply({1, 1}, &error)) << error;
    EXPECT_EQ(session->Result(), "won");
    for (const PlatformPiece* c : session->board()->platformPieces) EXPECT_FALSE(c->IsHavePiece()) << c->id;
    EXPECT_FALSE(session->level()->tileContainer->object().activeSelf());
    // The board turns by 100 degrees over 5 s and shrinks to 0.8.
    session->RunSeconds(5.5);
    EXPECT_NEAR(session->board()->object().localScale().x, 0.8f, 1e-4f);
    EXPECT_NEAR(session->level()->CurrentAngle(), 100.0f, 0.01f);
}

TEST(Effects, EachTargetKindHasItsIcon) {
    EXPECT_EQ(SpriteManager::GetIcon({LevelTarget::Score, 10, -1}), "Sprite/target_score");
    EXPECT_EQ(SpriteManager::GetIcon({LevelTarget::CollectColor, 10, 2}), "Sprite/target_collect");
    EXPECT_EQ(SpriteManager::GetIcon({LevelTarget::OpenLocker, 1, 0}), "Sprite/target_lock");
    EXPECT_EQ(SpriteManager::GetIcon({LevelTarget::OpenAllLocker, 1, -1}), "Sprite/target_lock_all");
    EXPECT_EQ(SpriteManager::GetIcon({static_cast<LevelTarget>(9), 1, -1}), std::nullopt);
}

}  // namespace

namespace {

// Nine of colour 3 beside an empty cell; the offered single piece of 3 makes ten, which clear.
const char* kTenClear =
    R"({"board": {"cells": [{"pieces": [3, 3, 3, 3, 3, 3, 3, 3, 3], "neighbors": [1]}, {"neighbors": [0]}]},
    "stacks": ["3"]})";

class ClearEffects : public PlayTest {};

// A clear of ten throws its chips in the colour that cleared and flashes the screen once.
TEST_F(ClearEffects, TheBurstTakesTheClearedColourAndTheScreenPulsesOnce) {
    ASSERT_NO_FATAL_FAILURE(Start(kTenClear));
    GameplayUI* hud = UIController::Instance() ? UIController::Instance()->gameplayUI.get() : nullptr;
    ASSERT_NE(hud, nullptr);
    const int before = hud->pulseCount();
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const engine::Color rest = cam->backgroundColor;
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(1, 1)));
    // Both stacks had one colour: the neighbour gave, so the ten cleared on the placed cell.
    PlatformPiece* cleared = Cell(1);
    EXPECT_TRUE(Cell(0)->tile->piecePros.empty());
    EXPECT_TRUE(cleared->tile->piecePros.empty()) << "the ten cleared";
    const engine::Color main = GameController::Instance()->MainColorOf(3);
    const auto& colours = cleared->breakPieceParticle->settings.colors;
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), main);
    EXPECT_EQ(hud->pulseCount() - before, 1);
    hud->Pulse();  // a second clear at once: the light goes up again from where it was, and back
    session->RunSeconds(0.01);
    EXPECT_GT(cam->backgroundColor.r, rest.r) << "the background lights up";
    session->RunSeconds(GameplayUI::PulseSeconds);
    EXPECT_EQ(cam->backgroundColor, rest) << "and comes back exactly";
}

}  // namespace
