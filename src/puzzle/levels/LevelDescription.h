// The level description "Data/AllData/Level n": the designer's source of a level. tools/levelbake
// turns it into the level resource (LevelBaker.h); at run time only its difficulty text is read,
// for the post-game order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "puzzle/levels/LevelInformation.h"
#include "puzzle/levels/LevelResource.h"

struct GridSize {
    int x = 0;  // columns
    int y = 0;  // rows

    bool operator==(const GridSize&) const = default;
};

// One cell that is not a plain empty open cell.
struct TileInfo {
    GridPosition position;
    std::string type = "Open";  // a PlatType name, exactly
    int scoreOpen = 0;          // becomes the cell's lockNumber
    int requireColor = -1;      // colour id for ColorLock; -1 (also when absent) otherwise
    std::string preList;        // pre-placed pieces, colour ids bottom to top ("1 1 3")

    bool operator==(const TileInfo&) const = default;
};

struct LevelDescription {
    GridSize size;
    std::vector<std::string> controlledGenPieces;
    std::vector<WinCondition> winConditions;
    std::vector<UnlockColorCondition> unlockColorConditions;
    std::vector<ColumnRatio> columnRatios;
    std::vector<int> colorAppearances;
    std::vector<MatchingRatio> matchRatios;
    std::vector<TileInfo> specialTile;
    std::vector<GridPosition> excludeTile;
    std::string levelDifficulty = "Easy";

    bool operator==(const LevelDescription&) const = default;
};

// "Data/AllData/Level 7" for 7.
std::string LevelDescriptionPath(int levelNumber);

// Strict, because a description is hand-written: unknown keys (a misspelt table would silently bake
// as an empty one) and wrong types are errors, named in `error`. Absent keys keep the defaults.
std::optional<LevelDescription> ParseLevelDescription(const std::string& text, std::string* error = nullptr);
// The description in the content layout, keys in the order above.
std::string LevelDescriptionToText(const LevelDescription& description);

// The raw `levelDifficulty` text of "Data/AllData/Level n"; nullopt when the file is missing, is not
// JSON or has no such text.
std::optional<std::string> LoadLevelDifficultyText(int levelNumber);

// One entry of the post-game ring.
struct LevelPostEntry {
    int index = 0;  // level number
    LevelDifficulty difficulty = LevelDifficulty::Easy;

    bool operator==(const LevelPostEntry&) const = default;
};

// Levels first..last ordered by difficulty (Easy first), level number order among equals. A level
// whose description cannot be read keeps its place as Easy (logged), so the ring keeps its length.
std::vector<LevelPostEntry> LoadPostGameOrder(int first = 40, int last = 49);
