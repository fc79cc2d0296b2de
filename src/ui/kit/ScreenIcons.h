// The screens' own small icons, registered with engine::ui::Icons next to the resource icons:
// "hexagon", "calendar", "quests", "music", "sound", "vibration", "mail", "video", "restart",
// "switch_on", "switch_off", "copy", "chest_1" (iron), "chest_2" (silver), "chest_3" (gold).
// Icons take the image's colour as a tint.
#pragma once

#include <string>
#include <vector>

namespace screen_icons {

// Safe to call again (a drawer replaces its namesake). The resource icons are the game's own
// (GameIcons), registered when the game is installed.
void Register();
const std::vector<std::string>& Names();

}  // namespace screen_icons
