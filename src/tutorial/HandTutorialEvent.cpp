/*
 * Puts up the guiding hand for the level lesson and for the idle hint. Both start it at the first
 * non-empty offered stack. The lesson points at a fixed cell, marks it and limits input, while the
 * hint asks the board for a cell and leaves the tutorial state alone. The hand then runs by itself
 * and ends on a player action.
 */
#include "tutorial/HandTutorialEvent.h"

#include "engine/core/World.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/levels/LevelControl.h"
#include "shell/Helper.h"
#include "tracking/TrackingController.h"
#include "tutorial/InstructionTutorial.h"
#include "tutorial/TutorialController.h"
#include "tutorial/UserIdleHandTutEvent.h"

namespace {

InstructionTutorial* MakeHand(HandTutorialEvent::HandTemplate handTutorial) {
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    return handTutorial ? handTutorial(*w, nullptr) : BuildInstructionTutorial(*w, nullptr);
}

}  // namespace

InstructionTutorial* HandTutorialEvent::ShowIdleHint(HandTemplate handTutorial) {
    LevelControl* level = LevelControl::Instance();
    GameController* game = GameController::Instance();
    Tile* tile = level ? level->GetPieceNotEmpty() : nullptr;
    PlatformPiece* target =
        tile && game && game->board ? game->board->GetIdlePiece(tile->GetLastID()) : nullptr;
    // A target is only looked up when there is a tile, so this check covers the use of `tile`
    // below too.
    if (!target) return nullptr;
    InstructionTutorial* hand = MakeHand(handTutorial);
    if (hand) hand->Setup(tile->object().position(), target->object().position());
    return hand;
}

void HandTutorialEvent::Handle(const Message& message) {
    if (message.type == GameEventType::OnUserIdle) {
        ShowIdleHint(handTutorial);
        return;
    }
    if (message.At(0).AsInt(-1) != id || Helper::IsPostGame()) return;
    LevelControl* level = LevelControl::Instance();
    GameController* game = GameController::Instance();
    Tile* tile = level ? level->GetPieceNotEmpty() : nullptr;
    PlatformPiece* target = game && game->board ? game->board->Cell(cell) : nullptr;
    // Without a stack to lift or the cell to drop on, the lesson cannot be shown; the flag stays
    // off so the level plays as usual.
    if (!tile || !target) return;
    // The hand is made before any state changes, so a failure here leaves the cell unmarked and
    // the tutorial flag off.
    InstructionTutorial* hand = MakeHand(handTutorial);
    if (!hand) return;
    target->isTutorialObject = true;
    target->ChangeMaterial(3);
    // The hand's OnDestroy turns this flag off again, so the lesson needs no closing step here.
    TutorialController::SetTutorialActive(true);
    level->AllowToInteractWithWaitListInTutorial(true);
    hand->Setup(tile->object().position(), target->object().position());
    TrackingController::Funnel("FTUE", 2, "TutLevel1");
}

void UserIdleHandTutEvent::Handle(const Message& message) {
    // The id may arrive under any message type, but it must be an integer; the idle message only
    // needs to carry some data.
    const bool forThis = message.hasData && message.At(0).IsInt() && message.At(0).AsInt() == id;
    const bool idle = message.type == GameEventType::OnUserIdle && message.hasData;
    if (forThis || idle) HandTutorialEvent::ShowIdleHint(handTutorial);
}
