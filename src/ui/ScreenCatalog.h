// Every screen the scene's UI controller can put on top of the home screen or the HUD, by the name
// its root carries, each with a harmless way to open it (no payment, no scene change). The headless
// `screen open NAME` command opens one, the `ui` dump lists those the scene can open now
// (`ui.catalog`), and the no-trap test walks them all, so a screen added here is walked with the
// rest. The HUD, the home screen and the end screen are not here: they are what the others close
// back to, and the end screen's buttons lead on from the level.
#pragma once

#include <functional>
#include <string>
#include <vector>

class UIController;

namespace screen_catalog {

struct Entry {
    std::string name;
    // Whether the controller can make it here (its template is installed).
    std::function<bool(const UIController&)> available;
    std::function<void(UIController&)> open;
};

const std::vector<Entry>& Entries();
// The names that can be opened now (none without a UI controller).
std::vector<std::string> Available();
// Opens one by name; false with `error` set when it is unknown or cannot be made here.
bool Open(const std::string& name, std::string* error);

// The `screen` script command and the `close:NAME` target (the centre of that screen's close
// control; `close:top` for the front screen).
void RegisterScriptCommands();

}  // namespace screen_catalog
