// The board's resolution after a drop: the per-frame step, the transfer routine with its flights,
// the clear phase and the settle check, plus the revive break and the win animation.
#include <algorithm>
#include <memory>

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/time/Tween.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "shell/Constants.h"
#include "shell/StageControl.h"

namespace {

constexpr float kFlight = 0.4f;      // seconds per piece
constexpr float kFlightGap = 0.05f;  // between the starts of two pieces

// Counts a running routine for as long as its frame lives.
struct RunningCount {
    std::shared_ptr<int> n;
    explicit RunningCount(std::shared_ptr<int> counter) : n(std::move(counter)) { ++*n; }
    ~RunningCount() { --*n; }
    RunningCount(const RunningCount&) = delete;
    RunningCount& operator=(const RunningCount&) = delete;
};

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Turns the piece over in its direction of travel: half a turn about the horizontal axis at right
// angles to the flight, so it lands upright again.
void Flip(PiecePro* p, engine::Vec3 from, engine::Vec3 to, std::shared_ptr<float> pitch) {
    engine::Object* holder = p->Holder();
    if (!holder) return;
    engine::Vec3 dir{to.x - from.x, 0, to.z - from.z};
    engine::Vec3 axis = engine::Cross({0, 1, 0}, dir).Normalized();
    if (axis.SqrLength() < 0.5f) axis = {1, 0, 0};
    engine::Ref<engine::Object> h(holder);
    engine::Ref<PiecePro> piece(p);
    engine::tween::Manager()
        .Add(
            holder, kFlight, [] {},
            [h, axis](float t) {
                if (engine::Object* o = h.get())
                    o->SetLocalRotation(engine::Quat::AngleAxis(180.0f * t, axis));
            })
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([h, piece, pitch] {
            if (engine::Object* o = h.get()) o->SetLocalRotation(engine::Quat::Identity());
            if (PiecePro* pp = piece.get()) pp->PlayAudio(*pitch);
            *pitch += 0.1f;
        });
}

}  // namespace

void Board::OnStart() {
    GetAllPieces();
    if (lastTween >= 0) engine::tween::Kill(lastTween);
    lastTween = -1;
}

void Board::OnFrame() {
    GameController* game = GameController::Instance();
    if (!game || !game->isGamePlaying) return;
    if (lastTween >= 0 && engine::tween::IsTweening(lastTween)) return;
    if (!movingStack.empty()) {
        // While clears are running, queued transfers wait.
        if (numOfCheck == 0) StartRoutine(Move());
        return;
    }
    if (isMove && numOfCheck == 0) CheckMoving();
}

bool Board::IsQuiet() const {
    return movingStack.empty() && !isMove && numOfCheck == 0 && !IsAnimating();
}

bool Board::IsAnimating() const {
    if (*movesRunning_ > 0) return true;
    if (lastTween >= 0 && engine::tween::IsTweening(lastTween)) return true;
    for (const PlatformPiece* c : platformPieces)
        if (c->isBreaking) return true;
    return false;
}

void Board::PushInMovingStack(const MovingPiece& move) {
    if (gameOver) return;  // no transfers after the early finish
    movingStack.push_back(move);
}

engine::Routine Board::Move() {
    isMove = true;
    if (movingStack.empty()) co_return;
    RunningCount running(movesRunning_);

    MovingPiece move = movingStack.back();
    movingStack.pop_back();
    PlatformPiece* from = move.from;
    PlatformPiece* to = move.to;
    AddOnce(needCheckPieces, from);

    const int c = from->GetHeadID();
    // A transfer whose tops no longer match is stale. One whose source is empty (both tops read
    // as "no colour" then) has nothing to move; it is dropped the same way.
    if (c != to->GetHeadID() || c == -1) {
        Emit(BoardEvent::Dropped(from->id, to->id, move.amount));
        co_return;
    }
    // The amount was read when the transfer was queued. The source's top group may have shrunk
    // since; moving more than the group would carry other colours (or pieces that do not exist).
    const int n = std::min(move.amount, from->GetHeadCount());
    Emit(BoardEvent::Transfer(from->id, to->id, n));

    from->OffCountText();
    to->OffCountText();
    engine::Vec3 v = to->tile->GetLastPiece()->object().localPosition();
    auto pitch = std::make_shared<float>(1.0f);

    for (int i = 0; i < n; ++i) {
        // The win animation may empty the stacks while this routine still runs.
        if (!from->IsHavePiece() || from->GetHeadID() != c) break;
        PiecePro* p = from->tile->GetLastPiece();
        p->object().SetParent(&to->tile->object(), true);
        p->object().SetLocalRotation(engine::Quat::Identity());
        engine::Vec3 p0 = p->object().localPosition();
        to->tile->AddPiece(p);
        from->tile->RemoveLastPiece();

        engine::Vec3 q{v.x, v.y + (i + 1) * Constants::PIECE_SIZE, v.z};
        engine::Vec3 r{(p0.x + q.x) / 2, std::min(p0.y + 0.5f, q.y + (i + 1) * Constants::PIECE_SIZE) + 1.5f,
                       (p0.z + q.z) / 2};
        int id = engine::tween::MoveBezier(&p->object(), r, r, q, kFlight, true)
                     .SetEase(engine::Ease::InOutSine)
                     .SetTarget(&p->object())
                     .id();
        SetLastTween(id);
        Flip(p, p0, q, pitch);

        AddOnce(canBreak, to);
        if (to->CanBreak()) {
            GameController* game = GameController::Instance();
            // Finishing early is only right when the pending clears meet every target: the score,
            // and the collect targets of their colours, which the same clears credit. With another
            // target still open, stopping the transfers would leave the level unwinnable.
            if (game && game->PreCheckWin(GetAllScoreInCanBreak()) && game->WouldWinWith(PendingClears())) {
                gameOver = true;
                movingStack.clear();
            }
        }
        co_await engine::Wait(kFlightGap);
    }

    co_await engine::NextFrame();
    to->CheckAround();
    bool hasPieces = false;
    from->CheckAround(hasPieces);

    co_await engine::Wait(n * 0.025f + 0.3f);
    if (!hasPieces) from->UpdateCountText();
    co_await engine::NextFrame();
}

int Board::GetAllScoreInCanBreak() const {
    int sum = 0;
    for (const PlatformPiece* c : canBreak)
        if (c->CanBreak()) sum += c->GetHeadCount();
    return sum;
}

std::vector<PendingClear> Board::PendingClears() const {
    std::vector<PendingClear> out;
    for (const PlatformPiece* c : canBreak)
        if (c->CanBreak()) out.push_back({c->GetHeadID(), c->GetHeadCount()});
    return out;
}

void Board::CheckMoving() {
    ++clearPhases_;
    isMove = false;
    numOfCheck = static_cast<int>(canBreak.size());
    std::vector<PlatformPiece*> cells = canBreak;
    for (PlatformPiece* cell : cells) {
        cell->CheckBreak();
        cell->UpdateCountText();
    }
    if (cells.empty()) {
        numOfCheck = 1;
        CheckBreak();
    }
    canBreak.clear();
    needCheckPieces.clear();
    LastCheck();
}

void Board::CheckBreak() {
    --numOfCheck;
    if (numOfCheck == 0) {
        ++settleChecks_;
        StartRoutine(CheckAvailablePlat());
    }
}

engine::Routine Board::CheckAvailablePlat() {
    GameController* game = GameController::Instance();
    if (!game || !game->isGamePlaying) co_return;
    RunningCount running(settlesRunning_);
    const int mine = settleChecks_;
    // The last transfer of a round may still be flying when the queue empties; judging the board
    // then would call a loss that the transfer is about to undo (its source emptied, or its
    // destination reaching ten). So this also waits for the round to finish (isMove is cleared by
    // the clear phase that follows it). That clear phase starts a settle check of its own, which
    // then decides instead of this one.
    // It also waits for the round's clears to be credited: a clear counts its check as done before
    // its points are added and its flying piece lands, and that landing runs the win check (which
    // may win the level, or open a score lock and so free a cell). A board full of stacks is judged
    // only after those checks.
    co_await engine::WaitUntil([this] {
        const GameController* g = GameController::Instance();
        return numOfCheck == 0 && movingStack.empty() && !isMove && !(g && g->IsWinCheckPending());
    });
    if (settleChecks_ != mine) co_return;
    for (const PlatformPiece* c : platformPieces)
        if (!c->IsHavePiece() && c->platType == PlatType::Open) co_return;
    game = GameController::Instance();
    if (!game || !game->isGamePlaying) co_return;
    game->isGamePlaying = false;
    if (StageControl* stage = StageControl::Instance()) stage->End(false);
}

void Board::LastCheck() {
    for (PlatformPiece* c : platformPieces)
        if (c->IsHavePiece()) c->CheckAround();
}

void Board::BreakPlat(int numOfBreak) {
    std::vector<PlatformPiece*> cells;
    for (PlatformPiece* c : platformPieces)
        if (c->IsHavePiece()) cells.push_back(c);
    std::stable_sort(cells.begin(), cells.end(), [](const PlatformPiece* a, const PlatformPiece* b) {
        return a->tile->GetPieceCount() > b->tile->GetPieceCount();
    });
    AudioController* audio = AudioController::Instance();
    for (int i = 0; i < numOfBreak && i < static_cast<int>(cells.size()); ++i) {
        cells[static_cast<std::size_t>(i)]->StartRoutine(
            cells[static_cast<std::size_t>(i)]->BreakPieceHammer(false));
        if (audio) audio->PlaySfxDelay(AudioClipName::TileSort, 0.3f * i, 1.0f + 0.1f * i);
    }
}

void Board::EndGameAnim() {
    engine::tween::RotateLocal(&object(), {0, 100, 0}, 5.0f, engine::RotateMode::LocalAxisAdd)
        .SetTarget(&object());
    engine::tween::Scale(&object(), 0.8f, 1.5f).SetTarget(&object());
    AudioController* audio = AudioController::Instance();
    int i = 0;
    for (PlatformPiece* c : platformPieces) {
        if (!c->IsHavePiece()) continue;
        c->StartRoutine(c->BreakPieceHammer(false));
        if (audio) audio->PlaySfxDelay(AudioClipName::TileSort, 0.03f * i, 1.0f + 0.1f * i);
        ++i;
    }
}
