/*
 * Keeps a cell's type, lock count, label and colour in step with each other. OnStart builds or
 * empties the stack from the fields set beforehand, then fills in missing colour counts. Pointer
 * enter and exit maintain the shared GameController::currenPlat, which the swap release reads as
 * its landing cell. Clears reach locks through CheckColorUnlock or CheckNeighborForUnlock; both
 * paths lower lockNumber and end in UpdateLockState, which calls Unlock once nothing is left.
 */
#include "puzzle/board/PlatformPiece.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/Tile.h"
#include "puzzle/look/BoardLook.h"
#include "puzzle/look/PuzzleTemplates.h"
#include "puzzle/obstacles/PlatformState.h"
#include "shell/Constants.h"
#include "tutorial/TutorialController.h"

// --- queries -----------------------------------------------------------------------------------

bool PlatformPiece::IsHavePiece() const {
    return tile && !tile->IsEmpty();
}

int PlatformPiece::GetHeadID() const {
    return tile ? tile->GetLastID() : -1;
}

int PlatformPiece::GetHeadCount() const {
    return tile ? tile->GetValueColorByID(tile->GetLastID()) : 0;
}

bool PlatformPiece::IsAllowToPlace() const {
    // isBreaking is needed beside the empty test: BreakPiece removes the last piece well before it
    // finishes, and a stack dropped in that gap would land in the middle of the clear.
    return !IsHavePiece() && !isBreaking && platType == PlatType::Open;
}

bool PlatformPiece::CanBreak() const {
    return IsHavePiece() && GetHeadCount() > 9;
}

// --- look --------------------------------------------------------------------------------------

void PlatformPiece::ChangeMaterial(int index) {
    // An index outside the four colours changes nothing, so the cell keeps its present look.
    if (index < 0 || index >= static_cast<int>(stateMaterial.size())) return;
    if (!meshRenderer) meshRenderer = Get<engine::MeshRenderer3D>();
    // Recorded before the renderer is tested, so CurrentMaterial answers with the requested look
    // even on a cell that draws nothing.
    currentMaterial_ = index;
    if (meshRenderer) meshRenderer->color = stateMaterial[static_cast<std::size_t>(index)];
}

void PlatformPiece::SetTextMesh(int number) {
    // -50 is the value callers pass for "no label". Zero and other negative numbers are still
    // shown while the cell is closed.
    bool show = platType != PlatType::Open && number != -50;
    for (engine::TextMesh3D* t : textMesh) {
        if (!t) continue;
        t->visible = show;
        t->text = show ? std::to_string(number) : std::string();
    }
}

PlatformState* PlatformPiece::GetState(PlatType type) const {
    for (PlatformState* s : states)
        if (s && s->platType == type) return s;
    return nullptr;
}

void PlatformPiece::SetState(PlatType type, int lock, int color) {
    platType = type;
    // platType must already hold the new type here, because SetTextMesh below reads it: a Lock
    // with 5 shows "5", while an Open cell shows nothing whatever the number.
    if (PlatformState* state = GetState(type)) state->OnSetupLevel(lock);
    lockNumber = lock;
    requiredColor = color;
    // Ads and None cells carry no counter, so they show no label.
    SetTextMesh(HasLockNumber(type) ? lock : -50);
}

void PlatformPiece::UpdateCountText() {
    if (tile) tile->UpdateCountText();
}

void PlatformPiece::OffCountText() {
    if (tile) tile->OffCountText();
}

// --- start-up ----------------------------------------------------------------------------------

void PlatformPiece::LoadData() {
    if (!tile) return;
    tile->DestroyAllPieces();
    // Piece k sits k + 1 thicknesses up, so three pieces stand at 1, 2 and 3 times PIECE_SIZE.
    // SetPos stacks by the same rule, so dropped pieces continue the column without a gap.
    for (std::size_t k = 0; k < slots.size(); ++k) {
        PiecePro* piece = MakeBoardPiece(&tile->object(), slots[k],
                                         {0, static_cast<float>(k + 1) * Constants::PIECE_SIZE, 0});
        tile->AddPiece(piece);
    }
}

void PlatformPiece::OnStart() {
    if (!meshRenderer) meshRenderer = Get<engine::MeshRenderer3D>();
    if (GameController* game = GameController::Instance()) {
        ChangeMaterial(platType != PlatType::Open ? 1 : 0);
        // Pieces listed in slots win over everything else; the restored-game branch matters only
        // for a cell with none.
        if (!slots.empty()) {
            LoadData();
        } else if (game->isOldDataLoaded && tile) {
            // A restored empty cell stays empty whatever the design put there.
            tile->DestroyAllPieces();
            tile->ClearColorIDs();
        }
        if (requiredColor != -1) {
            if (iconColorLock) iconColorLock->text = game->IconOf(requiredColor);
            if (lockerMesh) lockerMesh->color = game->LockColorOf(requiredColor);
        }
    }
    // Stands outside the GameController block, so a stack whose colours were not yet counted gets
    // its counts even without a controller.
    if (tile && tile->GetPieceCount() > 0 && tile->ColorIDs.empty()) tile->UpdateColorIDs();
    StartRoutine(CoRefreshCountLater());
}

engine::Routine PlatformPiece::CoRefreshCountLater() {
    co_await engine::Wait(0.2f);
    UpdateCountText();
}

// --- choosing the landing cell -----------------------------------------------------------------

void PlatformPiece::OnPointerEnter(const engine::PointerEvent&) {
    if (TutorialController::IsTutorialActive() && !isTutorialObject) return;
    if (platType != PlatType::Open) return;
    ChangeMaterial(2);
    GameController* game = GameController::Instance();
    if (!game) return;
    // An occupied cell leaves currenPlat as it was; clearing it is the work of OnPointerExit.
    if (!IsHavePiece()) game->currenPlat = this;
    // The swap booster may land a stack on an occupied cell.
    if (game->isHand && game->isPick) game->currenPlat = this;
}

void PlatformPiece::OnPointerExit(const engine::PointerEvent&) {
    if (platType != PlatType::Open) return;
    ChangeMaterial(TutorialController::IsTutorialActive() && isTutorialObject ? 3 : 0);
    GameController* game = GameController::Instance();
    if (!game) return;
    game->currenPlat = nullptr;
    // The cell whose own stack is being dragged is left out: resetting it would pull the stack out
    // from under the pointer as soon as it left the cell.
    if (game->isHand && !currentPick && tile) {
        tile->object().SetLocalPosition({0, 0, 0});
        UpdateCountText();
    }
}

// --- locks -------------------------------------------------------------------------------------

void PlatformPiece::Unlock() {
    // Cells only ever open once; a second call would credit the lock targets twice.
    if (platType == PlatType::Open) return;
    // Must run before platType becomes Open, since GetState finds the obstacle by the cell's
    // current type.
    if (PlatformState* state = GetState(platType)) state->OnUnlock();
    platType = PlatType::Open;
    SetTextMesh(-50);
    GameController* game = GameController::Instance();
    Board* board = game && game->board ? game->board : object().GetInParent<Board>();
    if (board) {
        board->AddToUnlockedPieces(this);
        board->Emit(BoardEvent::Unlocked(id));
    }
    if (game) {
        game->UpdateWinCondition(LevelTarget::OpenLocker, 1, static_cast<int>(platType));
        game->UpdateWinCondition(LevelTarget::OpenAllLocker, 1, -1);
    }
    ChangeMaterial(0);
}

void PlatformPiece::UpdateLockState() {
    if (lockNumber > 0) return;
    Unlock();
    SetTextMesh(-50);
}

void PlatformPiece::SetLockState(int lockCount) {
    // Stores and shows the count only. Setting 0 does not open the cell until UpdateLockState is
    // called.
    lockNumber = lockCount;
    SetTextMesh(lockCount);
}

// A colour lock counts the pieces of its colour cleared anywhere on the board. A clear bigger than
// what is left opens it at once; the surplus counts for nothing.
void PlatformPiece::CheckColorUnlock(int num, int color) {
    if (lockNumber <= 0) return;  // already open
    if (color == requiredColor) lockNumber -= num;
    // The number may be negative for a moment: 12 pieces against 10 left give -2. UpdateLockState
    // takes zero or less as open, and Unlock then hides the label.
    SetTextMesh(lockNumber);
    UpdateLockState();
}

// Wood, ice and rainbow locks count clears next to them. The board passes -1: every adjacent clear
// counts, whatever its colour.
void PlatformPiece::TriggerUnlockFromNeighbor(int color) {
    if (lockNumber <= 0) return;
    if (color == -1 || color == requiredColor) lockNumber -= 1;
    SetTextMesh(lockNumber);
    // Runs while platType still names the lock, so on the last hit the obstacle gets OnInteract
    // first and OnUnlock after it.
    if (PlatformState* state = GetState(platType)) state->OnInteract();
    UpdateLockState();
}

// Both arguments are ignored: a clear of 10 or of 15 pieces takes one from each adjacent wood, ice
// or rainbow lock. Colour locks are left out because the board counts them through
// CheckColorUnlock.
void PlatformPiece::CheckNeighborForUnlock(int, int) {
    for (PlatformPiece* n : neighbor)
        if (n && (n->platType == PlatType::WoodLock || n->platType == PlatType::IceLock ||
                  n->platType == PlatType::RainbowLock))
            n->TriggerUnlockFromNeighbor(-1);
}
