/*
 * Draws a colour's shape as a dark figure in a light rim, on stacks and over colour target icons.
 * ShapeOf finds the shape's name in the colour table by colour id, and CellLook turns that name
 * into pixels. For a stack, the top piece gives the colour, the projected count anchor gives a
 * screen point, and a test against the lock numbers picks the side. Draw itself does not look at
 * the setting; its callers here read it afresh for each drawing.
 */
#include "puzzle/look/ColourSymbols.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/io/Prefs.h"
#include "engine/render/TextMesh3D.h"
#include "engine/ui/Icons.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/levels/ColorData.h"
#include "puzzle/look/CellLook.h"
#include "shell/Constants.h"

namespace {

constexpr float kSymbolPixels = 26;

// The colour table, from the level's game controller or, outside a level, as packaged.
const std::vector<ColorData>& Colours() {
    if (GameController* game = GameController::Instance(); game && !game->colorDatas.empty())
        return game->colorDatas;
    // Loaded once, on the first call that finds no table in a controller, and kept for the rest of
    // the run; a failed load leaves an empty table, for which ShapeOf gives no shape.
    static const std::vector<ColorData> packaged = LoadColorDatas(nullptr).value_or(std::vector<ColorData>{});
    return packaged;
}

}  // namespace

bool ColourSymbols::Enabled() {
    return engine::Prefs::GetInt(kPref, 0) != 0;
}

void ColourSymbols::SetEnabled(bool on) {
    engine::Prefs::SetInt(kPref, on ? 1 : 0);
}

std::string ColourSymbols::ShapeOf(int colorId) {
    const std::vector<ColorData>& colours = Colours();
    if (colorId < 0 || static_cast<std::size_t>(colorId) >= colours.size()) return {};
    return colours[static_cast<std::size_t>(colorId)].iconColorLock;
}

void ColourSymbols::Draw(engine::DrawList& list, int colorId, engine::Vec2 at, float size) {
    const std::string shape = ShapeOf(colorId);
    if (shape.empty()) return;
    // Back to front: at size 26 this is a 33-pixel shadow moved by 1.5, then a 32-pixel white rim,
    // then the 26-pixel shape, which leaves 3 pixels of rim on each side.
    CellLook::DrawShape(list, shape, {at.x, at.y + 1.5f}, size + 7, engine::Color(0, 0, 0, 0.45f));
    CellLook::DrawShape(list, shape, at, size + 6, engine::Color::White());
    CellLook::DrawShape(list, shape, at, size, engine::Color(0.13f, 0.13f, 0.16f, 1));
}

std::string ColourSymbols::TargetIconFor(const std::string& base, int colorId) {
    // The symbol is drawn while the setting is on, so a switch made during the level shows at once.
    const std::string name = base + ":" + std::to_string(colorId);
    // Each pair of base and colour registers once, under a name such as base:3 for colour 3. The
    // lambda holds its own copies of both values because it outlives this call.
    if (!engine::ui::Icons::Has(name))
        engine::ui::Icons::Register(
            name, [base, colorId](engine::DrawList& list, const engine::Rect& r, engine::Color tint) {
                engine::ui::Icons::Draw(base, list, r, tint);
                if (!Enabled()) return;
                const float side = std::min(r.w, r.h);
                Draw(list, colorId, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, side * 0.4f);
            });
    return name;
}

void ColourSymbols::RegisterIcons() {
    engine::ui::Icons::Register(
        "colour_symbols", [](engine::DrawList& list, const engine::Rect& r, engine::Color tint) {
            const float s = std::min(r.w, r.h);
            const engine::Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
            CellLook::DrawShape(list, "circle", {c.x - s * 0.24f, c.y - s * 0.2f}, s * 0.42f, tint);
            CellLook::DrawShape(list, "triangle", {c.x + s * 0.24f, c.y - s * 0.18f}, s * 0.44f, tint);
            CellLook::DrawShape(list, "square", {c.x, c.y + s * 0.24f}, s * 0.42f, tint);
        });
}

int StackSymbol::ShownColor() const {
    if (!tile || !ColourSymbols::Enabled()) return -1;
    const PiecePro* top = tile->GetLastPiece();
    return top ? top->id : -1;
}

// The height is in the tile's own space, so the point follows a tile that is moved or turned. The
// tile must be set; SideFor and Draw3D test it before calling.
engine::Vec3 StackSymbol::CountAnchor() const {
    const float height = tile->GetPieceCount() * Constants::PIECE_SIZE + lift;
    return tile->object().LocalToWorld().TransformPoint({0, height, 0.1f});
}

bool StackSymbol::UnderALockNumber(const engine::RenderContext3D& ctx, engine::Vec2 at) {
    GameController* game = GameController::Instance();
    if (!game || !game->board) return false;
    constexpr float kHalf = (kSymbolPixels + 6) * 0.5f;  // the symbol with its rim
    for (const PlatformPiece* cell : game->board->platformPieces)
        for (const engine::TextMesh3D* label : cell->textMesh) {
            // Only numbers drawn over everything can cover a symbol; the others sort by depth.
            if (!label || !label->visible || label->text.empty() || !label->onTop) continue;
            const engine::Vec3 p = ctx.Project(label->Anchor());
            const float size = static_cast<float>(label->PixelSizeFor(ctx.ScreenHeight()));
            // Half the label's estimated width, 0.32 of its pixel size per character, widened by
            // half the symbol. Two characters at size 30 give 19.2 + 16 = 35.2 across and 15 + 16
            // = 31 in height; a centre nearer than both counts as covered.
            const float halfWidth = 0.32f * size * static_cast<float>(label->text.size()) + kHalf;
            const float halfHeight = 0.5f * size + kHalf;
            if (std::fabs(p.x - at.x) < halfWidth && std::fabs(p.y - at.y) < halfHeight) return true;
        }
    return false;
}

// Tests the same two points Draw3D can draw at, kSymbolOffset to either side and 2 less in y, so
// the two methods must change together. With both sides covered the symbol stays on the right.
float StackSymbol::SideFor(const engine::RenderContext3D& ctx) const {
    if (!tile) return 1;
    const engine::Vec3 s = ctx.Project(CountAnchor());
    // Right of the number, unless a lock's number (drawn over everything) sits there and the left
    // is clear.
    if (UnderALockNumber(ctx, {s.x + StackSymbol::kSymbolOffset, s.y - 2}) &&
        !UnderALockNumber(ctx, {s.x - StackSymbol::kSymbolOffset, s.y - 2}))
        return -1;
    return 1;
}

void StackSymbol::Draw3D(engine::RenderContext3D& ctx) {
    const int colour = ShownColor();
    if (colour < 0 || !tile) return;
    // Where the count label sits, and the symbol just beside its number.
    const float dx = SideFor(ctx) * StackSymbol::kSymbolOffset;
    ctx.ScreenItem(CountAnchor(), 0.05f, [colour, dx](engine::DrawList& list, engine::Vec3 at) {
        ColourSymbols::Draw(list, colour, {at.x + dx, at.y - 2}, kSymbolPixels);
    });
}
