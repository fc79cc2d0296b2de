// The game's procedural icons, registered with engine::ui::Icons: one per resource key ("c_1"
// coins, "c_2" unlimited lives, "c_3" a life, "c_4" no ads, "c_5" hammers (a heap of golden
// hammers), "b_1" the Hammer booster (a round, ringed power-up badge), "b_2" swap, "b_3" reroll),
// one per level target kind under the name SpriteManager::GetIcon gives it
// ("Sprite/target_score", ...), and a few for the screens ("gear", "play", "close", "star", "home",
// "lock") and the weekly tasks' "Sprite/target_score_small" and "Sprite/icon-daily". Icons take the
// image's colour as a tint; the target icon for collected colours takes the piece colour itself.
#pragma once

#include <string>
#include <vector>

#include "puzzle/levels/LevelData.h"

namespace game_icons {

void Register();
// The icon of a target kind: SpriteManager::GetIcon's name, "" for a kind without one.
std::string TargetIcon(LevelTarget target);
// Every name Register() adds.
const std::vector<std::string>& Names();

}  // namespace game_icons
