// Camera fitting for the level screen, the cancel plane behind the board and the tappable
// backgrounds.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Pointer.h"
#include "engine/render/Camera.h"

class CameraController : public engine::Component {
  public:
    static CameraController* Instance() { return instance; }

    std::vector<engine::Camera*> camerasInScene;
    engine::Camera* cameraUI = nullptr;
    float sizeMultiplyer = 1;
    engine::Camera* mainCam = nullptr;

    // Tweens every camera's size to max(sizeMultiplyer * sizeOfLevel, 11) + 1.75 over 0.1 s.
    void FixCameraSize(float sizeOfLevel);
    static float SizeFor(float sizeMultiplyer, float sizeOfLevel);

    void OnCreate() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

  private:
    static inline CameraController* instance = nullptr;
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
