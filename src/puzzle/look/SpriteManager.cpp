/*
 * Maps a win condition's target kind to its icon's sprite name.
 */
#include "puzzle/look/SpriteManager.h"

std::optional<std::string> SpriteManager::GetIcon(const WinCondition& condition) {
    switch (condition.target) {
        case LevelTarget::Score:
            return "Sprite/target_score";
        case LevelTarget::CollectColor:
            return "Sprite/target_collect";
        case LevelTarget::OpenLocker:
            return "Sprite/target_lock";
        case LevelTarget::OpenAllLocker:
            return "Sprite/target_lock_all";
    }
    // Reached by a target with no case above, such as an out-of-range number.
    return std::nullopt;
}
