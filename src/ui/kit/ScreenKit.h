// Building blocks the screen templates share, so every screen reads the same: the palette, labels,
// labelled and icon buttons, and resource counters. Sizes are canvas units of the 1080x1920 layout.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class ResourceText;

namespace screen_kit {

namespace palette {
inline const engine::Color Night = engine::Color::FromRGBA8(0x2B3A67FF);  // scene backgrounds
inline const engine::Color NightDeep = engine::Color::FromRGBA8(0x1D2847FF);
inline const engine::Color Cream = engine::Color::FromRGBA8(0xFDF6E3FF);  // panels
inline const engine::Color Ink = engine::Color::FromRGBA8(0x3B2F2FFF);    // text on panels
inline const engine::Color Muted = engine::Color::FromRGBA8(0x8A7F72FF);
inline const engine::Color Green = engine::Color::FromRGBA8(0x3CB043FF);   // the way on
inline const engine::Color Orange = engine::Color::FromRGBA8(0xF5A623FF);  // coins, rewards
inline const engine::Color Red = engine::Color::FromRGBA8(0xE5484DFF);     // losing, closing
inline const engine::Color Blue = engine::Color::FromRGBA8(0x4A90E2FF);    // videos, info
inline const engine::Color Purple = engine::Color::FromRGBA8(0x8E6BD8FF);  // developer controls
inline const engine::Color Slate = engine::Color::FromRGBA8(0x56607AFF);   // neutral buttons
}  // namespace palette

// A bold label in a rectangle centred on its anchors.
engine::ui::Text* Label(engine::Object* parent, const std::string& name, const std::string& text, float size,
                        engine::Color color, engine::Vec2 sizeDelta, engine::Vec2 position = {},
                        engine::Vec2 anchorMin = {0.5f, 0.5f}, engine::Vec2 anchorMax = {0.5f, 0.5f});

// A rounded button with a cream label named "Label".
engine::ui::Button* TextButton(engine::Object* parent, const std::string& name, const std::string& label,
                               engine::Vec2 size, engine::Vec2 position, engine::Color color);

// A TextButton at the bottom centre of `parent`, its centre `y` above the bottom edge.
engine::ui::Button* BottomButton(engine::Object* parent, const std::string& name, const std::string& label,
                                 engine::Vec2 size, float y, engine::Color color);

// A procedural icon (by name in engine::ui::Icons) in a square.
engine::ui::Image* Icon(engine::Object* parent, const std::string& name, const std::string& icon, float size,
                        engine::Vec2 position, engine::Color tint = engine::Color::White());

// A round button showing an icon, with an optional caption below it.
engine::ui::Button* IconButton(engine::Object* parent, const std::string& name, const std::string& icon,
                               float size, engine::Vec2 position, engine::Color color,
                               const std::string& caption = {});

// The close control every popup shows: the red round button with the "close" cross, 110 units,
// in the content panel's top-right corner, named "CloseButton" (the back key presses it).
engine::ui::Button* CloseButton(engine::Object* content);

// The frame's title label (content/"Title"), kept within the frame's title ribbon however long the
// text; null when the frame has none.
engine::ui::Text* RibbonTitle(engine::Object* content);

// A pill with a resource icon and the live balance of `key`.
// `anchor` is the point of the parent the position is measured from.
ResourceText* Counter(engine::Object* parent, const std::string& name, const std::string& key,
                      engine::Vec2 position, float width = 260, engine::Vec2 anchor = {0.5f, 0.5f});

}  // namespace screen_kit

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace screen_kit {

// Binds a button to a member of a screen; the click does nothing once the screen is gone.
template <typename T>
void OnClick(engine::ui::Button* button, T* target, void (T::*fn)()) {
    if (!button || !target) return;
    engine::Ref<T> ref(target);
    button->onClick.Add([ref, fn] {
        if (T* t = ref.get()) (t->*fn)();
    });
}

}  // namespace screen_kit
