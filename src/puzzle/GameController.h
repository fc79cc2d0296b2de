// The level's game logic: the board's resolution, the targets, the armed boosters, saving and
// restoring the unfinished level. One per level screen.
#pragma once

#include "shell/Singleton.h"

class GameController : public Singleton<GameController> {
public:
    bool isGamePlaying = false;
    bool isHammer = false;  // the hammer is armed
    bool isHand = false;    // the swap is armed
    bool isPick = false;    // a stack is picked up by the swap

    // Saves the unfinished level in the player store.
    void SaveCurrentData();
    // The board's win animation.
    void EndGameAnim();
    // The level score: the progress of its Score target.
    int GetCurrentScore() const;
};
