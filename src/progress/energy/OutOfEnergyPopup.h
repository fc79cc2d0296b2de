// Out of lives: one life for 100 coins or for a rewarded video ("OutOfEnergy"). Opened from the
// home screen's play button and from a lost level; in a level the refill replays it at once. A
// new copy each time; it destroys itself when hidden.
//
// A life that comes back while it is open (regeneration, an unlimited period starting) turns it
// into a way on: the offers give way to "A life is back!" and a Play button, so the player is never
// left on a popup whose heart already shows a life.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"

class OutOfEnergyPopup : public Popup {
  public:
    static constexpr int CoinPrice = 100;
    static constexpr const char* AdPlacement = "OutOfEnergy";

    // With fewer than 100 coins nothing is bought: the button shakes and "Not enough coins" shows.
    void GetEnergyWithCoin();
    // The life comes when the video's reward is earned, also if the popup was closed meanwhile.
    void GetEnergyWithAds();
    // Forgets the unfinished level and restarts it; the restart itself costs no life.
    void RePlay();
    void Close();
    // With a life back: at home it starts the next level; in a level it closes, and the lost
    // level's notice beneath it (whose retry asked for the life) takes the life as usual.
    void PlayWithLife();
    bool IsLifeBack() const { return lifeBack_; }

    engine::ui::Button* coinButton = nullptr;
    engine::ui::Button* adButton = nullptr;
    engine::ui::Button* playButton = nullptr;
    engine::ui::Text* message = nullptr;

    void OnFrame() override;

  private:
    bool lifeBack_ = false;
};

engine::Object* BuildOutOfEnergyPopup(engine::Object* parent, int sortOrder);
