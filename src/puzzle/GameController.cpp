#include "puzzle/GameController.h"

// The board, its resolution and the targets join this controller with the level work; until then a
// level screen has nothing to save, no animation to run and no score.
void GameController::SaveCurrentData() {}
void GameController::EndGameAnim() {}
int GameController::GetCurrentScore() const { return 0; }
