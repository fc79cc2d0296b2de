/*
 * Builds hexagon meshes and turns a mesh into world-space triangles for the 3D pass. The builders
 * add one face colour per triangle, in index order, and wind faces outward; drawing depends on
 * both, because culling and shading take a triangle's normal from its corner order. Positions are
 * transformed once per draw, then each triangle is culled, shaded and handed to the context.
 */
#include "engine/render/MeshRenderer3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// With flatTop, corner 0 lies at 0 degrees and corner 1 at 60, so radius 2 gives (1, y, 1.73).
// Pointy-topped corners start at 30 degrees, which puts corner 1 on +Z.
Vec3 HexCorner(float radius, int k, bool flatTop, float y) {
    float a = ((flatTop ? 0.0f : 30.0f) + 60.0f * static_cast<float>(k)) * kDeg2Rad;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

Mesh MakeHexPrismMesh(float radius, float height, bool flatTop, Color top, Color sides, Color bottom) {
    Mesh m;
    float h = height * 0.5f;
    // 0: top centre, 1..6 top ring, 7: bottom centre, 8..13 bottom ring.
    m.positions.push_back({0, h, 0});
    for (int k = 0; k < 6; ++k) m.positions.push_back(HexCorner(radius, k, flatTop, h));
    m.positions.push_back({0, -h, 0});
    for (int k = 0; k < 6; ++k) m.positions.push_back(HexCorner(radius, k, flatTop, -h));
    auto tri = [&](uint32_t a, uint32_t b, uint32_t c, Color col) {
        m.indices.insert(m.indices.end(), {a, b, c});
        m.faceColors.push_back(col);
    };
    for (uint32_t k = 0; k < 6; ++k) {
        // The modulo closes the ring: at k = 5 the next corner is 1 again on top and 8 on the
        // bottom.
        uint32_t t0 = 1 + k, t1 = 1 + (k + 1) % 6;
        uint32_t b0 = 8 + k, b1 = 8 + (k + 1) % 6;
        // Corners run from +X towards +Z, which is clockwise seen from above.
        tri(0, t1, t0, top);
        tri(7, b0, b1, bottom);
        tri(b0, t0, t1, sides);
        tri(b0, t1, b1, sides);
    }
    return m;
}

Mesh MakeHexTileMesh(float radius, bool flatTop, Color color) {
    Mesh m;
    m.positions.push_back({0, 0, 0});
    for (int k = 0; k < 6; ++k) m.positions.push_back(HexCorner(radius, k, flatTop));
    for (uint32_t k = 0; k < 6; ++k) {
        m.indices.insert(m.indices.end(), {0u, 1 + (k + 1) % 6, 1 + k});
        m.faceColors.push_back(color);
    }
    return m;
}

namespace {

// The light as ShadeFor uses it, worked out once per mesh rather than per face.
struct Lighting {
    Vec3 l;
    float ambient, up;
    Lighting(Vec3 direction, float amb) : l(direction.Normalized()), ambient(amb) {
        // Brightness of a face pointing straight up, the divisor that brings such a face to
        // exactly 1. With the default light l.y is 0.889, so up = 0.55 + 0.45 * 0.889 = 0.95, and
        // a face turned away gets 0.55 / 0.95 = 0.58.
        up = ambient + (1 - ambient) * std::max(0.0f, l.y);
    }
    float ShadeFor(Vec3 normal) const {
        float f = ambient + (1 - ambient) * std::max(0.0f, Dot(normal.Normalized(), l));
        return up > 0 ? f / up : f;
    }
};

}  // namespace

float MeshRenderer3D::ShadeFor(Vec3 normal) const {
    return Lighting(lightDirection, ambient).ShadeFor(normal);
}

void MeshRenderer3D::Draw3D(RenderContext3D& ctx) {
    if (!mesh) return;
    Mat4 toWorld = object().LocalToWorld();
    const Mesh& m = *mesh;
    // One scratch array for every mesh of every frame: a board draws hundreds of pieces.
    static thread_local std::vector<Vec3> world;
    world.resize(m.positions.size());
    for (std::size_t k = 0; k < m.positions.size(); ++k) world[k] = toWorld.TransformPoint(m.positions[k]);
    const Lighting light(lightDirection, ambient);
    for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
        uint32_t ia = m.indices[t * 3], ib = m.indices[t * 3 + 1], ic = m.indices[t * 3 + 2];
        // An index past the positions drops its triangle instead of reading outside the array.
        if (ia >= world.size() || ib >= world.size() || ic >= world.size()) continue;
        Vec3 a = world[ia], b = world[ib], c = world[ic];
        if (cullBackFaces && !ctx.FacesCamera(a, b, c)) continue;
        float shade = shaded ? light.ShadeFor(Cross(b - a, c - a)) : 1.0f;
        auto lit = [&](Color base) {
            Color col = base * color;
            return col.Shade(shade);
        };
        // A short faceColors list covers only the first triangles; the rest use vertexColors,
        // provided there is exactly one per position, and otherwise white.
        if (t < m.faceColors.size()) {
            ctx.Triangle(a, b, c, lit(m.faceColors[t]));
        } else if (m.vertexColors.size() == m.positions.size()) {
            ctx.Triangle(a, b, c, lit(m.vertexColors[ia]), lit(m.vertexColors[ib]), lit(m.vertexColors[ic]));
        } else {
            ctx.Triangle(a, b, c, lit(Color::White()));
        }
    }
}

}  // namespace engine
