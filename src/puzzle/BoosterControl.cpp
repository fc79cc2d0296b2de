/*
 * Refreshes the UI of each booster button, skipping null entries.
 */
#include "puzzle/BoosterControl.h"

#include "ui/BoosterButton.h"

void BoosterControl::SetUpBooster() {
    for (BoosterButton* button : boosterButtons)
        if (button) button->UpdateUI();
}
