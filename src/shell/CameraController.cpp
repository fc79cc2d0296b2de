/*
 * Fits the level's cameras to the board and its surroundings, and turns background taps into a
 * booster notification or the settings panel. SizeFor gives the smallest size to use, FitFor grows
 * it by arithmetic alone and finds a slide, and FixCameraSize applies the result. The main camera
 * moves at once, while the size of each listed camera is tweened. The main camera's resting
 * position is stored on the first fit and reused, so repeated fits do not add their slides
 * together.
 */
#include "shell/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/Pointer.h"
#include "engine/time/Tween.h"
#include "puzzle/board/GameController.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tutorial/TutorialController.h"
#include "ui/hud/GameplayUI.h"

// With multiplier 1, a level of size 8 is raised to 11 and gives 12.75, while one of size 14 gives
// 15.75.
float CameraController::SizeFor(float multiplier, float sizeOfLevel) {
    return std::max(multiplier * sizeOfLevel, 11.0f) + 1.75f;
}

void CameraController::FixCameraSize(float sizeOfLevel) {
    float target = SizeFor(sizeMultiplyer, sizeOfLevel);
    for (engine::Camera* cam : camerasInScene) {
        if (!cam) continue;
        float from = cam->orthographicSize;
        // The tween goes on after this call returns, so its callback keeps a Ref and tests it at
        // each step instead of holding the raw pointer.
        engine::Ref<engine::Camera> ref(cam);
        engine::tween::Value(
            from, target, 0.1f,
            [ref](float v) {
                if (engine::Camera* c = ref.get()) c->orthographicSize = v;
            },
            &cam->object());
    }
}

CameraController::Fit CameraController::FitFor(float baseSize, const std::vector<engine::Vec3>& content,
                                               engine::Vec3 position, engine::Vec3 up, engine::Vec3 right,
                                               float width, float height, float bandTop, float bandBottom) {
    Fit fit{baseSize, 0};
    // With nothing to fit or no room to fit it in, the base size stands and the slide is 0. This
    // also keeps the divisions below away from a zero height.
    if (content.empty() || width <= 0 || height <= 0 || bandBottom <= bandTop) return fit;
    // In an orthographic view a point's height above the screen's centre is dot(p - eye, up)
    // world units, height / (2 size) pixels each; across, the same with `right`.
    float umin = 1e30f, umax = -1e30f, rmax = 0;
    for (const engine::Vec3& p : content) {
        float u = Dot(p - position, up);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        rmax = std::max(rmax, std::fabs(Dot(p - position, right)));
    }
    const float above = height / 2 - bandTop;     // pixels free above the centre
    const float below = bandBottom - height / 2;  // and below it
    const float across = width / 2;
    // On a screen 1000 high with bands at 100 and 800, above is 400 and below is 300, so content
    // 14 units tall needs 14 * 1000 / 1400 = 10.
    if (above + below > 0) fit.size = std::max(fit.size, (umax - umin) * height / (2 * (above + below)));
    if (across > 0) fit.size = std::max(fit.size, rmax * height / (2 * across));
    // The slide t moves every point down the screen by t world units: the top must stay below
    // bandTop, the bottom above bandBottom.
    const float perPixel = 2 * fit.size / height;
    const float lo = umax - above * perPixel, hi = umin + below * perPixel;
    // Zero is kept when it lies in the range. In the example above with size 10, content from -7
    // to 7 gives lo = hi = -1, so the camera moves down one unit. When the fit is this tight,
    // rounding can put hi just under lo, which std::clamp does not allow, hence the inner max.
    fit.slide = std::clamp(0.0f, lo, std::max(lo, hi));
    return fit;
}

void CameraController::FixCameraSize(float sizeOfLevel, const std::vector<engine::Vec3>& content,
                                     float bandTop, float bandBottom) {
    engine::Camera* main = mainCam ? mainCam : engine::Camera::Main();
    if (!main) {
        FixCameraSize(sizeOfLevel);
        return;
    }
    if (!hasBase_) {
        hasBase_ = true;
        basePosition_ = main->object().position();
    }
    const float base = SizeFor(sizeMultiplyer, sizeOfLevel);
    Fit fit = FitFor(base, content, basePosition_, main->Up(), main->Right(),
                     static_cast<float>(engine::Screen::width()),
                     static_cast<float>(engine::Screen::height()), bandTop, bandBottom);
    main->object().SetPosition(basePosition_ + main->Up() * fit.slide);
    for (engine::Camera* cam : camerasInScene) {
        if (!cam) continue;
        float from = cam->orthographicSize;
        engine::Ref<engine::Camera> ref(cam);
        engine::tween::Value(
            from, fit.size, 0.1f,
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
