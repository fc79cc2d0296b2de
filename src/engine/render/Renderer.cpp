/*
 * Fills a draw list from the world: the cameras' 3D passes first, then the canvases over them.
 * Each pass sets the list's transform and alpha before drawing, and the UI pass resets them at its
 * end, so nothing carries over into the next one.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderable3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Renderer::Build(World& world, DrawList& list) {
    list.Clear();
    std::vector<Camera*> cams = world.FindObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order in which they were found.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* cam : cams) Build3D(world, *cam, list);
    for (ui::Canvas* canvas : ui::Canvas::InDrawOrder(world)) BuildCanvas(*canvas, list);
}

void Renderer::Build3D(World& world, const Camera& camera, DrawList& list) {
    list.ResetTransform();
    list.SetAlpha(1);
    if (camera.clearBackground)
        list.GradientRect(
            Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
            camera.backgroundColor,
            camera.backgroundGradient ? camera.backgroundBottom : camera.backgroundColor);
    RenderContext3D ctx(camera);
    for (Renderable3D* r : world.FindObjectsOfType<Renderable3D>()) {
        // Must precede Draw3D: the context applies the bias as items are added, not at Flush.
        ctx.SetBaseBias(r->depthBias);
        r->Draw3D(ctx);
    }
    ctx.Flush(list);
}

void Renderer::BuildCanvas(const ui::Canvas& canvas, DrawList& list) {
    ui::WalkCanvas(canvas, [&](const ui::UINode& node) {
        if (node.group.alpha <= 0) return;
        for (ui::Graphic* g : node.object->GetAll<ui::Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Pushed and popped around each graphic, so the clip stack is balanced again before
            // the next.
            if (node.clip) list.PushClip(*node.clip);
            list.SetTransform(node.frame.DrawToScreen());
            list.SetAlpha(node.group.alpha);
            // The transform already places the node, so the graphic's rectangle starts at 0, 0.
            ui::GraphicContext ctx{Rect{0, 0, node.frame.size.x, node.frame.size.y},
                                   list.transform().ScaleFactor()};
            g->Populate(list, ctx);
            if (node.clip) list.PopClip();
        }
    });
    list.ResetTransform();
    list.SetAlpha(1);
}

}  // namespace engine
