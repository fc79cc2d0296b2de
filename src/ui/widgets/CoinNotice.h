// "Not enough coins": the answer to a tap on a price the player cannot pay (a coin revive, a
// booster bought with coins, a life bought with coins), instead of nothing. The tapped button
// shakes sideways and a short notice floats up on a dark plate, readable over any screen. The
// notice sits high on the screen, clear of the bars and of the popups' buttons, and takes no taps,
// so it never stands between the player and a control.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ButtonInteractiveText;

class CoinNotice : public engine::Component {
  public:
    static constexpr const char* Text = "Not enough coins";
    static constexpr int SortOrder = 1500;       // over every screen, with the no-video notice
    static constexpr float ShakeSeconds = 0.4f;  // the button's refusal
    static constexpr float ShakeWidth = 18;      // canvas units at the first swing

    // Plays the notice (made in the active scene on first use) and shakes `button`'s rectangle.
    static void Show(engine::Object* button);
    // Times the notice played in this scene (the ui dump and tests read it).
    int playCount() const;

    ButtonInteractiveText* text = nullptr;
};

// Shakes a UI rectangle sideways around where it rests; a shake already running is left to finish
// so repeated taps never walk the button away.
class RefusalShake : public engine::Component {
  public:
    void Play();
    bool IsShaking() const { return tween_ != 0; }
    void OnDisable() override;

  private:
    engine::Vec2 rest_;
    int tween_ = 0;
};
