// Colour symbols: the player's setting ("Colour symbols", off by default, kept in the preferences)
// that draws each colour's own shape (the colour table's `iconColorLock`) on the top of every
// stack, on the waiting stacks and on the colour targets, so colours can be told apart without
// telling the colours apart. Colour locks show their shape whatever the setting.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderable3D.h"

class Tile;

class ColourSymbols {
  public:
    static constexpr const char* kPref = "ColourSymbols";

    static bool Enabled();
    static void SetEnabled(bool on);

    // The shape of a colour id ("" for an unknown colour).
    static std::string ShapeOf(int colorId);
    // A colour's symbol centred on `at`, `size` pixels across: a dark shape in a white rim, which
    // reads on every piece colour.
    static void Draw(engine::DrawList& list, int colorId, engine::Vec2 at, float size);
    // The icon a colour target shows: the icon `base` (the collect icon, tinted with the colour), with
    // the colour's symbol over it while the setting is on. Registers the icon it names.
    static std::string TargetIconFor(const std::string& base, int colorId);
    // The settings row's icon ("colour_symbols").
    static void RegisterIcons();
};

// Draws the symbol of a stack's top colour beside its count, while the setting is on. On every
// stack holder (board cells and waiting slots); it only reads the stack.
class StackSymbol : public engine::Renderable3D {
  public:
    Tile* tile = nullptr;
    // Height of the count label above the top piece (board stacks show it one piece higher).
    float lift = 0;

    StackSymbol() { depthBias = 1; }
    void Draw3D(engine::RenderContext3D& ctx) override;
    // The colour whose symbol is drawn now; -1 when none (setting off, empty stack).
    int ShownColor() const;
    // Which side of the count the symbol goes: right (+1), or left (-1) when a lock's number, which
    // is drawn over everything, would cover it on the right and not on the left.
    float SideFor(const engine::RenderContext3D& ctx) const;
    // Whether a lock's number covers a symbol centred on the screen point `at`.
    static bool UnderALockNumber(const engine::RenderContext3D& ctx, engine::Vec2 at);
    // The world point of the stack's count label (the symbol sits beside it).
    engine::Vec3 CountAnchor() const;
    // From the centre of the count to the centre of the symbol, in screen pixels, on either side.
    static constexpr float kSymbolOffset = 34;
};
