/*
 * Keeps one stack of pieces and carries a waiting stack through a drag onto the board. The piece
 * list and the colour counts record the same stack: AddPiece and RemoveLastPiece change both,
 * other calls just one, so callers must pair them. A press registers the stack with
 * GameController, drag and release act only on the picked stack, and a release either returns it
 * to its slot or goes on to Place. Place empties the stack but keeps the Tile, ready for the next
 * pieces.
 */
#include "puzzle/board/Tile.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/levels/LevelControl.h"
#include "shell/Constants.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"
#include "tutorial/TutorialController.h"

// --- the stack ---------------------------------------------------------------------------------

int Tile::GetLastID() const {
    return piecePros.empty() ? -1 : piecePros.back()->id;
}

PiecePro* Tile::GetLastPiece() const {
    return piecePros.empty() ? nullptr : piecePros.back();
}

void Tile::AddPiece(PiecePro* piece) {
    if (!piece) return;
    piecePros.push_back(piece);
    AddColor(piece->id);
}

void Tile::AddPieces(const std::vector<PiecePro*>& pieces) {
    for (PiecePro* p : pieces) AddPiece(p);
}

void Tile::RemoveLastPiece() {
    if (piecePros.empty()) return;
    RemoveColor(piecePros.back()->id);
    piecePros.pop_back();
}

void Tile::DestroyAllPieces() {
    for (PiecePro* p : piecePros)
        if (p) world().DestroyImmediate(&p->object());
    piecePros.clear();
}

void Tile::AddColor(int colorId) {
    ++ColorIDs[colorId];
}

// Entries are erased at zero because GetNumberOfColors is the map's size; a leftover zero would
// count as a colour.
void Tile::RemoveColor(int colorId) {
    auto it = ColorIDs.find(colorId);
    if (it == ColorIDs.end()) return;
    if (--it->second <= 0) ColorIDs.erase(it);
}

int Tile::GetValueColorByID(int colorId) const {
    auto it = ColorIDs.find(colorId);
    return it == ColorIDs.end() ? 0 : it->second;
}

// Call ClearColorIDs first for a fresh count: with 2 2 5 already counted, another run gives four
// 2s and two 5s.
void Tile::UpdateColorIDs() {
    for (PiecePro* p : piecePros) AddColor(p->id);
}

std::string Tile::GetIDsOfPieces() const {
    std::string out;
    for (PiecePro* p : piecePros) out += std::to_string(p->id) + " ";
    return out;
}

// The slot number comes first, the order TileGenerator::LoadPiece expects in its lists: 1 2 2 5
// means slot 1 holding 2 2 5.
std::string Tile::GetPiecesDataOnJson() const {
    std::string out = std::to_string(id);
    for (PiecePro* p : piecePros) out += " " + std::to_string(p->id);
    return out;
}

void Tile::SetCanBeInteracted(bool enabled) {
    for (PiecePro* p : piecePros) p->SetCollider(enabled);
}

// --- labels ------------------------------------------------------------------------------------

void Tile::FadeCountText(float to, bool hideWhenDone) {
    if (!countText) return;
    // One fade at a time: without the kill, an earlier fade-out could finish later and blank a
    // label that is being shown again.
    engine::tween::Kill(tween);
    // A Ref, not the raw pointer, since the label may be destroyed before the callbacks run.
    engine::Ref<engine::TextMesh3D> label(countText);
    float from = countText->color.a;
    tween = engine::tween::Value(
                from, to, 0.1f,
                [label](float a) {
                    if (auto* t = label.get()) t->color.a = a;
                },
                &countText->object())
                .OnComplete([label, hideWhenDone] {
                    if (auto* t = label.get(); t && hideWhenDone) {
                        t->visible = false;
                        t->text.clear();
                    }
                })
                .id();
}

void Tile::UpdateCountText() {
    if (!countText) return;
    if (piecePros.empty()) {
        engine::tween::Kill(tween);
        countText->text.clear();
        countText->visible = false;
        return;
    }
    int count = GetPieceCount();
    countText->object().SetLocalPosition({0, (count + 1) * Constants::PIECE_SIZE + 0.09f, 0.1f});
    countText->text = std::to_string(GetValueColorByID(GetLastID()));
    countText->visible = true;
    FadeCountText(1, false);
}

void Tile::UpdateCountText(const std::string& text) {
    if (!countText) return;
    countText->object().SetLocalPosition({0, GetPieceCount() * Constants::PIECE_SIZE, 0});
    countText->text = text;
    countText->color.a = 1;
    countText->visible = !text.empty();
}

// An empty stack keeps its present label; clearing it takes UpdateCountText("").
void Tile::UpdateCounterTextInside() {
    if (piecePros.empty()) return;
    UpdateCountText(std::to_string(GetValueColorByID(GetLastID())));
}

void Tile::OffCountText() {
    FadeCountText(0, true);
}

// --- picking and dragging ----------------------------------------------------------------------

void Tile::OnStart() {
    // Recorded once, so a repeated start while the stack is away from its slot cannot shift the
    // place it returns to.
    if (!startPosKnown_) startPos = object().localPosition();
    startPosKnown_ = true;
}

bool Tile::IsPicked() const {
    GameController* game = GameController::Instance();
    return game && game->isPick && game->currentTile == this;
}

void Tile::SetPiecesLayer(int layer) {
    for (PiecePro* p : piecePros) p->SetLayer(layer);
}

void Tile::OnPointerDown(const engine::PointerEvent&) {
    GameController* game = GameController::Instance();
    if (!game || game->isHand || game->isHammer || !game->isGamePlaying) return;
    if (TutorialController::IsTutorialActive() && !overrideInteractTutorial) return;
    if (piecePros.empty()) return;
    // On this layer the held pieces no longer block raycasts to what lies under them; ReturnToSlot
    // puts them back on layer 0.
    SetPiecesLayer(engine::Object::kIgnoreRaycastLayer);
    game->currentTile = this;
    game->isPick = true;
    object().SetLocalRotation(engine::Quat::Identity());
}

void Tile::OnPointerDrag(const engine::PointerEvent& e) {
    GameController* game = GameController::Instance();
    if (!game || game->isHand || game->isHammer || !game->isGamePlaying) return;
    if (TutorialController::IsTutorialActive() && !overrideInteractTutorial) return;
    // Only the stack that was picked follows the finger: a press that was ignored (before play
    // began, say) must not drag a stack that was never picked up.
    if (!IsPicked()) return;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    engine::Vec3 p = cam->ScreenToWorldPoint({e.position.x, e.position.y, 10.0f});
    object().SetPosition(p + engine::Vec3{0, 0.5f, 0});
}

void Tile::ReturnToSlot() {
    if (GameController* game = GameController::Instance(); game && game->currentTile == this)
        game->isPick = false;
    SetPiecesLayer(0);
    engine::tween::MoveLocal(&object(), startPos, 0.2f).SetTarget(&object());
}

void Tile::OnPointerUp(const engine::PointerEvent&) {
    GameController* game = GameController::Instance();
    if (!game || !IsPicked()) return;
    // A release while a booster is armed or play has stopped (the level ended under the finger)
    // is not a drop; the stack goes back to its slot instead of hanging where it was let go.
    if (game->isHand || game->isHammer || !game->isGamePlaying) {
        ReturnToSlot();
        return;
    }
    PlatformPiece* landing = game->currenPlat;
    bool refused = !landing || !landing->IsAllowToPlace();
    // In the level 1 tutorial only the stack LevelControl names may be placed; any other goes
    // back.
    if (!refused && Helper::GetCurrentLevel() == 1 && TutorialController::IsTutorialActive()) {
        LevelControl* level = LevelControl::Instance();
        refused = !level || level->GetPieceNotEmpty() != this;
    }
    if (refused) {
        ReturnToSlot();
        return;
    }
    Place();
}

// Sets the three GameController fields a finished drag relies on, since Place reads its cell from
// there. The tutorial, booster and play checks of the pointer methods are not made here.
void Tile::DropOn(PlatformPiece* cell) {
    GameController* game = GameController::Instance();
    if (!game || !cell || !cell->IsAllowToPlace() || piecePros.empty()) return;
    game->currentTile = this;
    game->isPick = true;
    game->currenPlat = cell;
    Place();
}

// Precondition: GameController exists and currenPlat is a cell that allows the placement; both
// callers check this, Place does not. Steps that need the pieces come first, then the stack is
// emptied.
void Tile::Place() {
    GameController* game = GameController::Instance();
    PlatformPiece* landing = game->currenPlat;
    // Emitted before the list is cleared, as the event is built from piecePros.
    if (game->board) game->board->Emit(BoardEvent::Placed(landing->id, id, piecePros));
    landing->SetPos();
    game->OnTileRelease();
    game->isPick = false;
    if (game->board) game->board->isMove = true;
    // Child 0 stays for the next set; child 1 is the holder FillSlot hung the pieces under.
    if (object().ChildCount() > 1) world().Destroy(object().Child(1));
    piecePros.clear();
    UpdateCountText("");
    object().SetLocalPosition(startPos);
    ClearColorIDs();
    // Published last, when the stack is already empty and back in its slot.
    Publish(GameEventType::OnPiecePlaced, {MessageValue(Helper::GetCurrentLevel())});
}
