// An orthographic camera. It looks along its object's forward (+Z turned by the world rotation)
// with its up along the rotated +Y; screen x follows the rotated +X. orthographicSize is half the
// view height in world units; the width follows the screen's aspect (engine::Screen).
//
// Screen points are pixels, origin top-left, y down (as pointer input). A screen point's z is the
// depth in world units along the forward axis from the camera's position. Viewport points are
// 0..1 with (0, 0) at the bottom-left, as designers are used to.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Ray.h"

namespace engine {

class World;

class Camera : public Component {
  public:
    static constexpr uint32_t kKinds = kKindCamera;
    float orthographicSize = 5;
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool clearBackground = true;  // the renderer fills the screen with backgroundColor first
    // With a gradient the fill runs from backgroundColor at the top to backgroundBottom.
    bool backgroundGradient = false;
    Color backgroundBottom{0.10f, 0.16f, 0.30f, 1};
    int depth = 0;  // cameras draw in ascending depth
    bool isMain = false;

    // The first active camera marked isMain, else the first active camera; null when none.
    static Camera* Main();
    static Camera* Main(const World& world);

    float Aspect() const;
    Vec3 Forward() const;
    Vec3 Up() const;
    Vec3 Right() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // screen.z is the depth along the forward axis.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // From the near plane, along the forward axis.
    Ray ScreenPointToRay(Vec2 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    static Vec2 ViewportToScreenPoint(Vec2 viewport);
    static Vec2 ScreenToViewportPoint(Vec2 screen);
    // Depth along the forward axis (what the painter's sort uses).
    float Depth(Vec3 world) const;
};

}  // namespace engine
