/*
 * Records a level's result; hasResult tells a loss from no result yet.
 */
#include "ui/EndUI.h"

void EndUI::Setup(bool win) {
    isWin = win;
    hasResult = true;
}
