// The base of every screen and popup: a canvas group that fades and blocks input.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {
class Button;
}

class UICanvas : public engine::Component {
  public:
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    // The control that closes this screen or leads on from it (a close button, "OK", "Collect").
    // Every screen that can come on top of another has one; the screens underneath (home, HUD) and
    // the end screen, whose buttons are its ways on, have none.
    engine::ui::Button* closeButton = nullptr;

    // The close control as it stands now (a screen whose way on changes with its state overrides
    // it); null for none. The back key presses it, and the UI dump names it.
    virtual engine::ui::Button* CloseControl() { return closeButton; }

    // Alpha 1, blocks input, interactable, object active.
    virtual void Show();
    virtual void DestroyImmediately();
    // Alpha 0, no input, not interactable, object inactive.
    virtual void Hide();
    // Hook run when the component is created, before the canvas group is looked up.
    virtual void Setup() {}

    void OnCreate() override;
};

// A popup: shown at the front with its content scaling in; hiding fades it out and destroys it.
class Popup : public UICanvas {
  public:
    static constexpr float kAnimTime = 0.25f;
    // Moves to the front and scales its second child (the content) from 0 to 1 with an out-back ease.
    void Show() override;
    // Not interactable, fades to alpha 0, then destroys itself.
    void Hide() override;
    bool IsHiding() const { return hiding_; }

  private:
    bool hiding_ = false;
    int fadeTween_ = 0;
};
