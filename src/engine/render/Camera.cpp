/*
 * Converts points between world, viewport and screen space for an orthographic view. World and
 * screen meet in viewport space, and each conversion there has an exact counterpart for the way
 * back, so a change to one must be mirrored in the other. Nothing is cached: the object's position
 * and rotation, orthographicSize and the screen's size are read on each call.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

Camera* Camera::Main() {
    World* w = World::Current();
    return w ? Main(*w) : nullptr;
}

Camera* Camera::Main(const World& world) {
    auto cams = world.FindObjectsOfType<Camera>();
    for (Camera* c : cams)
        if (c->isMain) return c;
    return cams.empty() ? nullptr : cams.front();
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vec3 Camera::Forward() const {
    return object().rotation().Rotate({0, 0, 1});
}
Vec3 Camera::Up() const {
    return object().rotation().Rotate({0, 1, 0});
}
Vec3 Camera::Right() const {
    return object().rotation().Rotate({1, 0, 0});
}

float Camera::Depth(Vec3 world) const {
    return Dot(world - object().position(), Forward());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Quat r = object().rotation();
    Vec3 v = world - object().position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * Aspect();
    // Projects the offset onto the camera's turned axes. With orthographicSize 5 and aspect 2,
    // halfW is 10, so a point 5 units to the right lands at 5 / 20 + 0.5 = 0.75.
    float cx = Dot(v, r.Rotate({1, 0, 0})), cy = Dot(v, r.Rotate({0, 1, 0})),
          cz = Dot(v, r.Rotate({0, 0, 1}));
    return {cx / (2 * halfW) + 0.5f, cy / (2 * halfH) + 0.5f, cz};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    Quat r = object().rotation();
    float halfH = orthographicSize;
    float halfW = orthographicSize * Aspect();
    // Undoes that mapping: a viewport x of 0.75 gives 0.25 * 2 * 10 = 5 units to the right.
    float cx = (viewport.x - 0.5f) * 2 * halfW, cy = (viewport.y - 0.5f) * 2 * halfH;
    return object().position() + r.Rotate({1, 0, 0}) * cx + r.Rotate({0, 1, 0}) * cy +
           r.Rotate({0, 0, 1}) * viewport.z;
}

Vec2 Camera::ViewportToScreenPoint(Vec2 viewport) {
    return {viewport.x * static_cast<float>(Screen::width()),
            (1 - viewport.y) * static_cast<float>(Screen::height())};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 screen) {
    return {screen.x / static_cast<float>(Screen::width()),
            1 - screen.y / static_cast<float>(Screen::height())};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 vp = WorldToViewportPoint(world);
    Vec2 s = ViewportToScreenPoint({vp.x, vp.y});
    return {s.x, s.y, vp.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec2 vp = ScreenToViewportPoint({screen.x, screen.y});
    return ViewportToWorldPoint({vp.x, vp.y, screen.z});
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    // Rays of an orthographic view are parallel, so the screen point moves only the origin, which
    // lies nearClip ahead of the camera's plane.
    return Ray{ScreenToWorldPoint({screen.x, screen.y, nearClip}), Forward().Normalized()};
}

}  // namespace engine
