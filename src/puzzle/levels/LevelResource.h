// The level resource "Level/Level n": the board's cells with their geometry, types, locks and
// pre-placed pieces, plus the level's LevelInformation. Written by tools/levelbake from the level
// description (LevelDescription.h) and read by the level screen. docs/content.md ("Levels") is the
// format's reference.
//
// Geometry: pointy-top hexagons on the board plane (x east, z north, y up), neighbours exactly
// kCellSpacing apart, axial coordinates (q, r) with r growing southwards (towards the player).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "puzzle/board/PlatType.h"
#include "puzzle/levels/LevelInformation.h"

struct HexGeometry {
    static constexpr double kCellSpacing = 1.0;             // centre to centre of neighbours
    static constexpr double kCellRadius = 0.5774;           // centre to corner: 1/sqrt(3), touching
    static constexpr double kRowStep = 0.8660254037844386;  // sqrt(3)/2 * spacing between rows
    static constexpr const char* kOrientation = "pointy-top";

    // The fixed neighbour order, counter-clockwise seen from above starting east. The merge rules
    // break ties by this order, so it never changes.
    enum Direction { East = 0, NorthEast = 1, NorthWest = 2, West = 3, SouthWest = 4, SouthEast = 5 };
    struct Step {
        int dq, dr;
    };
    static constexpr std::array<Step, 6> kSteps = {{{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}}};
    static const char* DirectionName(int direction);

    // World position of an axial coordinate before the board is centred.
    static engine::Vec3 AxialToWorld(int q, int r);
    // The direction of a neighbour step between two cell centres, -1 when `to` is not one step
    // (kCellSpacing within `tolerance`) from `from` in one of the six directions.
    static int DirectionBetween(engine::Vec3 from, engine::Vec3 to, double tolerance = 1e-3);
};

struct GridPosition {
    int x = 0;
    int y = 0;

    bool operator==(const GridPosition&) const = default;
    auto operator<=>(const GridPosition&) const = default;
};

struct LevelCell {
    int id = 0;         // index in the board order
    GridPosition grid;  // where the description put it
    int q = 0;          // axial coordinates
    int r = 0;
    engine::Vec3 position;  // centre on the board plane, board centred on the origin
    PlatType type = PlatType::Open;
    int lockNumber = 0;          // Lock: score to beat; ColorLock: pieces to clear; Wood/Ice: clears
    int requiredColor = -1;      // ColorLock's colour id; -1 none
    std::string pieces;          // pre-placed stack, colour ids bottom to top ("2 2 5"); "" none
    std::vector<int> neighbors;  // adjacent cell ids in HexGeometry direction order

    // The pre-placed colour ids; tokens that are not integers are skipped (the checker reports
    // them), as a restored stack is.
    std::vector<int> Slots() const;

    bool operator==(const LevelCell&) const = default;
};

struct LevelBoard {
    std::string orientation = HexGeometry::kOrientation;
    double cellSpacing = HexGeometry::kCellSpacing;
    double cellRadius = HexGeometry::kCellRadius;
    std::vector<LevelCell> cells;  // board order: cells[i].id == i

    bool operator==(const LevelBoard&) const = default;
};

struct LevelResource {
    static constexpr int kFormat = 1;
    int format = kFormat;
    LevelBoard board;
    LevelInformation levelInformation;

    bool operator==(const LevelResource&) const = default;
};

// "Level/Level 7" for 7.
std::string LevelResourcePath(int levelNumber);

// Parses a resource text; nullopt with a one-line reason in `error` when it is not JSON or a value
// has the wrong type. Content checks (neighbours, colours, tables) are LevelCheck's.
std::optional<LevelResource> ParseLevelResource(const std::string& text, std::string* error = nullptr);
// Loads "Level/Level n" through engine::Resources.
std::optional<LevelResource> LoadLevelResource(int levelNumber, std::string* error = nullptr);
// The resource text in the content layout (ContentJson.h).
std::string LevelResourceToText(const LevelResource& resource);

void to_json(nlohmann::ordered_json& j, const LevelResource& v);
void from_json(const nlohmann::ordered_json& j, LevelResource& v);
