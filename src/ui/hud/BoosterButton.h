// One booster in the HUD's bar: unlocked, it shows the booster's price or how many the player
// holds and a press triggers it (at most once a second); locked, it shows the level it opens at and
// a press only floats a hint.
#pragma once

#include "engine/time/Routine.h"
#include "ui/widgets/CustomButton.h"

class Booster;
class ButtonInteractiveText;
namespace engine {
class Object;
class StateMachine;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

class BoosterButton : public CustomButton {
  public:
    static constexpr int UnlockedState = 0;
    static constexpr int LockedState = 1;
    static constexpr float PressPause = 1.0f;

    Booster* booster = nullptr;  // on the same object
    engine::ui::Text* boosterLevelUnlock = nullptr;
    engine::ui::Text* boosterPrice = nullptr;
    engine::Object* havingBoosterText = nullptr;  // shown while the player holds one
    engine::ui::Text* havingCount = nullptr;      // how many are held; optional
    engine::StateMachine* stateMachine = nullptr;
    engine::ui::Button* onClickBtn = nullptr;
    engine::Object* lockedBoosterText = nullptr;
    ButtonInteractiveText* buttonInteractiveText = nullptr;

    void UpdateUI();
    void UseBooster();
    void OnUnavailableOnClick();

    // Unlocked at this level number: from the booster's level on, and always in post-game.
    bool IsUnlocked() const;
    int triggerCount() const { return triggers_; }

    void OnCreate() override;
    void OnStart() override;
    // Hidden during its one-second pause: pressable again when it comes back.
    void OnEnable() override;

  private:
    engine::Routine CoPause();
    int triggers_ = 0;
};
