// Shortcuts for building UI trees in templates, and the usual UI tweens.
//
//   Object* root = ui::MakeCanvas(world, "HUD", 10);
//   Image* bar = ui::MakePanel(root, "TopBar", {0, 1}, {1, 1}, Color::FromRGBA8(0x203040FF), {0, 160});
//   Button* play = ui::MakeButton(root, "Play", {360, 120}, {0, -300}, Color::FromRGBA8(0x3CB043FF), "Play");
//   ui::Fade(group, 0, 0.25f);
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/time/Tween.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace engine::ui {

class Button;
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;

// A canvas object (with a CanvasScaler matching by aspect) at the root of the active scene, or
// under `parent`.
Object* MakeCanvas(World& world, std::string name, int sortOrder, Vec2 referenceResolution = {1080, 1920},
                   Object* parent = nullptr);
// An empty rectangle. Pivot at its centre unless given.
RectTransform* MakeRect(Object* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta = {},
                        Vec2 anchoredPosition = {}, Vec2 pivot = {0.5f, 0.5f});
// A plain coloured rectangle spanning the anchors (plus sizeDelta).
Image* MakePanel(Object* parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Color color,
                 Vec2 sizeDelta = {}, Vec2 anchoredPosition = {});
// A fixed-size image anchored at the parent's centre.
Image* MakeImage(Object* parent, std::string name, Vec2 size, Vec2 anchoredPosition, Color color);
// A label filling its parent.
Text* MakeText(Object* parent, std::string name, std::string text, float fontSize, Color color);
// A rounded button anchored at the parent's centre, with an optional label child named "Label".
Button* MakeButton(Object* parent, std::string name, Vec2 size, Vec2 anchoredPosition, Color color,
                   std::string label = {}, float cornerRadius = 24);

// Tweens tied to the component's object; start values are read when the tween starts.
TweenBuilder Fade(CanvasGroup* group, float alpha, float seconds);
TweenBuilder TweenColor(Graphic* graphic, Color to, float seconds);
TweenBuilder TweenAlpha(Graphic* graphic, float alpha, float seconds);
TweenBuilder TweenAnchoredPosition(RectTransform* rect, Vec2 to, float seconds);
TweenBuilder TweenSizeDelta(RectTransform* rect, Vec2 to, float seconds);

}  // namespace engine::ui
