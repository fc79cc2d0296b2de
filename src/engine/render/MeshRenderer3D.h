// Small coloured meshes for the 3D pass, drawn with flat per-face shading from a fixed light, and
// builders for the hexagon shapes the board uses. Prism and tile meshes follow the same
// orientation as HexPrismCollider (engine/input/Collider.h): they stand on local Y, corners in the XZ
// plane at `radius`, flat-topped with a corner on +X, pointy-topped with a corner on +Z.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable3D.h"

namespace engine {

// Triangles counter-clockwise seen from outside (the normal cross(b - a, c - a) points out).
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<uint32_t> indices;
    std::vector<Color> vertexColors;  // optional, one per position
    std::vector<Color> faceColors;    // optional, one per triangle; wins over vertexColors
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// A prism centred on the origin (y from -height/2 to +height/2): top, bottom and six sides.
Mesh MakeHexPrismMesh(float radius, float height, bool flatTop = true, Color top = Color::White(),
                      Color sides = Color::White(), Color bottom = Color::White());
// A flat hexagon at y = 0 facing +Y.
Mesh MakeHexTileMesh(float radius, bool flatTop = true, Color color = Color::White());
// Corner k (0..5) of a hexagon in the XZ plane.
Vec3 HexCorner(float radius, int k, bool flatTop, float y = 0);

class MeshRenderer3D : public Renderable3D {
  public:
    // Shared, so a board full of identical pieces keeps one mesh.
    std::shared_ptr<const Mesh> mesh;
    Color color = Color::White();  // multiplies the mesh's colours
    bool cullBackFaces = true;
    bool shaded = true;
    // Towards the light, world space. Faces pointing straight up show their colour unchanged;
    // others are darker down to `ambient`.
    Vec3 lightDirection{-0.25f, 1.0f, -0.45f};
    float ambient = 0.55f;

    void SetMesh(Mesh m) { mesh = std::make_shared<const Mesh>(std::move(m)); }
    // The brightness factor for a world-space face normal.
    float ShadeFor(Vec3 normal) const;
    void Draw3D(RenderContext3D& ctx) override;
};

}  // namespace engine
