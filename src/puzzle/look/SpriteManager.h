// Target icons by kind, as sprite names ("Sprite/target_score", ...). The one table of them: the
// UI draws each target icon under this name (ui/kit/GameIcons.h) and shows it by asking here.
#pragma once

#include <optional>
#include <string>

#include "puzzle/levels/LevelData.h"

class SpriteManager {
  public:
    // "Sprite/" + target_score, target_collect, target_lock or target_lock_all by the target's
    // kind; none for any other value.
    static std::optional<std::string> GetIcon(const WinCondition& condition);
};
