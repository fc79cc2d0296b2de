// Builds the level screen's puzzle objects: the level controller with the waiting area and its three
// slots (once per screen), and the live copy of a level's board from its resource.
#pragma once

#include "puzzle/levels/LevelResource.h"

namespace engine {
class Object;
class World;
}  // namespace engine
class Board;
class LevelControl;

struct LevelScreenTuning {
    // Degrees per second while the finger swipes across the play band.
    static constexpr float kRotateSpeed = 240.0f;
    // How far a deep board pushes the waiting stacks towards the player, per unit of depth beyond
    // four. The HUD's booster bar sits just below the stacks of a shallow board; a full step per
    // unit would slide short stacks of the deepest boards behind its buttons, out of reach.
    static constexpr float kMultiplyPiecePos = 0.25f;
};

// The "LevelControl" object (LevelControl, LevelPost, TileGenerator) and the "WaitingArea" object
// (TileContainer and the slots) at the root of the scene being built.
LevelControl* BuildLevelScreen(engine::World& world);

// The live level under `parent`: a "Level" root with the Board, one positioned parent per cell
// holding the cell and its stack, neighbours linked in the resource's order, types and locks set,
// and the board's preparation steps done (ids, lock lists).
Board* BuildLiveLevel(engine::Object* parent, const LevelResource& resource);
