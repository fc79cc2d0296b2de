// `hexstack levels --check`: validates every packaged level and the configuration the levels rely
// on, so a broken level is caught before a player meets it. Each fault names the level (or the
// resource) and says what is wrong in one line.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "puzzle/levels/LevelResource.h"

struct LevelFault {
    std::string level;  // "Level 7", or the resource the fault is in ("Json/GameConfig")
    std::string message;

    std::string ToString() const { return level + ": " + message; }
    bool operator==(const LevelFault&) const = default;
};

// The rules of one level resource. `colorCount` is the length of the colour list; nullopt skips the
// colour-range rules (when the colour list itself could not be read).
std::vector<std::string> CheckLevelResource(const LevelResource& level, std::optional<int> colorCount);

// Every level "Level/Level 1" .. "Level/Level N" found in the content folder (numbers must run from
// 1 without gaps), the difficulty texts of their descriptions, the colour list and the generator's
// configuration, all read through engine::Resources.
std::vector<LevelFault> CheckLevels();

// The `levels` command; `args` are the words after it. Prints one line per fault on `out`.
// Returns 0 when clean, 1 when something is faulty, 2 on bad usage (message on `err`).
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
