// The back key (Escape on the desktop) acts on the front screen: it presses that screen's close
// control (as a finger would, so closing this way is closing), or hides a popup that has none. Only
// when the front screen is one of those underneath everything (home, HUD) does it open the settings
// (during a level only while play runs, as a tap on the play area would). The end screen's own
// buttons are its ways on; the back key leaves it alone.
#pragma once

#include "engine/core/Component.h"

class Popup;
class UICanvas;
namespace engine {
class World;
}

class BackKeyHandler : public engine::Component {
  public:
    void OnFrame() override;

    // The frontmost screen that shows (active, not faded out, not closing), or null.
    static UICanvas* TopScreen(engine::World& world);
    // The frontmost popup that is open and not already closing, or null.
    static Popup* TopPopup(engine::World& world);
    // What the back key does to `screen`; false when it is a screen underneath everything.
    static bool Back(UICanvas& screen);
};
