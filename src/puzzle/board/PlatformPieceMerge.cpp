// The cell's part of the resolution: receiving a dropped stack, examining its neighbours for
// transfers, clearing a stack of ten or more, and the hammer-style removal.
#include <algorithm>

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/MovingPiece.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/look/BoardLook.h"
#include "shell/Constants.h"
#include "shell/UIController.h"

namespace {

void Vibrate() {
    if (AudioController* audio = AudioController::Instance()) audio->Vibrate();
}

void PlaySfx(AudioClipName clip, float pitch = 1) {
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(clip, pitch);
}

int Colours(const PlatformPiece* cell) {
    return cell->tile ? cell->tile->GetNumberOfColors() : 0;
}

int CountOf(const PlatformPiece* cell, int color) {
    return cell->tile ? cell->tile->GetValueColorByID(color) : 0;
}

}  // namespace

void PlatformPiece::SetPos() {
    GameController* game = GameController::Instance();
    if (!game || !game->isPick || !game->currentTile || !tile) return;
    std::vector<PiecePro*> incoming = game->currentTile->piecePros;
    for (PiecePro* p : incoming) {
        tile->AddPiece(p);
        p->object().SetParent(&tile->object());
        p->SetLayer(engine::Object::kIgnoreRaycastLayer);
        p->SetCollider(false);
        p->object().SetLocalRotation(engine::Quat::Identity());
        p->object().SetLocalPosition({0, tile->GetPieceCount() * Constants::PIECE_SIZE, 0});
    }
    CheckAround();
    ChangeMaterial(0);
    UpdateCountText();
}

std::vector<PlatformPiece*> PlatformPiece::LookAround() const {
    std::vector<PlatformPiece*> matches;
    int head = GetHeadID();
    if (head == -1) return matches;
    for (PlatformPiece* n : neighbor)
        if (n && n->IsHavePiece() && n->GetHeadID() == head) matches.push_back(n);
    return matches;
}

void PlatformPiece::CheckAround() {
    if (!IsHavePiece()) return;
    std::vector<PlatformPiece*> matches = LookAround();
    switch (matches.size()) {
        case 1:
            MoveSingle(matches);
            break;
        case 2:
            MoveDouble(matches);
            break;
        case 3:
            MoveTripple(matches);
            break;
        default:
            break;  // none, or four and more: the neighbours resolve it among themselves
    }
}

void PlatformPiece::CheckAround(bool& hasPieces) {
    hasPieces = IsHavePiece() && !LookAround().empty();
    CheckAround();
}

void PlatformPiece::Queue(PlatformPiece* from, PlatformPiece* to, int amount) {
    if (GameController* game = GameController::Instance()) game->PushInMove(MovingPiece{from, to, amount});
}

void PlatformPiece::MoveSingle(const std::vector<PlatformPiece*>& matches) {
    PlatformPiece* a = matches[0];
    if (a->LookAround().size() >= 2) {
        a->CheckAround();
        return;
    }
    // The stack with more colours gives; on a tie this cell receives.
    if (Colours(this) > Colours(a))
        Queue(this, a, GetHeadCount());
    else
        Queue(a, this, a->GetHeadCount());
}

void PlatformPiece::MoveDouble(const std::vector<PlatformPiece*>& matches) {
    PlatformPiece* a = matches[0];
    PlatformPiece* b = matches[1];
    int c = GetHeadID();
    int m = std::min({Colours(this), Colours(a), Colours(b)});
    for (PlatformPiece* n : matches)
        if (n->LookAround().size() >= 3) {
            n->CheckAround();
            return;
        }
    PlatformPiece* source = m == Colours(this) ? a : (m == Colours(a) ? b : a);
    Queue(source, this, CountOf(source, c));
}

void PlatformPiece::MoveTripple(const std::vector<PlatformPiece*>& matches) {
    int c = GetHeadID();
    int k = 0;
    for (PlatformPiece* n : matches)
        if (n->LookAround().size() == 3) ++k;
    // When all three neighbours have exactly three matches themselves the count runs past the
    // list; the last neighbour gives then, so the group still merges rather than standing still.
    PlatformPiece* source = matches[static_cast<std::size_t>(std::min(k, 2))];
    Queue(source, this, CountOf(source, c));
}

void PlatformPiece::CheckBreak() {
    if (CanBreak()) {
        StartRoutine(BreakPiece());
    } else if (GameController* game = GameController::Instance(); game && game->board) {
        game->board->CheckBreak();
    }
}

engine::Routine PlatformPiece::BreakPiece() {
    Vibrate();
    isBreaking = true;
    co_await engine::Wait(0.1f);

    OffCountText();
    if (!IsHavePiece()) {
        // Something else emptied the stack meanwhile (a hammer, a swap). The clear phase counted on
        // this check, so it is counted as done; otherwise the board would wait for it forever.
        if (GameController* game = GameController::Instance(); game && game->board) game->board->CheckBreak();
        isBreaking = false;
        co_return;
    }
    const int c = GetHeadID();
    const int a = GetHeadCount();
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::CollectXHexPieces, a, -1);
    WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::CollectXPiecesOfYColor, a, c);

    std::vector<engine::Ref<PiecePro>> taken;
    for (int k = 0; k < a && IsHavePiece(); ++k) {
        PiecePro* p = tile->GetLastPiece();
        tile->RemoveLastPiece();
        p->DoBreakAnimation();
        taken.emplace_back(p);
        co_await engine::Wait(timeBreak);
    }

    if (breakPieceParticle) {
        // The chips fly in the colour that cleared.
        if (GameController* game = GameController::Instance())
            breakPieceParticle->settings.colors = BoardLook::ClearBurst(game->MainColorOf(c));
        breakPieceParticle->Play();
    }
    co_await engine::Wait(0.2f);

    for (auto& ref : taken) {
        if (PiecePro* p = ref.get()) {
            engine::Ref<engine::Object> obj(&p->object());
            int id = engine::tween::Scale(&p->object(), 0.0f, 0.15f)
                         .SetTarget(&p->object())
                         .OnComplete([obj] {
                             if (engine::Object* o = obj.get()) o->world().Destroy(o);
                         })
                         .id();
            if (GameController* game = GameController::Instance()) game->SetLastTween(id);
        }
        co_await engine::Wait(timeBreak);
    }

    PlaySfx(AudioClipName::ClearTitle);
    GameController* game = GameController::Instance();
    Board* board = game ? game->board : nullptr;
    if (board) {
        board->Emit(BoardEvent::Cleared(id, c, a, static_cast<int>(taken.size())));
        board->CheckColorUnlock(a, c);
    }
    CheckNeighborForUnlock(c, a);
    // The settle check that this clear's counted check may start must wait for its win check.
    if (game) game->ExpectWinCheck();
    if (board) board->CheckBreak();
    if (game) {
        game->UpdateWinCondition(LevelTarget::Score, a, -1);
        game->UpdateWinCondition(LevelTarget::CollectColor, a, c);
    }
    UIController* ui = UIController::Instance();
    if (ui && ui->gameplayUI) {
        engine::Vec3 screen;
        if (engine::Camera* cam = engine::Camera::Main())
            screen = cam->WorldToScreenPoint(object().position());
        ui->BreakPiecesEff(c, screen, a);
    } else if (game) {
        // No HUD to fly to: the clear still counts.
        game->RefreshUIAfterWinConditionUpdate();
    }
    CheckAround();
    UpdateCountText();

    co_await engine::NextFrame();
    isBreaking = false;
}

engine::Routine PlatformPiece::BreakPieceHammer(bool showHammer) {
    Vibrate();
    isBreaking = true;
    if (showHammer) {
        if (GameController* game = GameController::Instance())
            game->OnUseHammerBooster({0, (tile ? tile->GetPieceCount() : 0) * Constants::PIECE_SIZE, 0},
                                     &object());
        co_await engine::Wait(1.0f);
        PlaySfx(AudioClipName::HammerBooster);
    }
    const int a = tile ? tile->GetPieceCount() : 0;
    OffCountText();
    if (a == 0) {
        // Nothing to remove; the cell must not stay marked as breaking, or it could never take a
        // stack again.
        isBreaking = false;
        co_return;
    }
    if (breakPieceParticle) breakPieceParticle->Play();
    int removed = 0;
    for (int k = 0; k < a && IsHavePiece(); ++k, ++removed) {
        PiecePro* p = tile->GetLastPiece();
        tile->RemoveLastPiece();
        engine::Ref<engine::Object> obj(&p->object());
        int tweenId = engine::tween::Scale(&p->object(), 0.0f, 0.15f)
                          .SetTarget(&p->object())
                          .OnComplete([obj] {
                              if (engine::Object* o = obj.get()) o->world().Destroy(o);
                          })
                          .id();
        if (GameController* game = GameController::Instance()) game->SetLastTween(tweenId);
        co_await engine::Wait(timeBreak);
    }
    if (tile) {
        tile->ClearColorIDs();
        // A transfer still landing here (the win animation runs while flights finish) leaves pieces
        // behind; they keep their counts.
        tile->UpdateColorIDs();
    }
    OffCountText();
    if (GameController* game = GameController::Instance(); game && game->board)
        game->board->Emit(BoardEvent::Hammered(id, removed));
    co_await engine::NextFrame();
    isBreaking = false;
}
