// Turns the scene tree into a draw list. First the 3D pass of each active camera in ascending
// depth (its background, then every active Renderable3D, sorted back to front), then the UI pass:
// every active Canvas in ascending sortOrder, its tree in sibling order, each active Graphic with
// the alpha of its canvas-group chain and the clip of the RectMasks above it.
//
// Building reads the tree and changes nothing the frame step depends on, so a window, a
// screenshot or no drawing at all give the same game.
#pragma once

namespace engine {

class Camera;
class DrawList;
class World;

namespace ui {
class Canvas;
}

class Renderer {
  public:
    // Clears the list and fills it.
    static void Build(World& world, DrawList& list);
    static void Build3D(World& world, const Camera& camera, DrawList& list);
    static void BuildCanvas(const ui::Canvas& canvas, DrawList& list);
};

}  // namespace engine
