// Templates of the puzzle's small objects: a piece, a waiting stack's holder, a waiting slot.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/TextMesh3D.h"

class PiecePro;
class Tile;

// A piece: the piece object (PiecePro, its hit area) and its "Holder" child with the look.
engine::Object* MakePieceObject(engine::Object* parent);
// A piece on a board stack: coloured, out of pointer hits, hit area off.
PiecePro* MakeBoardPiece(engine::Object* parent, int colorId, engine::Vec3 localPosition);
// The holder a new waiting stack is built in.
engine::Object* MakeHolderObject(engine::Object* parent);
// A waiting slot: its Tile (slot number `id`) and, as its first child, the count label.
Tile* MakeSlot(engine::Object* parent, int id, engine::Vec3 localPosition);
// A count label under `parent`.
engine::TextMesh3D* MakeCountLabel(engine::Object* parent);
