// The obstacle a closed cell shows: its state component on a child of the cell object, built with
// the pieces, animations and meshes the state works with. Level preparation shows it
// (PlatformPiece::SetState).
#pragma once

#include "puzzle/board/PlatType.h"

namespace engine {
class Object;
}
class PlatformPiece;
class PlatformState;

// Most planks or ice layers a cover shows; more would not read on a tile. Levels keep wood and ice
// counters within it (`hexstack levels --check`), so every clear beside a cover takes one away.
inline constexpr int kMaxCoverPieces = 6;

// Adds the state for `type` to the cell (and to its `states`) and returns it; none for types that
// have no state of their own (Open, None, and RainbowLock, whose counter works without a look).
// `lockNumber` is the designed counter: a wood lock gets one plank and an ice lock one layer per
// clear it needs.
PlatformState* MakePlatformState(engine::Object* cellObject, PlatformPiece* cell, PlatType type,
                                 int lockNumber);
