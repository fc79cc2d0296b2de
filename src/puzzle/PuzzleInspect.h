// The puzzle as JSON (for the headless dump and the simulator's output) and the script targets
// "cell:N" and "slot:K".
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "puzzle/LevelData.h"

class Board;
class GameController;
class LevelControl;
class PlatformPiece;

const char* LevelTargetName(LevelTarget target);
std::optional<LevelTarget> ParseLevelTarget(const std::string& name);

// {"id", "type", "lockNumber", "requiredColor", "pieces" (bottom to top), "head", "headCount"}
nlohmann::ordered_json CellJson(const PlatformPiece& cell);
nlohmann::ordered_json CellsJson(const Board& board);
// Per target in order: target, goalScore, additionalRequirement, progress, remaining, met.
nlohmann::ordered_json TargetsJson(const GameController& game);
// Per slot: slot, offered (still in the waiting list), pieces, label.
nlohmann::ordered_json WaitingJson(const LevelControl& level);

// Registers the dump sections ("level", "board", "waiting", "targets") and the script targets.
void RegisterPuzzleInspection();
