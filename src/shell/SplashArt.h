// The look shared by the start-up screens (bootstrap logo, splash, loading overlay): a deep
// gradient with a faint honeycomb, the game's mark (a little stack of hex pieces) and its title.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {
class Object;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace splash_art {

// Colours of the four loading dots, in order (the pieces' own colours).
engine::Color DotColor(int index);

// A full-screen "Background" under `canvas`: gradient plus honeycomb ("Background/Pattern").
engine::ui::Image* Background(engine::Object* canvas);
// The mark ("LogoMark") centred above `anchorY` (a fraction of the screen height).
void Mark(engine::Object* canvas, float anchorY, float size);
// Styles a title label: bold cream with a soft drop shadow.
void StyleTitle(engine::ui::Text* title);

}  // namespace splash_art
