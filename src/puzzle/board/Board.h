// The live board: its cells in board order (a cell's id is its index), the transfer queue and the
// state of the resolution that follows every drop (transfers, then a clear phase, then a settle
// check that may declare the loss). The per-frame step runs while the game is playing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "puzzle/board/MovingPiece.h"
#include "puzzle/board/PendingClear.h"
#include "puzzle/levels/LevelData.h"

class PlatformPiece;
class PiecePro;

// What the board did, for the simulator's log and for tests. Emitting costs nothing when no one
// listens.
struct BoardEvent {
    enum class Kind { Placed, Transfer, Dropped, Clear, Hammer, Unlock, Swap };
    Kind kind = Kind::Transfer;
    int from = -1, to = -1;   // transfers and swaps: cell ids
    int amount = 0;           // transfers: pieces moved; clears: points credited; hammers: pieces removed
    int removed = 0;          // clears: pieces taken off the stack
    int cell = -1;            // placements, clears, hammers, unlocks
    int color = -1;           // clears: the cleared colour
    int slot = 0;             // placements: the waiting slot 1-3
    std::vector<int> pieces;  // placements: the colour ids placed, bottom to top

    static BoardEvent Placed(int cell, int slot, const std::vector<PiecePro*>& pieces);
    static BoardEvent Transfer(int from, int to, int amount);
    static BoardEvent Dropped(int from, int to, int amount);
    static BoardEvent Cleared(int cell, int color, int amount, int removed);
    static BoardEvent Hammered(int cell, int removed);
    static BoardEvent Unlocked(int cell);
    static BoardEvent Swapped(int from, int to);
};

class Board : public engine::Component {
  public:
    int maxcolorStart = 3;                        // not read
    std::vector<PlatformPiece*> lockPieces;       // Lock cells by lockNumber
    std::vector<PlatformPiece*> colorLockPieces;  // ColorLock cells by lockNumber
    std::vector<PlatformPiece*> unlockedPieces;   // opened during this level, in order
    std::vector<PlatformPiece*> platformPieces;   // every cell, board order
    std::vector<PlatformPiece*> canBreak;         // destinations since the last clear phase
    std::vector<PlatformPiece*> needCheckPieces;  // sources since the last clear phase
    int numOfCheck = 0;
    std::vector<MovingPiece> movingStack;  // last in, first out
    int lastTween = -1;
    bool isMove = false;
    bool gameOver = false;

    engine::Listeners<const BoardEvent&> onEvent;
    void Emit(const BoardEvent& e) {
        if (!onEvent.Empty()) onEvent.Invoke(e);
    }

    // --- level preparation ---
    void GetAllPieces();
    void SetID();
    void SetPos(engine::Vec3 offset);
    void GetLockPieces();
    void GetColorLockPieces();

    // --- saved data ---
    void AddToUnlockedPieces(PlatformPiece* cell);
    std::vector<int> GetUnlockedPlatformData() const;
    std::vector<std::string> GetPlatformData() const;
    std::vector<std::string> GetLockerData() const;
    void LoadDataPlat(const std::vector<std::vector<int>>& ids, const LevelData& data);
    // Gives each listed cell its saved lock number. A malformed string is skipped with a warning and
    // the rest still apply; returns how many were skipped.
    int LoadDataLocker(const std::vector<std::string>& locker);

    // --- queries ---
    std::vector<PlatformPiece*> GetAvaiablePiece() const;
    bool IsAllowChangeRatioGeneration(std::vector<int>& heads) const;
    PlatformPiece* GetPossiblePieceCouldUseHammer() const;
    std::pair<PlatformPiece*, PlatformPiece*> GetPossiblePieceToSwap() const;
    PlatformPiece* GetIdlePiece(int idColor) const;
    PlatformPiece* Cell(int id) const;

    // --- resolution ---
    void SetLastTween(int id) { lastTween = id; }
    void PushInMovingStack(const MovingPiece& move);
    engine::Routine Move();
    void CheckMoving();
    void CheckBreak();
    engine::Routine CheckAvailablePlat();
    void LastCheck();
    int GetAllScoreInCanBreak() const;
    // The cells of canBreak that can clear, as the clears they will make (colour, points).
    std::vector<PendingClear> PendingClears() const;
    bool IsHaveMoveInQueue() const { return !movingStack.empty(); }
    void BreakPlat(int numOfBreak);
    void EndGameAnim();
    // Nothing queued, nothing resolving, no clear counted, no piece animation running.
    bool IsQuiet() const;
    // A transfer routine, a clear or removal, or a piece animation is still running.
    bool IsAnimating() const;

    // --- locks ---
    void CheckUnlock(int currentScore);
    void CheckColorUnlock(int num, int color);

    void OnStart() override;
    void OnFrame() override;

    int SettleChecksStarted() const { return settleChecks_; }
    int ClearPhases() const { return clearPhases_; }
    // Settle checks still waiting for the board to come to rest.
    int SettleChecksRunning() const { return *settlesRunning_; }

  private:
    int settleChecks_ = 0;
    int clearPhases_ = 0;
    // Transfer routines still running (their tails examine neighbours and may queue more).
    std::shared_ptr<int> movesRunning_ = std::make_shared<int>(0);
    std::shared_ptr<int> settlesRunning_ = std::make_shared<int>(0);
};
