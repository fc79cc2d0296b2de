// The end-of-level screen. The win and lose panels arrive with the screens work.
#pragma once

#include "shell/UICanvas.h"

class EndUI : public UICanvas {
public:
    using UICanvas::Setup;
    void Setup(bool isWin);
    bool isWin = false;
    bool hasResult = false;
};
