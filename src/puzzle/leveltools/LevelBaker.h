// Turns level descriptions into level resources. Deterministic: the same description always bakes
// to the same bytes, so the baked files are committed and a test re-bakes them to catch drift.
//
// The grid rules (docs/content.md, "Levels"): every grid position (x, y) inside `size` that is not
// in `excludeTile` is a cell; rows are horizontal, row 0 is the far row (north, away from the
// player); odd rows sit half a cell east of even rows; the board order is row by row from row 0,
// west to east within a row. Axial coordinates are r = y, q = x - (y - (y & 1)) / 2, and the board
// is centred on the bounding box of its cell centres.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "puzzle/levels/LevelDescription.h"
#include "puzzle/levels/LevelResource.h"

// Bigger grids are certainly a typo; the largest designed board is 7 x 7.
constexpr int kMaxGridSide = 32;

// nullopt with the reason in `error` when the description cannot be baked (grid positions outside
// the grid or on excluded cells, a duplicate, an unknown cell type, a difficulty that does not
// parse, an empty board). Content faults that still bake (colours, tables) are LevelCheck's.
std::optional<LevelResource> BakeLevel(const LevelDescription& description, std::string* error = nullptr);
// Reads, parses and bakes one description text.
std::optional<LevelResource> BakeLevelText(const std::string& descriptionText, std::string* error = nullptr);

// The extent of the board for the camera at rest angles 0, 60 and 120 degrees: the cell centres
// (from their axial coordinates) turned about +y as the engine turns the board, plus one cell's
// footprint, in world units.
std::vector<engine::Vec2> ComputeSizeOfMap(const std::vector<LevelCell>& cells);

// Level numbers of the "Level <n>.json" files in a folder, ascending.
std::vector<int> ListLevelNumbers(const std::string& folder);

struct BakeAllResult {
    int baked = 0;
    int unchanged = 0;                // among baked: the resource already had these bytes
    std::vector<std::string> errors;  // "Level 7: ..." one per failure
};
// Re-bakes every content/Data/AllData/Level n.json into content/Level/Level n.json. A resource
// without a description is reported, as nothing could rebuild it.
BakeAllResult BakeAllLevels(const std::string& contentDir);
