// The booster focus of a lesson: the level and the HUD dimmed, one booster button left bright with
// a hand bobbing on it and the lesson's line above. The bright button is the overlay's own, drawn
// over the HUD's; pressing it triggers the HUD's booster (`boosters`) and the lesson moves on.
// Nothing else under the overlay takes a press.
#pragma once

#include "engine/core/Component.h"

class Booster;
namespace engine {
class Object;
namespace ui {
class Button;
}
}  // namespace engine

class TutorialUIFocus : public engine::Component {
  public:
    static constexpr float HandRest = 175, HandBob = 40;  // canvas units above the button's centre

    engine::ui::Button* hammerBtn = nullptr;
    engine::ui::Button* swapBtn = nullptr;
    engine::ui::Button* rerollBtn = nullptr;
    engine::Object* hand = nullptr;
    Booster* boosters[3] = {nullptr, nullptr, nullptr};  // the HUD's, found when it shows
    int focus = 0;                                       // 0 hammer, 1 swap, 2 reroll

    // Shows only button `focus` (0 hammer, 1 swap, 2 reroll) and puts the hand on it.
    void Setup(int focus);
    // Showing, with the hand in front of the button.
    void Show();
    // Put away; the lesson goes on to its next step.
    void Hide();

    // The buttons' presses: each triggers its booster and removes the overlay.
    void HammerBooster();
    void HandBooster();
    void SwapBooster();

    void OnEnable() override;

  private:
    void Use(int booster);
    int bobTween_ = 0;
};
