/*
 * Intersects pointer rays with boxes, hexagonal prisms and flat rectangles. Collider::Raycast
 * carries the ray into the object's local space, the shape's RaycastLocal answers with a ray
 * parameter, and RaycastColliders keeps the smallest one. Box and prism start from an endless
 * interval and let Slab cut it down, one pair of parallel faces at a time.
 */
#include "engine/input/Collider.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Narrows [tEnter, tExit] to where |dot(p - c, n)| <= half along the ray; false when empty.
bool Slab(Vec3 origin, Vec3 dir, Vec3 c, Vec3 n, float half, float& tEnter, float& tExit) {
    float o = Dot(origin - c, n);
    float d = Dot(dir, n);
    // A ray parallel to the faces is either between them all along, which leaves the interval
    // unchanged, or misses.
    if (std::fabs(d) < 1e-12f) return std::fabs(o) <= half;
    float t0 = (-half - o) / d, t1 = (half - o) / d;
    // The ray may meet the far face first in this order: half 0.5, o = 2, d = -1 give t0 = 2.5 and
    // t1 = 1.5, swapped to enter at 1.5.
    if (t0 > t1) std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tExit = std::min(tExit, t1);
    return tEnter <= tExit;
}

std::optional<float> EntryOf(float tEnter, float tExit) {
    // A negative exit means the shape lies behind the ray, a negative entry that the ray starts
    // inside.
    if (tExit < 0 || tEnter > tExit || tEnter < 0) return std::nullopt;
    return tEnter;
}

}  // namespace

std::optional<float> Collider::Raycast(const Ray& worldRay) const {
    if (!isActiveAndEnabled()) return std::nullopt;
    Mat4 toLocal = object().WorldToLocal();
    Vec3 o = toLocal.TransformPoint(worldRay.origin);
    Vec3 d = toLocal.TransformVector(worldRay.direction.Normalized());
    // t is the same along the local ray as along the unit world ray, so it is a world distance.
    return RaycastLocal(o, d);
}

std::optional<float> BoxCollider::RaycastLocal(Vec3 origin, Vec3 dir) const {
    float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
    if (!Slab(origin, dir, center, {1, 0, 0}, size.x * 0.5f, tEnter, tExit)) return std::nullopt;
    if (!Slab(origin, dir, center, {0, 1, 0}, size.y * 0.5f, tEnter, tExit)) return std::nullopt;
    if (!Slab(origin, dir, center, {0, 0, 1}, size.z * 0.5f, tEnter, tExit)) return std::nullopt;
    return EntryOf(tEnter, tExit);
}

std::optional<float> HexPrismCollider::RaycastLocal(Vec3 origin, Vec3 dir) const {
    float tEnter = -std::numeric_limits<float>::infinity(), tExit = std::numeric_limits<float>::infinity();
    if (!Slab(origin, dir, center, {0, 1, 0}, height * 0.5f, tEnter, tExit)) return std::nullopt;
    // Three pairs of parallel sides; their normals sit halfway between corners.
    float apothem = radius * std::cos(30.0f * kDeg2Rad);
    // Normals are at 30, 90 and 150 degrees for a flat top, 0, 60 and 120 otherwise; the opposite
    // sides come with them.
    float first = flatTop ? 30.0f : 0.0f;
    for (int k = 0; k < 3; ++k) {
        float a = (first + 60.0f * k) * kDeg2Rad;
        Vec3 n{std::cos(a), 0, std::sin(a)};
        if (!Slab(origin, dir, center, n, apothem, tEnter, tExit)) return std::nullopt;
    }
    return EntryOf(tEnter, tExit);
}

std::optional<float> RectCollider::RaycastLocal(Vec3 origin, Vec3 dir) const {
    // A ray running along the plane never counts as a hit, even inside it.
    if (std::fabs(dir.y) < 1e-12f) return std::nullopt;
    float t = (center.y - origin.y) / dir.y;
    if (t < 0) return std::nullopt;
    Vec3 p = origin + dir * t;
    if (std::fabs(p.x - center.x) > size.x * 0.5f || std::fabs(p.z - center.z) > size.y * 0.5f)
        return std::nullopt;
    return t;
}

bool RaycastColliders(const World& world, const Ray& ray, RaycastHit& hit) {
    float best = std::numeric_limits<float>::infinity();
    Collider* bestCollider = nullptr;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (c->object().layer() == Object::kIgnoreRaycastLayer) continue;
        // On equal distances the collider created first stays.
        if (auto t = c->Raycast(ray); t && *t < best) {
            best = *t;
            bestCollider = c;
        }
    }
    if (!bestCollider) return false;
    // Written only on success; a miss leaves the caller's hit untouched.
    hit = RaycastHit{};
    hit.object = &bestCollider->object();
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    return true;
}

}  // namespace engine
