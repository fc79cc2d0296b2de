/*
 * Builds pieces, stack holders, count labels and waiting slots in code, as objects under a given
 * parent. A board piece comes from the controller's piecePre when that is set and otherwise from
 * MakePieceObject, then gets its colour and is taken out of pointer hits. MakeSlot joins a label,
 * a Tile and a StackSymbol so that they serve one stack.
 */
#include "puzzle/look/PuzzleTemplates.h"

#include "audio/AudioClipSetting.h"
#include "engine/core/World.h"
#include "engine/input/Collider.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/render/TextMesh3D.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/Tile.h"
#include "puzzle/look/BoardLook.h"
#include "puzzle/look/ColourSymbols.h"
#include "shell/Constants.h"

engine::Object* MakePieceObject(engine::Object* parent) {
    engine::World::BuildScope scope;
    // Without a parent the current world is used, so one must exist by then.
    engine::World& w = parent ? parent->world() : *engine::World::Current();
    engine::Object* o = w.Create("Piece", parent);
    auto* collider = o->Add<engine::HexPrismCollider>();
    collider->radius = BoardLook::kPieceRadius;
    collider->height = Constants::PIECE_SIZE;
    collider->flatTop = false;
    engine::Object* holder = w.Create("Holder", o);
    auto* look = holder->Add<engine::MeshRenderer3D>();
    look->mesh = BoardLook::PieceMesh();
    auto* piece = o->Add<PiecePro>();
    piece->meshRenderer = look;
    piece->holder = holder;
    piece->collider = collider;
    piece->breakAnimation = BoardLook::BreakFlash();
    piece->audioSource.clip = AudioClipSetting::PieceTransfer();
    return o;
}

PiecePro* MakeBoardPiece(engine::Object* parent, int colorId, engine::Vec3 localPosition) {
    GameController* game = GameController::Instance();
    engine::Object* o = game && game->piecePre ? game->piecePre(parent) : MakePieceObject(parent);
    PiecePro* piece = o ? o->Get<PiecePro>() : nullptr;
    // An object from piecePre that has no PiecePro gives null, so callers must check the result.
    if (!piece) return nullptr;
    o->SetLocalPosition(localPosition);
    // The id goes in before SetColor, which is given no colour of its own.
    piece->id = colorId;
    piece->SetColor();
    piece->SetLayer(engine::Object::kIgnoreRaycastLayer);
    piece->SetCollider(false);
    o->SetActive(true);
    return piece;
}

engine::Object* MakeHolderObject(engine::Object* parent) {
    engine::World& w = parent ? parent->world() : *engine::World::Current();
    return w.Create("Pieces", parent);
}

engine::TextMesh3D* MakeCountLabel(engine::Object* parent) {
    engine::World& w = parent->world();
    engine::Object* o = w.Create("Count", parent);
    auto* label = o->Add<engine::TextMesh3D>();
    label->pixelSize = 30;
    label->color = BoardLook::CountLabel();
    label->outlineColor = engine::Color(0, 0, 0, 0.8f);
    label->visible = false;
    label->depthBias = 1;
    label->onTop = true;  // a taller stack in front never hides the count
    return label;
}

Tile* MakeSlot(engine::Object* parent, int id, engine::Vec3 localPosition) {
    engine::World::BuildScope scope;
    engine::Object* o = parent->world().Create("Slot" + std::to_string(id), parent);
    o->SetLocalPosition(localPosition);
    // Made before anything else goes under the slot, which keeps the label its first child.
    engine::TextMesh3D* label = MakeCountLabel(o);
    auto* tile = o->Add<Tile>();
    tile->id = id;
    tile->countText = label;
    tile->startPos = localPosition;
    // The symbol's lift keeps its default of 0 here, so its anchor is level with the top of the
    // stack.
    o->Add<StackSymbol>()->tile = tile;
    return tile;
}
