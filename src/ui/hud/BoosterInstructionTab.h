// The hint that replaces the HUD's bars while a booster waits for its target: the booster's name,
// what to do, and its icon. Hiding fades it out and keeps it for the next booster.
#pragma once

#include "shell/UICanvas.h"

struct BoosterInfo;
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class BoosterInstructionTab : public Popup {
  public:
    engine::ui::Text* instructionText = nullptr;
    engine::ui::Text* headerText = nullptr;
    engine::ui::Image* icon = nullptr;

    void Show(const BoosterInfo& info);
    // Input is blocked at once; the tab fades out over 0.25 s and is then put away, not destroyed.
    void Hide() override;
    bool IsShown() const { return shown_; }

  private:
    bool shown_ = false;
    int fade_ = 0;
};
