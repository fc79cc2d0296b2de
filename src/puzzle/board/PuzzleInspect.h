// The puzzle as JSON (for the headless dump and the simulator's output) and the script targets
// "cell:N" and "slot:K".
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "puzzle/levels/LevelData.h"

class Board;
class GameController;
class LevelControl;
class PiecePro;
class PlatformPiece;
class Tile;
namespace engine {
class World;
}

const char* LevelTargetName(LevelTarget target);
std::optional<LevelTarget> ParseLevelTarget(const std::string& name);

// {"id", "type", "lockNumber", "requiredColor", "pieces" (bottom to top), "head", "headCount",
// "label" (the lock label as shown, "" when hidden), "obstacle" (null, or {"type", "shown",
// "pieces": planks or ice layers standing})}
nlohmann::ordered_json CellJson(const PlatformPiece& cell);
nlohmann::ordered_json CellsJson(const Board& board);
// Per target in order: target, goalScore, additionalRequirement, progress, remaining, met.
nlohmann::ordered_json TargetsJson(const GameController& game);
// Per slot: slot, offered (still in the waiting list), pieces, label.
nlohmann::ordered_json WaitingJson(const LevelControl& level);

// The piece of a waiting stack a finger would press: the highest one the pointer reaches at its
// centre (the HUD may cover the lower part of a stack on a tall board), else the middle one; null
// for an empty stack.
PiecePro* PressablePiece(engine::World& world, const Tile& tile);

// Registers the dump sections ("level", "board", "waiting", "targets") and the script targets.
void RegisterPuzzleInspection();
