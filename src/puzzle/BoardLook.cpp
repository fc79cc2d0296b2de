#include "puzzle/BoardLook.h"

using engine::Color;

Color BoardLook::CellColor(int materialIndex) {
    switch (materialIndex) {
        case 1: return Color::FromRGBA8(0x4A4E69FF);  // closed: slate
        case 2: return Color::FromRGBA8(0xF2E8CFFF);  // hovered: light
        case 3: return Color::FromRGBA8(0xFFD166FF);  // tutorial: warm highlight
        default: return Color::FromRGBA8(0x9AA5B1FF);  // open
    }
}

Color BoardLook::BreakFlash() { return Color::White(); }
Color BoardLook::CountLabel() { return Color::White(); }
Color BoardLook::LockLabel() { return Color::FromRGBA8(0xFFD166FF); }

std::shared_ptr<const engine::Mesh> BoardLook::PieceMesh() {
    // White, so the renderer's colour gives each piece its colour; sides and bottom a shade darker.
    static const auto mesh = std::make_shared<const engine::Mesh>(
        engine::MakeHexPrismMesh(kPieceRadius, 0.18f, false, Color::White(), Color(0.82f, 0.82f, 0.82f, 1),
                                 Color(0.6f, 0.6f, 0.6f, 1)));
    return mesh;
}

std::shared_ptr<const engine::Mesh> BoardLook::CellMesh() {
    static const auto mesh = std::make_shared<const engine::Mesh>(engine::MakeHexTileMesh(kTileRadius, false));
    return mesh;
}
