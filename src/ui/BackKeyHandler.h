// The back key (Escape on the desktop): closes the frontmost popup, or with none open opens the
// settings (during a level only while play runs, as a tap on the play area would).
#pragma once

#include "engine/core/Component.h"

class Popup;
namespace engine {
class World;
}

class BackKeyHandler : public engine::Component {
  public:
    void OnFrame() override;

    // The frontmost popup that is open and not already closing, or null.
    static Popup* TopPopup(engine::World& world);
};
