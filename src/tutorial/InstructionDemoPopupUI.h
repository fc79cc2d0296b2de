// The popup that introduces a new closed cell: its name, its text, its icon and, for wood and ice,
// a looping demo of the cover breaking. While it is up play is stopped; closing it (the close
// button, OK or the back key) resumes play and runs `_taskClose`.
#pragma once

#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"
#include "tutorial/ElementInfo.h"

class InstructionDemoPopupUI : public Popup {
  public:
    using Popup::Setup;
    // Fills the texts and the icon from `info`.
    void Setup(const ElementInfo& info);
    // Shows at the front and stops play.
    void Show() override;
    // Hides with the popup's fade, resumes play and runs `_taskClose` once.
    void Hide() override;

    engine::ui::Text* title = nullptr;
    engine::ui::Text* description = nullptr;
    engine::ui::Image* icon = nullptr;
    ElementInfo info;
    std::function<void()> _taskClose;
};

// Builds the popup (with its demo for wood and ice) under the level screen's UI, fills and shows
// it. Null when there is no UI to put it in.
InstructionDemoPopupUI* ShowInstructionDemoPopup(const ElementInfo& info);
