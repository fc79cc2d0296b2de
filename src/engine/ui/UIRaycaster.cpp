/*
 * Finds the topmost graphic under a screen point. For each canvas, front to back, it gathers
 * candidates in walk order, then tests them in reverse and stops at the first hit. The caller's
 * hit and graphic are written only on success.
 */
#include "engine/ui/UIRaycaster.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool RaycastUI(const World& world, Vec2 screen, RaycastHit& hit, Graphic** graphicOut) {
    std::vector<Canvas*> canvases = Canvas::InDrawOrder(world);
    std::vector<std::pair<Graphic*, UINode>> candidates;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        if (!canvas->raycastTarget) continue;
        candidates.clear();
        WalkCanvas(*canvas, [&](const UINode& node) {
            // This rejects the node's own graphics only; other nodes are judged by their own group
            // state.
            if (!node.group.blocksRaycasts) return;
            if (node.clip && !node.clip->Contains(screen)) return;
            for (Graphic* g : node.object->GetAll<Graphic>())
                if (g->raycastTarget && g->isActiveAndEnabled()) candidates.emplace_back(g, node);
        });
        for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
            const RectFrame& f = c->second.frame;
            auto inv = f.toScreen.Inverse();
            // A transform without an inverse, such as one scaled to zero, covers no area to hit.
            if (!inv) continue;
            Vec2 local = inv->Apply(screen);
            if (!f.ContainsLocal(local)) continue;
            Vec2 m = f.Min();
            // Flips local y up into drawing y down, measured from the top left. With a bottom edge
            // at -50, height 100 and local y 30, the result is 50 - 30 = 20.
            Vec2 drawLocal{local.x - m.x, (m.y + f.size.y) - local.y};
            if (!c->first->HitLocal(drawLocal, Rect{0, 0, f.size.x, f.size.y})) continue;
            hit = RaycastHit{};
            hit.object = &c->first->object();
            hit.point = {screen.x, screen.y, 0};
            hit.ui = true;
            if (graphicOut) *graphicOut = c->first;
            return true;
        }
    }
    return false;
}

}  // namespace engine::ui
