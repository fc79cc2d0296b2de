// The in-level HUD: title, targets, booster bar, the start sequence and the flying pieces. The
// full HUD arrives with the screens work; this canvas carries the calls the rest of the game makes,
// the start sequence that gates play, and a stand-in for the flying piece whose landing runs the win
// check.
#pragma once

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "shell/UICanvas.h"

struct LevelInformation;

class GameplayUI : public UICanvas {
public:
    // The placeholder frame has nothing to show yet: its panel is hidden and the pointer passes
    // through it to the board.
    void Setup() override;
    void Setup(int id, const LevelInformation* levelInfo);
    // Play stops; 2.5 s later it resumes, OnGameStart is published and the offered stacks can be
    // picked up.
    void StartGameAnim();
    // The flying piece of a cleared group, from its screen position towards the targets.
    void BreakPiece(engine::Camera* cameraUI, int id, engine::Vec3 screenPos, int a);
    void ShowSettingInGame();

    int levelIndex = -1;
    const LevelInformation* levelInfo = nullptr;

private:
    void EndStartSequence();
    engine::Routine CoFlyingPiece(engine::Vec3 screenPos);
    int startTween_ = -1;
};
