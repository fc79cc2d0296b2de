#include "puzzle/look/BoardLook.h"

#include <algorithm>

using engine::Color;

Color BoardLook::CellColor(int materialIndex) {
    switch (materialIndex) {
        case 1:
            return Color::FromRGBA8(0x454B70FF);  // closed: deep slate, reads as "not yours yet"
        case 2:
            return Color::FromRGBA8(0xFFF1C7FF);  // hovered: warm light under the dragged stack
        case 3:
            return Color::FromRGBA8(0xFFC94DFF);  // tutorial: warm highlight
        default:
            return Color::FromRGBA8(0xC7D3EAFF);  // open: pale blue porcelain
    }
}

std::vector<Color> BoardLook::ClearBurst(Color main) {
    Color light{std::min(1.0f, main.r * 0.6f + 0.4f), std::min(1.0f, main.g * 0.6f + 0.4f),
                std::min(1.0f, main.b * 0.6f + 0.4f), 1};
    return {main, main, light, Color::White()};
}

Color BoardLook::BreakFlash() {
    return Color::White();
}
Color BoardLook::CountLabel() {
    return Color::White();
}
Color BoardLook::LockLabel() {
    return Color::FromRGBA8(0xFFD166FF);
}

std::shared_ptr<const engine::Mesh> BoardLook::PieceMesh() {
    // White, so the renderer's colour gives each piece its colour; sides and bottom a shade darker.
    // A little thinner than the stacking step: the lit rim of the piece below shows between two
    // pieces, so a stack reads as its layers.
    static const auto mesh = std::make_shared<const engine::Mesh>(
        engine::MakeHexPrismMesh(kPieceRadius, 0.155f, false, Color::White(), Color(0.82f, 0.82f, 0.82f, 1),
                                 Color(0.6f, 0.6f, 0.6f, 1)));
    return mesh;
}

std::shared_ptr<const engine::Mesh> BoardLook::CellMesh() {
    // A thin slab rather than a flat tile, so the board has an edge that catches the light; its top
    // stays at y = 0 where the pieces stand.
    static const auto mesh = [] {
        constexpr float kThickness = 0.16f;
        engine::Mesh m = engine::MakeHexPrismMesh(kTileRadius, kThickness, false, Color::White(),
                                                  Color(0.72f, 0.74f, 0.82f, 1), Color(0.5f, 0.5f, 0.6f, 1));
        for (engine::Vec3& p : m.positions) p.y -= kThickness * 0.5f;
        return std::make_shared<const engine::Mesh>(std::move(m));
    }();
    return mesh;
}
