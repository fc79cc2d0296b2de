// Out of lives: one life for 100 coins or for a rewarded video ("OutOfEnergy"). Opened from the
// home screen's play button and from a lost level; in a level the refill replays it at once. A
// new copy each time; it destroys itself when hidden.
#pragma once

#include "engine/core/Object.h"
#include "shell/UICanvas.h"

class OutOfEnergyPopup : public Popup {
  public:
    static constexpr int CoinPrice = 100;
    static constexpr const char* AdPlacement = "OutOfEnergy";

    // With fewer than 100 coins nothing is bought.
    void GetEnergyWithCoin();
    // The life comes when the video's reward is earned, also if the popup was closed meanwhile.
    void GetEnergyWithAds();
    // Forgets the unfinished level and restarts it; the restart itself costs no life.
    void RePlay();
    void Close();
};

engine::Object* MakeOutOfEnergyPopup(engine::Object* parent, int sortOrder);
