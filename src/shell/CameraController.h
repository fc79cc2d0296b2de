// Camera fitting for the level screen, the cancel plane behind the board and the tappable
// backgrounds.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"
#include "shell/Singleton.h"

class CameraController : public Singleton<CameraController> {
  public:
    std::vector<engine::Camera*> camerasInScene;
    engine::Camera* cameraUI = nullptr;
    float sizeMultiplyer = 1;
    engine::Camera* mainCam = nullptr;

    // Tweens every camera's size to max(sizeMultiplyer * sizeOfLevel, 11) + 1.75 over 0.1 s.
    void FixCameraSize(float sizeOfLevel);
    static float SizeFor(float sizeMultiplyer, float sizeOfLevel);

    // The same, keeping `content` (world points: the board and the waiting stacks as they will
    // stand) on screen between the HUD's bars: inside the screen's width and between bandTop and
    // bandBottom (screen pixels, y down). The size only ever grows from SizeFor's, and the main
    // camera slides along its up axis only as far as the content needs, so a board that already
    // fits looks exactly as before.
    void FixCameraSize(float sizeOfLevel, const std::vector<engine::Vec3>& content, float bandTop,
                       float bandBottom);
    struct Fit {
        float size = 0;   // orthographic size
        float slide = 0;  // world units along the camera's up axis from where the scene put it
    };
    // The fit for a camera at `position` looking along `up`/`right` on a screen of width x height.
    static Fit FitFor(float baseSize, const std::vector<engine::Vec3>& content, engine::Vec3 position,
                      engine::Vec3 up, engine::Vec3 right, float width, float height, float bandTop,
                      float bandBottom);

  private:
    bool hasBase_ = false;
    engine::Vec3 basePosition_;  // the main camera where the scene put it, before any slide
};

// A large collider behind the board: releasing a tap on it disarms an armed hammer or swap.
class CancelPlane : public engine::Component, public engine::PointerHandler {
  public:
    void OnPointerUp(const engine::PointerEvent& e) override;
};

enum class BGTouchType { SettingMenu = 0, SettingInGame = 1, BGHold = 2 };

// A background that opens the in-level settings when tapped (SettingInGame).
class BGTouch : public engine::Component, public engine::PointerHandler {
  public:
    BGTouchType type = BGTouchType::SettingMenu;
    void OnClick(const engine::PointerEvent& e) override;
};
