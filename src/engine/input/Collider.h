// Shapes the pointer can hit. Each collider is tested in its object's local space through the
// world matrix, so position, rotation and (non-uniform) scale of the object all apply.
//
// HexPrismCollider stands on local Y: corners lie in the local XZ plane at `radius` from the
// centre. Flat-topped (flatTop = true) has a corner on +X (corners at 0, 60, ..., 300 degrees
// from +X towards +Z) and flat edges facing +Z and -Z; pointy-topped has a corner on +Z (corners
// at 30, 90, ..., 330 degrees). The same convention is used by the prism meshes
// (engine/render/MeshRenderer3D.h).
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/input/Ray.h"

namespace engine {

class World;

class Collider : public Component {
  public:
    static constexpr uint32_t kKinds = kKindCollider;
    // Distance along the world ray to the nearest entry point; none when missed, when the ray
    // starts inside the shape, or when the collider is disabled.
    std::optional<float> Raycast(const Ray& worldRay) const;

  protected:
    // In local space; `dir` is not unit length, the answer is the parameter t of origin + t * dir.
    virtual std::optional<float> RaycastLocal(Vec3 origin, Vec3 dir) const = 0;
};

class BoxCollider : public Collider {
  public:
    Vec3 size{1, 1, 1};
    Vec3 center;

  protected:
    std::optional<float> RaycastLocal(Vec3 origin, Vec3 dir) const override;
};

class HexPrismCollider : public Collider {
  public:
    float radius = 0.5f;  // centre to corner
    float height = 0.2f;
    Vec3 center;
    bool flatTop = true;

  protected:
    std::optional<float> RaycastLocal(Vec3 origin, Vec3 dir) const override;
};

// A flat rectangle in the local XZ plane (size.x along X, size.y along Z), hit from either side.
// Used for large planes behind the board.
class RectCollider : public Collider {
  public:
    Vec2 size{1, 1};
    Vec3 center;

  protected:
    std::optional<float> RaycastLocal(Vec3 origin, Vec3 dir) const override;
};

// The nearest active, enabled collider along the ray whose object is not on the ignore-raycast
// layer; hit.point is the world hit point.
bool RaycastColliders(const World& world, const Ray& ray, RaycastHit& hit);

}  // namespace engine
