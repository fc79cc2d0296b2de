// Presses on a cell beyond choosing where a dragged stack lands: the armed hammer's tap, the armed
// swap's press, drag and release, and the tap that offers an ad cell's video.
#include "ads/AdsController.h"
#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/boosters/HammerBooster.h"
#include "puzzle/boosters/HandBooster.h"
#include "puzzle/obstacles/PlatformState.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"
#include "tutorial/TutorialController.h"

namespace {

// While a lesson runs, only the cells it marks take presses.
bool HeldByTutorial(const PlatformPiece& cell) {
    return TutorialController::IsTutorialActive() && !cell.isTutorialObject;
}

}  // namespace

void PlatformPiece::OnPointerDown(const engine::PointerEvent&) {
    ChangeMaterial(2);
    GameController* game = GameController::Instance();
    if (!game) return;
    if (game->isHammer) {
        HammerTap();
    } else if (game->isHand) {
        SwapPress();
    } else if (platType == PlatType::Ads) {
        AdsTap();
    }
}

void PlatformPiece::OnPointerDrag(const engine::PointerEvent& e) {
    GameController* game = GameController::Instance();
    if (!game || !game->isHand || !currentPick || !tile) return;
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    tile->object().SetPosition(cam->ScreenToWorldPoint({e.position.x, e.position.y, 10.0f}));
}

void PlatformPiece::OnPointerUp(const engine::PointerEvent&) {
    ChangeMaterial(platType != PlatType::Open ? 1 : 0);
    if (currentPick) SwapRelease();
}

// --- the hammer --------------------------------------------------------------------------------

void PlatformPiece::HammerTap() {
    GameController* game = GameController::Instance();
    if (!game->isGamePlaying || HeldByTutorial(*this)) return;
    if (!IsHavePiece()) {
        Publish(GameEventType::OnUsedBooster);  // nothing to smash: disarmed, not paid
        return;
    }
    // A stack already being cleared or smashed goes by itself; paying for it could buy nothing.
    if (isBreaking) return;
    HammerBooster::PayForHammer();
    StartRoutine(BreakPieceHammer(true));
    Publish(GameEventType::OnUsedBooster);
    OffCountText();
}

// --- the swap ----------------------------------------------------------------------------------

void PlatformPiece::SwapPress() {
    GameController* game = GameController::Instance();
    if (!game->isGamePlaying) return;
    if (!IsHavePiece() || platType != PlatType::Open) {
        if (!HeldByTutorial(*this)) Publish(GameEventType::OnUsedBooster);
        return;
    }
    // A stack being cleared must stay where its clear is counted.
    if (HeldByTutorial(*this) || isBreaking) return;
    OffCountText();
    game->isPick = true;
    game->currentTile = tile;
    currentPick = true;
}

void PlatformPiece::SwapRelease() {
    GameController* game = GameController::Instance();
    currentPick = false;
    if (!game) return;
    PlatformPiece* landing = game->currenPlat;
    // The pick ends with the release whatever happens next; a pick left standing would keep the
    // board from turning.
    game->isPick = false;
    game->currentTile = nullptr;
    const bool armed = game->isHand;
    // A cell still clearing its stack cannot take another one in the middle of the clear.
    const bool lands = armed && game->isGamePlaying && landing && landing != this &&
                       landing->platType == PlatType::Open && !landing->isBreaking && landing->tile && tile;
    if (!lands) {
        if (tile) tile->object().SetLocalPosition({0, 0, 0});
        UpdateCountText();
        if (armed && !TutorialController::IsTutorialActive()) Publish(GameEventType::OnUsedBooster);
        return;
    }
    HandBooster::PayForSwap();
    ExchangeStacks(landing);
    if (game->board) game->board->Emit(BoardEvent::Swapped(id, landing->id));
    // The cell where the drag started looks around first.
    CheckAround();
    landing->CheckAround();
    UpdateCountText();
    landing->UpdateCountText();
    Publish(GameEventType::OnPiecePlaced, {MessageValue(Helper::GetCurrentLevel())});
    ChangeMaterial(0);
    landing->ChangeMaterial(0);
    Publish(GameEventType::OnUsedBooster);
}

void PlatformPiece::ExchangeStacks(PlatformPiece* other) {
    Tile* mine = tile;
    Tile* theirs = other->tile;
    engine::Object* myParent = object().parent();
    engine::Object* theirParent = other->object().parent();
    mine->object().SetParent(theirParent);
    mine->object().SetLocalPosition({0, 0, 0});
    theirs->object().SetParent(myParent);
    theirs->object().SetLocalPosition({0, 0, 0});
    tile = theirs;
    other->tile = mine;
    // The labels stay over their cells: each stack takes the label of the cell it arrives at.
    std::swap(mine->countText, theirs->countText);
    std::swap(mine->tween, theirs->tween);
    if (mine->countText) mine->countText->object().SetParent(&mine->object());
    if (theirs->countText) theirs->countText->object().SetParent(&theirs->object());
}

// --- ad cells ----------------------------------------------------------------------------------

void PlatformPiece::AdsTap() {
    GameController* game = GameController::Instance();
    if (!game->isGamePlaying || HeldByTutorial(*this)) return;
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        engine::Log::Warning("ad cell " + std::to_string(id) + ": no ad service; the cell stays closed");
        return;
    }
    engine::Ref<PlatformPiece> self(this);
    // Without a reward (no video, or closed early) the continuation never runs and the cell stays
    // closed.
    ads->ShowAdsRewarded("AdsHex", [self] {
        if (PlatformPiece* cell = self.get()) cell->OpenByVideo();
    });
}

void PlatformPiece::OpenByVideo() {
    if (platType != PlatType::Ads) return;  // one video opens the cell once
    if (PlatformState* state = GetState(PlatType::Ads)) state->OnUnlock();
    platType = PlatType::Open;
    SetTextMesh(-50);
    ChangeMaterial(0);
    GameController* game = GameController::Instance();
    if (Board* board = game && game->board ? game->board : object().GetInParent<Board>()) {
        board->AddToUnlockedPieces(this);
        board->Emit(BoardEvent::Unlocked(id));
    }
}
