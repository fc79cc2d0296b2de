/*
 * Walks a canvas tree depth first and hands each active object to the visitor with its frame,
 * group state and clip. Each node is built from its parent's node, so nothing has to climb the
 * tree again below the root.
 */
#include "engine/ui/CanvasWalk.h"

#include "engine/core/Object.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"

namespace engine::ui {

namespace {

void Walk(Object& o, const UINode& parent, const std::function<void(const UINode&)>& visit) {
    for (int i = 0; i < o.ChildCount(); ++i) {
        Object* child = o.Child(i);
        if (!child || child->IsDestroyed() || !child->activeSelf() || child->Get<Canvas>()) continue;
        UINode node;
        node.object = child;
        if (const RectTransform* rt = child->Get<RectTransform>()) {
            node.frame =
                RectFrame{parent.frame.toScreen * RectTransform::ChildToParent(*child, *rt, parent.frame.size,
                                                                               parent.frame.pivot),
                          rt->SizeIn(parent.frame.size), rt->pivot};
        } else {
            node.frame = parent.frame;
        }
        node.group = CanvasGroup::Apply(parent.group, *child);
        node.clip = parent.clip;
        visit(node);
        // The clip is narrowed only after the visit, so a mask limits its descendants but not the
        // graphic on its own object.
        if (const RectMask* m = child->Get<RectMask>(); m && m->enabled()) {
            Rect bounds = node.frame.ScreenBounds();
            node.clip = node.clip ? Intersect(*node.clip, bounds) : bounds;
        }
        Walk(*child, node, visit);
    }
}

}  // namespace

void WalkCanvas(const Canvas& canvas, const std::function<void(const UINode&)>& visit) {
    Object& root = canvas.object();
    if (!root.activeInHierarchy()) return;
    UINode node;
    node.object = &root;
    node.frame = canvas.RootFrame();
    // Groups above the canvas object count too, so the root needs the full chain; below it,
    // applying one object's groups to the parent's state is enough.
    node.group = CanvasGroup::StateOf(root);
    visit(node);
    if (const RectMask* m = root.Get<RectMask>(); m && m->enabled()) node.clip = node.frame.ScreenBounds();
    Walk(root, node, visit);
}

}  // namespace engine::ui
