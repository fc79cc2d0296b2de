/*
 * Assembles objects and components and wires the pointers between them, leaving play itself to the
 * components. BuildLevelScreen makes the parts that outlast a board; BuildLiveLevel makes one
 * board under a parent, and LevelControl calls it again after destroying the previous one. A board
 * is built in stages that depend on each other: cells first, then neighbour links and states, then
 * the Board's own lists.
 */
#include "puzzle/levels/LevelBuilder.h"

#include "engine/core/World.h"
#include "engine/input/Collider.h"
#include "engine/present/Particles.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/render/TextMesh3D.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/board/TileGenerator.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/levels/LevelPost.h"
#include "puzzle/look/BoardLook.h"
#include "puzzle/look/CellLook.h"
#include "puzzle/look/ColourSymbols.h"
#include "puzzle/look/PuzzleTemplates.h"
#include "puzzle/obstacles/ObstacleTemplates.h"

using engine::Object;

LevelControl* BuildLevelScreen(engine::World& world) {
    engine::World::BuildScope scope(world);
    Object* area = world.Create("WaitingArea");
    area->SetLocalScale(BoardLook::kBoardScale);
    // -8 is also the highest z LevelControl::WaitingAreaZ returns, so the area starts where a
    // board of depth four or less leaves it.
    area->SetLocalPosition({0, 0, -8});
    auto* container = area->Add<TileContainer>();
    // i - 1 gives -1, 0 and 1, which centres slots 1 to 3 on the area.
    for (int i = 0; i < 3; ++i) MakeSlot(area, i + 1, {(i - 1) * BoardLook::kSlotSpacing, 0, 0});

    Object* root = world.Create("LevelControl");
    root->SetLocalScale(BoardLook::kBoardScale);
    auto* level = root->Add<LevelControl>();
    // LevelControl looks this component up with Get<LevelPost>() when it picks a post-game level,
    // so it belongs on the same object.
    root->Add<LevelPost>();
    auto* generator = root->Add<TileGenerator>();
    generator->piecePos = area;
    level->tileContainer = container;
    level->tileGenerator = generator;
    level->rotateSpeed = LevelScreenTuning::kRotateSpeed;
    level->multiplyPiecePos = LevelScreenTuning::kMultiplyPiecePos;
    return level;
}

namespace {

engine::TextMesh3D* Label(Object* parent, const char* name, engine::Vec3 offset, int size,
                          engine::Color color) {
    Object* o = parent->world().Create(name, parent);
    auto* t = o->Add<engine::TextMesh3D>();
    t->offset = offset;
    t->pixelSize = size;
    t->color = color;
    t->outlineColor = engine::Color(0, 0, 0, 0.8f);
    t->visible = false;
    t->depthBias = 0.5f;
    t->onTop = true;  // a lock's number stays readable behind a tall stack
    return t;
}

// The holder carries the cell's position; the cell object and its stack are siblings beneath it,
// so the stack does not hang from the cell's own transform. `cell->tile` joins the two, and the
// camera fitting follows that pointer to find where the stack stands.
PlatformPiece* MakeCell(Object* levelRoot, const LevelCell& design) {
    engine::World& w = levelRoot->world();
    Object* holder = w.Create(std::to_string(design.id), levelRoot);
    holder->SetLocalPosition(design.position);

    Object* o = w.Create(std::to_string(design.id), holder);
    auto* collider = o->Add<engine::HexPrismCollider>();
    collider->radius = BoardLook::kCellRadius;
    // The centre lies half of this height below the cell's origin.
    collider->height = 0.1f;
    collider->center = {0, -0.05f, 0};
    collider->flatTop = false;
    auto* look = o->Add<engine::MeshRenderer3D>();
    look->mesh = BoardLook::CellMesh();
    auto* cell = o->Add<PlatformPiece>();
    cell->meshRenderer = look;
    for (int m = 0; m < 4; ++m) cell->stateMaterial[static_cast<std::size_t>(m)] = BoardLook::CellColor(m);
    cell->textMesh.push_back(Label(o, "LockLabel", {0, 0.25f, 0}, 34, BoardLook::LockLabel()));
    o->Add<CellLook>()->cell = cell;
    MakePlatformState(o, cell, design.type, design.lockNumber);
    Object* burst = w.Create("Break", o);
    burst->SetLocalPosition({0, 0.3f, 0});
    cell->breakPieceParticle = burst->Add<engine::ParticleBurst>();
    // A clear of ten throws a short shower of chips (coloured when it plays); sized to stay well
    // inside a full board's frame budget on the software renderer.
    cell->breakPieceParticle->settings.count = 28;
    cell->breakPieceParticle->settings.sizeStart = 0.45f;
    cell->breakPieceParticle->settings.sizeEnd = 0.1f;
    cell->breakPieceParticle->settings.speedMin = 3;
    cell->breakPieceParticle->settings.speedMax = 6;

    Object* stack = w.Create("Stack", holder);
    auto* tile = stack->Add<Tile>();
    tile->countText = MakeCountLabel(stack);
    auto* symbol = stack->Add<StackSymbol>();
    symbol->tile = tile;
    symbol->lift = 0.27f;  // the count floats one piece (and a little) above the top
    cell->tile = tile;
    cell->slots = design.Slots();
    return cell;
}

}  // namespace

Board* BuildLiveLevel(Object* parent, const LevelResource& resource) {
    engine::World& w = parent->world();
    engine::World::BuildScope scope(w);
    Object* root = w.Create("Level", parent);
    auto* board = root->Add<Board>();
    std::vector<PlatformPiece*> cells;
    for (const LevelCell& design : resource.board.cells) cells.push_back(MakeCell(root, design));
    // Linking needs a second pass because a cell may name a neighbour that comes later in the
    // list, whose PlatformPiece would not exist yet in the first. `cells` and the resource's cells
    // share the same indices.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const LevelCell& design = resource.board.cells[i];
        // Neighbours are positions in the cell list, not design ids. Negative, out-of-range and
        // self references are dropped: with three cells, cell 1 listing -1, 0, 1, 2, 3 is linked
        // to 0 and 2. A link goes one way, so the other cell must list this one too.
        for (int n : design.neighbors)
            if (n >= 0 && static_cast<std::size_t>(n) < cells.size() && n != static_cast<int>(i))
                cells[i]->neighbor.push_back(cells[static_cast<std::size_t>(n)]);
        cells[i]->SetState(design.type, design.lockNumber, design.requiredColor);
    }
    // The Board gets its cells before its preparation calls, and those run after the loop so that
    // each cell already has its state and links.
    board->platformPieces = cells;
    board->SetID();
    board->GetLockPieces();
    board->GetColorLockPieces();
    return board;
}
