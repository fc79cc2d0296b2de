#include "shell/CameraController.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/time/Tween.h"
#include "puzzle/board/GameController.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tutorial/TutorialController.h"
#include "ui/hud/GameplayUI.h"

float CameraController::SizeFor(float multiplier, float sizeOfLevel) {
    return std::max(multiplier * sizeOfLevel, 11.0f) + 1.75f;
}

void CameraController::FixCameraSize(float sizeOfLevel) {
    float target = SizeFor(sizeMultiplyer, sizeOfLevel);
    for (engine::Camera* cam : camerasInScene) {
        if (!cam) continue;
        float from = cam->orthographicSize;
        engine::Ref<engine::Camera> ref(cam);
        engine::tween::Value(
            from, target, 0.1f,
            [ref](float v) {
                if (engine::Camera* c = ref.get()) c->orthographicSize = v;
            },
            &cam->object());
    }
}

void CancelPlane::OnPointerUp(const engine::PointerEvent& e) {
    if (TutorialController::IsTutorialActive()) return;
    if (engine::Input::selectedObject() != nullptr) return;
    if (e.hovered != &object()) return;  // released elsewhere: not a tap on the plane
    GameController* game = GameController::Instance();
    if (!game || !(game->isHammer || game->isHand)) return;
    Publish(GameEventType::OnUsedBooster);
}

void BGTouch::OnClick(const engine::PointerEvent&) {
    if (type != BGTouchType::SettingInGame) return;
    UIController* ui = UIController::Instance();
    if (ui && ui->gameplayUI) ui->gameplayUI->ShowSettingInGame();
}
