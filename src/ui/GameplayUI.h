// The in-level HUD: title, targets, booster bar, the start sequence and the flying pieces. The
// full HUD arrives with the screens work; this canvas carries the calls the rest of the game makes.
#pragma once

#include "engine/Camera.h"
#include "engine/Math.h"
#include "shell/UICanvas.h"

struct LevelInformation;

class GameplayUI : public UICanvas {
public:
    using UICanvas::Setup;
    void Setup(int id, const LevelInformation* levelInfo);
    // The flying piece of a cleared group, from its screen position towards the targets.
    void BreakPiece(engine::Camera* cameraUI, int id, engine::Vec3 screenPos, int a);
    void ShowSettingInGame();

    int levelIndex = -1;
    const LevelInformation* levelInfo = nullptr;
};
