#include "tutorial/HandStep3.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "shell/MessageManager.h"
#include "tutorial/InstructionTutorial.h"
#include "tutorial/TutorialSequence.h"
#include "tutorial/UserIdleTimer.h"

namespace {

void Mark(PlatformPiece* cell, bool on) {
    if (!cell) return;
    cell->isTutorialObject = on;
    cell->ChangeMaterial(on ? 3 : (cell->platType != PlatType::Open ? 1 : 0));
}

}  // namespace

void HandStep3::OnEnable() {
    GameController* game = GameController::Instance();
    auto [from, to] = game && game->board ? game->board->GetPossiblePieceToSwap()
                                          : std::pair<PlatformPiece*, PlatformPiece*>{nullptr, nullptr};
    if (!from || !to) {
        // A board without the pair (the level check keeps this from shipping): the armed swap
        // would wait for a drag no cell can take; the lesson ends and the swap is put away.
        if (TutorialSequence* sequence = object().GetInParent<TutorialSequence>()) sequence->DestroyThis();
        Publish(GameEventType::OnUsedBooster);
        return;
    }
    from_ = engine::Ref<PlatformPiece>(from);
    to_ = engine::Ref<PlatformPiece>(to);
    Mark(from, true);
    Mark(to, true);
    engine::World::BuildScope scope(world());
    InstructionTutorial* hand =
        handTutorial ? handTutorial(world(), nullptr) : BuildInstructionTutorial(world());
    if (!hand) return;
    hand->Setup(from->object().position() + Lift, to->object().position() + Lift);
    cacheObj = hand;
    hand_ = engine::Ref<InstructionTutorial>(hand);
}

void HandStep3::Release() {
    if (InstructionTutorial* hand = hand_.get(); hand && !hand->object().IsPendingDestroy()) {
        world().Destroy(&hand->object());
        // Put away by the step rather than by a placement: the idle count comes back too.
        if (UserIdleTimer* idle = UserIdleTimer::Instance()) idle->allowTimerHandTut = true;
    }
    hand_ = {};
    cacheObj = nullptr;
    Mark(from_.get(), false);
    Mark(to_.get(), false);
    from_ = {};
    to_ = {};
}

void HandStep3::OnDisable() {
    Release();
}
