// An item someone is glad of: on its repair a new-state effect, a burst of hearts and a thank-you
// bubble (DisplayThanks).
#pragma once

#include "story/repair/Repair.h"

class RepairPeople : public Repair {
  public:
    static constexpr float ThanksSeconds = 1.6f;
    engine::Object* newStateEffect = nullptr;
    engine::ui::UIParticleBurst* loveEffect = nullptr;
    engine::Object* thanksBubble = nullptr;

    void OnUnlockAction() override;
    void DisplayThanks();

  private:
    engine::Routine CoThanks();
};
