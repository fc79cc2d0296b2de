// Trial drops: a drop played on the running level and resolved by the board's own rules, then undone.
// The level is at rest when a trial starts, so what it must put back is the level's state at rest:
// the cells (stack, type, lock counter), the opened cells, the targets' progress, the win checks'
// counts, the verdict and the session's own counts. Effects still playing afterwards (pieces
// shrinking away, a plank flying off) only finish their looks.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/look/PuzzleTemplates.h"
#include "puzzle/obstacles/PlatformState.h"
#include "puzzle/sim/Sim.h"
#include "shell/Constants.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

namespace {

// The trial's own random stream, the same for every trial, so nothing a trial draws depends on what
// ran before it or reaches the game's stream.
constexpr uint64_t kTrialSeed = 0x7472696Cull;

std::vector<int> Ids(const Tile* tile) {
    std::vector<int> ids;
    if (tile)
        for (const PiecePro* p : tile->piecePros) ids.push_back(p->id);
    return ids;
}

const Tile* OfferedSlot(const LevelControl* level, int slot) {
    if (!level || !level->tileContainer) return nullptr;
    for (const Tile* t : level->tileContainer->tiles)
        if (t && t->id == slot && !t->IsEmpty()) return t;
    return nullptr;
}

}  // namespace

struct SimSession::TrialState {
    struct Cell {
        PlatType type = PlatType::Open;
        int lockNumber = 0;
        int requiredColor = -1;
        std::vector<int> pieces;
    };
    std::vector<Cell> cells;
    std::vector<PlatformPiece*> unlocked;
    std::vector<GameController::Progress> targets;
    int winChecks = 0, winChecksPending = 0;
    bool callEnd = false, isLose = false;
    int placed = 0, cleared = 0, hammered = 0, clears = 0, hammers = 0, swaps = 0;
    std::size_t events = 0;
    bool endLogged = false;
};

void SimSession::CaptureTrial(TrialState& s) const {
    Board* b = board();
    GameController* g = game();
    s.cells.clear();
    for (const PlatformPiece* c : b->platformPieces)
        s.cells.push_back({c->platType, c->lockNumber, c->requiredColor, Ids(c->tile)});
    s.unlocked = b->unlockedPieces;
    s.targets = g->levelWinCondition;
    s.winChecks = g->WinChecks();
    s.winChecksPending = g->WinChecksPending();
    if (StageControl* stage = StageControl::Instance()) {
        s.callEnd = stage->callEnd;
        s.isLose = stage->isLose;
    }
    s.placed = placedPieces;
    s.cleared = clearedPieces;
    s.hammered = hammeredPieces;
    s.clears = clears_;
    s.hammers = hammers_;
    s.swaps = swaps_;
    s.events = events_.size();
    s.endLogged = endLogged_;
}

void SimSession::RestoreTrial(const TrialState& s) {
    Board* b = board();
    GameController* g = game();
    for (std::size_t i = 0; i < s.cells.size() && i < b->platformPieces.size(); ++i) {
        PlatformPiece* c = b->platformPieces[i];
        const TrialState::Cell& was = s.cells[i];
        if (c->platType != was.type || c->lockNumber != was.lockNumber ||
            c->requiredColor != was.requiredColor) {
            // The obstacle's own look goes back with it: its unlock or break animation stops, and it
            // shows the counter as it stood.
            for (PlatformState* state : c->states)
                if (state) state->StopAllRoutines();
            c->SetState(was.type, was.lockNumber, was.requiredColor);
            if (PlatformState* state = c->GetState(was.type)) state->OnRestoreLevel(was.lockNumber);
            c->ChangeMaterial(was.type != PlatType::Open ? 1 : 0);
        }
        if (c->tile && Ids(c->tile) != was.pieces) {
            // The stack is rebuilt as the level builds a cell's stack.
            c->tile->DestroyAllPieces();
            c->tile->ClearColorIDs();
            const std::vector<int> designed = c->slots;
            c->slots = was.pieces;
            c->LoadData();
            c->slots = designed;
            c->UpdateCountText();
        }
        c->isBreaking = false;
    }
    b->unlockedPieces = s.unlocked;
    b->gameOver = false;
    b->isMove = false;
    b->numOfCheck = 0;
    b->movingStack.clear();
    b->canBreak.clear();
    b->needCheckPieces.clear();
    g->levelWinCondition = s.targets;
    g->RestoreWinChecks(s.winChecks, s.winChecksPending);
    g->isGamePlaying = true;
    g->isPick = false;
    g->currentTile = nullptr;
    g->currenPlat = nullptr;
    if (StageControl* stage = StageControl::Instance()) {
        stage->callEnd = s.callEnd;
        stage->isLose = s.isLose;
    }
    if (UIController* ui = UIController::Instance())
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->SetProgress(g->GetCurrentScore(), g->GetGoalScore());
    placedPieces = s.placed;
    clearedPieces = s.cleared;
    hammeredPieces = s.hammered;
    clears_ = s.clears;
    hammers_ = s.hammers;
    swaps_ = s.swaps;
    while (events_.size() > s.events) events_.erase(events_.size() - 1);
    endLogged_ = s.endLogged;
}

std::optional<double> SimSession::TryDrop(const SimMove& move, const std::function<double()>& read) {
    Board* b = board();
    GameController* g = game();
    LevelControl* l = level();
    StageControl* stage = StageControl::Instance();
    if (!b || !g || !l || !stage || Ended() || !g->isGamePlaying || move.kind != SimMove::Kind::Place)
        return std::nullopt;
    PlatformPiece* cell = b->Cell(move.cell);
    const Tile* slot = OfferedSlot(l, move.stack);
    if (!cell || !cell->IsAllowToPlace() || !slot) return std::nullopt;
    // At rest: nothing queued, resolving, flying or waiting for a check.
    if (!b->IsQuiet() || b->SettleChecksRunning() > 0 || g->WinChecks() < clears_ || g->IsWinCheckPending())
        return std::nullopt;

    TrialState state;
    CaptureTrial(state);
    if (!trialSlot_) {
        // Far below the board and without hit areas: no pointer ever reaches it.
        engine::Object* holder = world_->Create("TrialSlot");
        trialSlot_ = MakeSlot(holder, 0, {0, -1000, 0});
    }
    Tile* carrier = trialSlot_.get();
    carrier->id = move.stack;
    std::vector<int> ids = Ids(slot);
    for (std::size_t k = 0; k < ids.size(); ++k)
        carrier->AddPiece(MakeBoardPiece(&carrier->object(), ids[k],
                                         {0, static_cast<float>(k + 1) * Constants::PIECE_SIZE, 0}));

    std::shared_ptr<engine::RandomSource> gameRandom = engine::Random::Source();
    if (!trialRandom_) trialRandom_ = std::make_shared<engine::SeededRandom>(kTrialSeed);
    trialRandom_->Seed(kTrialSeed);
    engine::Random::SetSource(trialRandom_);
    stage->verdictOnly = true;
    const bool waitBefore = waitForWaitingSet;
    waitForWaitingSet = false;

    carrier->DropOn(cell);
    const bool placed = carrier->IsEmpty();
    const bool settled = placed && RunUntilQuiet();
    std::optional<double> value;
    if (settled) value = read();

    waitForWaitingSet = waitBefore;
    if (StageControl* s = StageControl::Instance()) s->verdictOnly = false;
    engine::Random::SetSource(gameRandom);
    if (!carrier->IsEmpty()) {
        carrier->DestroyAllPieces();
        carrier->ClearColorIDs();
    }
    RestoreTrial(state);
    return value;
}
