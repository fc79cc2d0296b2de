// The look of a closed cell, drawn over its tile while it stays closed: a gold rim for a score
// lock, a video badge for an ad cell, the asked-for colour's ring and shape for a colour lock,
// planks for wood and a sheet of ice. Rules stay in PlatformPiece; this only reads it.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderable3D.h"

class PlatformPiece;

class CellLook : public engine::Renderable3D {
  public:
    PlatformPiece* cell = nullptr;

    // The painter's sort compares mean depths, and the far edge of a decal lies well behind the
    // middle of the tile it covers; this bias keeps it over the tile and under the labels.
    CellLook() { depthBias = 0.4f; }

    void Draw3D(engine::RenderContext3D& ctx) override;

    // The colour-lock shape by its icon name ("circle", "diamond", "heart", "leaf", "moon",
    // "square", "star", "triangle"), centred on `at` (screen pixels), `size` pixels across.
    static void DrawShape(engine::DrawList& list, const std::string& name, engine::Vec2 at, float size,
                          engine::Color color);
};
