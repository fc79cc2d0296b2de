/*
 * Bakes a level description into a level resource, and does so for a whole content folder. The
 * grid is walked row by row to make the cells, which are then centred and linked to their
 * neighbours; the special tiles and the level's tables are laid on top last. That order matters:
 * neighbours are looked up by axial coordinates and special tiles by grid position, so both need
 * the finished cell list. The folder run carries on past a level that fails, collects the reasons,
 * and writes a file only when its bytes differ.
 */
#include "puzzle/leveltools/LevelBaker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace {

std::string Where(GridPosition p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

bool Inside(GridPosition p, GridSize size) {
    return p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y;
}

// Odd rows are pushed half a cell east ("odd-r" offset).
std::pair<int, int> GridToAxial(GridPosition p) {
    // Taking the parity off first makes the division exact. Position (2, 3) gives q = 2 - (3 - 1)
    // / 2 = 1 and r = 3.
    return {p.x - (p.y - (p.y & 1)) / 2, p.y};
}

// "Level 12.json" gives 12. A leading zero is refused, so each number has one file name and
// BakeAllLevels can rebuild that name from the number alone.
std::optional<int> LevelNumberOf(const std::string& fileName) {
    const std::string prefix = "Level ";
    const std::string suffix = ".json";
    // The length test comes first because it keeps the subtraction in the suffix compare from
    // wrapping below zero, and it also turns away a name with no digits.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int n = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    return n;
}

}  // namespace

std::vector<engine::Vec2> ComputeSizeOfMap(const std::vector<LevelCell>& cells) {
    std::vector<engine::Vec2> sizes;
    // Two neighbouring cells in one row show the effect of the turn, before rounding: at 0 degrees
    // the centres span 1 by 0, giving 2 by 1.1548; at 60 degrees they span 0.5 by 0.866, giving
    // 1.5 by about 2.0208.
    for (int angle : {0, 60, 120}) {
        const double a = angle * 3.14159265358979323846 / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        bool first = true;
        for (const LevelCell& cell : cells) {
            // From the exact axial values (the extent does not depend on where the board is
            // centred), turned about +y as the engine turns: (x, z) -> (x cos + z sin, -x sin + z cos).
            double px = HexGeometry::kCellSpacing * (cell.q + cell.r / 2.0);
            double pz = -HexGeometry::kRowStep * HexGeometry::kCellSpacing * cell.r;
            double x = px * c + pz * s;
            double z = -px * s + pz * c;
            if (first) {
                minX = maxX = x;
                minZ = maxZ = z;
                first = false;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
        // A pointy-top hexagon turned by a multiple of 60 degrees is pointy-top again: one spacing
        // across, two corner radii deep.
        double width = cells.empty() ? 0 : maxX - minX + HexGeometry::kCellSpacing;
        double depth = cells.empty() ? 0 : maxZ - minZ + 2 * HexGeometry::kCellRadius;
        sizes.push_back(
            {static_cast<float>(RoundForContent(width)), static_cast<float>(RoundForContent(depth))});
    }
    return sizes;
}

std::optional<LevelResource> BakeLevel(const LevelDescription& d, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<LevelResource> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (d.size.x < 1 || d.size.y < 1 || d.size.x > kMaxGridSide || d.size.y > kMaxGridSide)
        return fail("size " + std::to_string(d.size.x) + " x " + std::to_string(d.size.y) +
                    " is not between 1 and " + std::to_string(kMaxGridSide) + " on each side");
    auto difficulty = TryParseLevelDifficulty(d.levelDifficulty);
    if (!difficulty) return fail("levelDifficulty \"" + d.levelDifficulty + "\" is not Easy, Normal or Hard");

    std::set<GridPosition> excluded;
    for (const GridPosition& p : d.excludeTile) {
        if (!Inside(p, d.size)) return fail("excludeTile " + Where(p) + " is outside the grid");
        if (!excluded.insert(p).second) return fail("excludeTile " + Where(p) + " is listed twice");
    }

    LevelResource resource;
    std::vector<LevelCell>& cells = resource.board.cells;
    // Two indexes over the same cells: by grid position for the special tiles, by axial
    // coordinates for the neighbours. They hold ids and not pointers, because cells still grows
    // while they are filled.
    std::map<GridPosition, int> idAt;
    std::map<std::pair<int, int>, int> idAtAxial;
    // Rows outside, columns inside: this gives ids in board order, with cells[i].id == i and no
    // gap where a position is excluded.
    for (int y = 0; y < d.size.y; ++y) {
        for (int x = 0; x < d.size.x; ++x) {
            GridPosition p{x, y};
            if (excluded.count(p)) continue;
            LevelCell cell;
            cell.id = static_cast<int>(cells.size());
            cell.grid = p;
            std::tie(cell.q, cell.r) = GridToAxial(p);
            cell.position = HexGeometry::AxialToWorld(cell.q, cell.r);
            idAt[p] = cell.id;
            idAtAxial[{cell.q, cell.r}] = cell.id;
            cells.push_back(std::move(cell));
        }
    }
    if (cells.empty()) return fail("every grid position is excluded: the board has no cell");

    // Centre on the bounding box of the centres, computed from the exact axial values so the
    // result does not depend on float rounding of the uncentred positions.
    double minX = 1e9, maxX = -1e9, minR = 1e9, maxR = -1e9;
    for (const LevelCell& c : cells) {
        double x = c.q + c.r / 2.0;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minR = std::min(minR, static_cast<double>(c.r));
        maxR = std::max(maxR, static_cast<double>(c.r));
    }
    // For a full 2 x 2 grid the centres run from 0 to 1.5 across and from row 0 to row 1, so the
    // centre is 0.75 and 0.5. Cell 0 then lands at x = -0.75, z = 0.433: north is +z, hence the
    // minus sign on r.
    const double centreX = (minX + maxX) / 2.0, centreR = (minR + maxR) / 2.0;
    for (LevelCell& c : cells) {
        double x = HexGeometry::kCellSpacing * (c.q + c.r / 2.0 - centreX);
        double z = -HexGeometry::kRowStep * HexGeometry::kCellSpacing * (c.r - centreR);
        c.position = {static_cast<float>(RoundForContent(x)), 0.0f, static_cast<float>(RoundForContent(z))};
        // Walking kSteps keeps the neighbour list in direction order. A step off the board or onto
        // an excluded position adds nothing, so edge cells have shorter lists and the index in the
        // list is not the direction.
        for (const HexGeometry::Step& step : HexGeometry::kSteps) {
            auto it = idAtAxial.find({c.q + step.dq, c.r + step.dr});
            if (it != idAtAxial.end()) c.neighbors.push_back(it->second);
        }
    }

    std::set<GridPosition> special;
    for (const TileInfo& t : d.specialTile) {
        if (!Inside(t.position, d.size))
            return fail("specialTile " + Where(t.position) + " is outside the grid");
        if (excluded.count(t.position))
            return fail("specialTile " + Where(t.position) + " is on an excluded position");
        if (!special.insert(t.position).second)
            return fail("specialTile " + Where(t.position) + " is listed twice");
        auto type = ParsePlatType(t.type);
        if (!type)
            return fail("specialTile " + Where(t.position) + " has the unknown type \"" + t.type + "\"");
        // The lookup cannot throw here: a position inside the grid and not excluded was given a
        // cell above.
        LevelCell& c = cells[static_cast<std::size_t>(idAt.at(t.position))];
        c.type = *type;
        c.lockNumber = t.scoreOpen;
        c.requiredColor = t.requireColor;
        c.pieces = t.preList;
    }

    LevelInformation& info = resource.levelInformation;
    info.size = {static_cast<float>(d.size.x), static_cast<float>(d.size.y)};
    info.condition = d.winConditions;
    info.unlockColorConditions = d.unlockColorConditions;
    info.columnRatios = d.columnRatios;
    info.colorAppearances = d.colorAppearances;
    info.matchRatios = d.matchRatios;
    info.controlledGenPieces = d.controlledGenPieces;
    info.sizeOfMap = ComputeSizeOfMap(cells);
    // The same for every baked level; the description has no part in it.
    info.maxcolorStart = 3;
    info.levelDifficulty = *difficulty;
    return resource;
}

std::optional<LevelResource> BakeLevelText(const std::string& text, std::string* error) {
    auto description = ParseLevelDescription(text, error);
    if (!description) return std::nullopt;
    return BakeLevel(*description, error);
}

std::vector<int> ListLevelNumbers(const std::string& folder) {
    std::vector<int> numbers;
    for (const std::string& name : engine::Files::ListDir(folder)) {
        auto n = LevelNumberOf(name);
        if (n && engine::Files::IsFile(engine::Paths::Combine(folder, name))) numbers.push_back(*n);
    }
    // BakeAllLevels uses binary_search on the result, which needs this ascending order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

BakeAllResult BakeAllLevels(const std::string& contentDir) {
    BakeAllResult result;
    const std::string descriptions = engine::Paths::Combine(contentDir, "Data/AllData");
    const std::string resources = engine::Paths::Combine(contentDir, "Level");
    std::vector<int> levels = ListLevelNumbers(descriptions);
    if (levels.empty()) result.errors.push_back("no \"Level <n>.json\" description in " + descriptions);
    for (int n : levels) {
        const std::string name = "Level " + std::to_string(n);
        std::string error;
        auto text = engine::Files::ReadAll(engine::Paths::Combine(descriptions, name + ".json"), &error);
        std::optional<LevelResource> baked = text ? BakeLevelText(*text, &error) : std::nullopt;
        if (!baked) {
            result.errors.push_back(name + ": " + error);
            continue;
        }
        const std::string out = engine::Paths::Combine(resources, name + ".json");
        const std::string bytes = LevelResourceToText(*baked);
        // An absent or unreadable resource gives an empty optional, which equals no string, so it
        // falls through to the write. Equal bytes leave the file untouched.
        if (engine::Files::ReadAll(out) == bytes) {
            ++result.unchanged;
        } else if (!engine::Files::CreateDirectories(resources, &error) ||
                   !engine::Files::WriteAtomic(out, bytes, false, &error)) {
            result.errors.push_back(name + ": cannot write " + out + ": " + error);
            continue;
        }
        // Reached both after a write and for an unchanged file, so unchanged is a part of baked
        // and not an addition to it.
        ++result.baked;
    }
    // A resource whose description failed to bake is not reported again here, since its number is
    // still in levels.
    for (int n : ListLevelNumbers(resources)) {
        if (!std::binary_search(levels.begin(), levels.end(), n))
            result.errors.push_back("Level " + std::to_string(n) +
                                    ": the resource has no description to bake it from");
    }
    return result;
}
