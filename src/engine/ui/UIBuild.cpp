/*
 * Builds UI objects in layers and animates them. MakeRect creates the object and its rectangle,
 * MakePanel adds an image to that, and MakeImage and MakeButton narrow it further, so a placement
 * change in MakeRect reaches all of them. The tween functions differ only in the value they read
 * and write, and share ComponentTween for timing and lifetime.
 */
#include "engine/ui/UIBuild.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// A null parent is passed on to the world, unlike in MakeRect, which reaches the world through its
// parent and so needs a real one.
Object* MakeCanvas(World& world, std::string name, int sortOrder, Vec2 referenceResolution, Object* parent) {
    Object* o = world.Create(std::move(name), parent);
    auto* c = o->Add<Canvas>();
    c->sortOrder = sortOrder;
    auto* s = o->Add<CanvasScaler>();
    s->referenceResolution = referenceResolution;
    s->matchByAspect = true;
    return o;
}

RectTransform* MakeRect(Object* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta,
                        Vec2 anchoredPosition, Vec2 pivot) {
    Object* o = parent->world().Create(std::move(name), parent);
    auto* rt = o->Add<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = sizeDelta;
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

Image* MakePanel(Object* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Color color,
                 Vec2 sizeDelta, Vec2 anchoredPosition) {
    RectTransform* rt = MakeRect(parent, std::move(name), anchorMin, anchorMax, sizeDelta, anchoredPosition);
    auto* img = rt->object().Add<Image>();
    img->color = color;
    return img;
}

Image* MakeImage(Object* parent, std::string name, Vec2 size, Vec2 anchoredPosition, Color color) {
    // Both anchors sit on one point, so the rectangle does not stretch with the parent and
    // sizeDelta is its whole size.
    return MakePanel(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, color, size, anchoredPosition);
}

Text* MakeText(Object* parent, std::string name, std::string text, float fontSize, Color color) {
    // Anchors from corner to corner with no sizeDelta make the label follow its parent's size.
    RectTransform* rt = MakeRect(parent, std::move(name), {0, 0}, {1, 1});
    auto* t = rt->object().Add<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* MakeButton(Object* parent, std::string name, Vec2 size, Vec2 anchoredPosition, Color color,
                   std::string label, float cornerRadius) {
    Image* img = MakeImage(parent, std::move(name), size, anchoredPosition, color);
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = cornerRadius;
    auto* b = img->object().Add<Button>();
    // The button's target graphic is the image on its own object, so both live and die together.
    b->targetGraphic = img;
    // The label is 0.4 of the button's height: a button 120 units high gets text of size 48. An
    // empty label creates no child.
    if (!label.empty()) MakeText(&img->object(), "Label", std::move(label), size.y * 0.4f, Color::White());
    return b;
}

namespace {

// A tween over a component that reads the start value when it starts and stops touching the
// component if it is destroyed on its own.
template <typename C, typename V, typename Get, typename Set>
TweenBuilder ComponentTween(C* c, V to, float seconds, Get get, Set set) {
    // The component must not be null, since its object and world are read here. Both callbacks go
    // through the Ref and skip their work once it no longer resolves, where a raw pointer would
    // dangle.
    Ref<C> ref(c);
    // The start value is shared because the two callbacks are separate closures: the first fills
    // it when the tween starts, the second reads it on each step. Captured by value, the second
    // would keep its own unfilled copy.
    auto from = std::make_shared<V>();
    return c->world().tweens().Add(
        &c->object(), seconds,
        [ref, from, get] {
            if (C* p = ref.get()) *from = get(*p);
        },
        [ref, from, to, set](float t) {
            if (C* p = ref.get()) set(*p, Lerp(*from, to, t));
        });
}

}  // namespace

TweenBuilder Fade(CanvasGroup* group, float alpha, float seconds) {
    return ComponentTween(
        group, alpha, seconds, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float v) { g.alpha = v; });
}

TweenBuilder TweenColor(Graphic* graphic, Color to, float seconds) {
    return ComponentTween(
        graphic, to, seconds, [](Graphic& g) { return g.color; }, [](Graphic& g, Color v) { g.color = v; });
}

// Writes only the alpha and leaves red, green and blue as they are. TweenColor writes all four, so
// running both on one graphic makes them compete for the alpha.
TweenBuilder TweenAlpha(Graphic* graphic, float alpha, float seconds) {
    return ComponentTween(
        graphic, alpha, seconds, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float v) { g.color.a = v; });
}

TweenBuilder TweenAnchoredPosition(RectTransform* rect, Vec2 to, float seconds) {
    return ComponentTween(
        rect, to, seconds, [](RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, Vec2 v) { r.SetAnchoredPosition(v); });
}

// Changes the size relative to the anchors; on a stretched rectangle the target is an addition to
// the anchored span, not the final size.
TweenBuilder TweenSizeDelta(RectTransform* rect, Vec2 to, float seconds) {
    return ComponentTween(
        rect, to, seconds, [](RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, Vec2 v) { r.sizeDelta = v; });
}

}  // namespace engine::ui
