/*
 * Refreshes the listed buttons in order, passing over null entries.
 */
#include "puzzle/boosters/BoosterControl.h"

#include "ui/hud/BoosterButton.h"

void BoosterControl::SetUpBooster() {
    for (BoosterButton* button : boosterButtons)
        if (button) button->UpdateUI();
}
