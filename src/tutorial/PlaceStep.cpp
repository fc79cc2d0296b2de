/*
 * Enabling the step marks and lights cells and lets the waiting stacks be used; disabling it
 * reverses both. What was changed is kept in cells_ and trayOpened_, so OnDisable undoes only what
 * this step did, even if the board has changed in the meantime.
 */
#include "tutorial/PlaceStep.h"

#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/levels/LevelControl.h"

void PlaceStep::OnEnable() {
    GameController* game = GameController::Instance();
    if (game && game->board) {
        for (PlatformPiece* cell : game->board->platformPieces) {
            if (cell->platType != PlatType::Open || cell->IsHavePiece()) continue;
            cell->isTutorialObject = true;
            cell->ChangeMaterial(3);
            cells_.emplace_back(cell);
        }
    }
    if (LevelControl* level = LevelControl::Instance()) {
        level->AllowToInteractWithWaitListInTutorial(true);
        trayOpened_ = true;
    }
}

void PlaceStep::OnDisable() {
    for (const auto& ref : cells_) {
        if (PlatformPiece* cell = ref.get()) {
            cell->isTutorialObject = false;
            // The player may have changed this cell since it was lit, so its material follows its
            // present type: 0 when still open, 1 otherwise.
            cell->ChangeMaterial(cell->platType != PlatType::Open ? 1 : 0);
        }
    }
    cells_.clear();
    if (trayOpened_)
        if (LevelControl* level = LevelControl::Instance())
            level->AllowToInteractWithWaitListInTutorial(false);
    trayOpened_ = false;
}
