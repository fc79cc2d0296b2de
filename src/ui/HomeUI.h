// The home screen: the next level's number and the play button. Feature buttons and popups arrive
// with the screens work.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"

class HomeUI : public UICanvas {
public:
    engine::ui::Text* levelText = nullptr;
    engine::ui::Button* playButton = nullptr;

    void OnStart() override;
    void OnPlay();
    void Refresh();
};
