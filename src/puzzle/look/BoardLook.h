// How the board looks, kept in one place so the art pass can change it without touching the rules:
// the cell colours per material index, the piece and cell shapes, the label styles and the scale at
// which the level and the waiting area are shown.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer3D.h"

struct BoardLook {
    // The level and the waiting area are shown larger than their own units so that a board of
    // seven columns fills the phone-shaped view of the level camera.
    static constexpr float kBoardScale = 2.0f;
    static constexpr float kCellRadius = 0.5774f;  // centre to corner; neighbours touch
    static constexpr float kTileRadius = 0.54f;    // the visible tile, a little inside
    static constexpr float kPieceRadius = 0.5f;
    static constexpr float kSlotSpacing = 1.7f;  // waiting slots side by side

    // Cell materials: 0 normal, 1 closed, 2 pressed or hovered, 3 tutorial highlight.
    static engine::Color CellColor(int materialIndex);
    // The brief flash of a cleared piece.
    static engine::Color BreakFlash();
    // The burst of a clear of ten: chips in the cleared colour, a lighter tint and a spark.
    static std::vector<engine::Color> ClearBurst(engine::Color main);
    static engine::Color CountLabel();
    static engine::Color LockLabel();

    static std::shared_ptr<const engine::Mesh> PieceMesh();
    static std::shared_ptr<const engine::Mesh> CellMesh();
};
