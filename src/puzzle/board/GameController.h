// The level's play state and rules: the stack being dragged and its landing cell, the armed
// boosters, the board and the level information, the targets' progress, and building, restoring
// and saving the level. One per level screen.
//
// Operations live in three files: GameController.cpp (play and the board's requests),
// GameControllerTargets.cpp (targets and the win check), GameControllerSave.cpp (start, restore,
// save).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "puzzle/board/MovingPiece.h"
#include "puzzle/board/PendingClear.h"
#include "puzzle/levels/ColorData.h"
#include "puzzle/levels/LevelData.h"
#include "shell/Singleton.h"

class Board;
class PlatformPiece;
class Tile;
struct LevelInformation;

class GameController : public Singleton<GameController> {
  public:
    // A target and its progress, in the level's target order.
    using Progress = std::pair<WinCondition, int>;
    struct NotCompleted {
        std::optional<WinCondition> condition;  // none when every target is met
        int progress = 0;
    };

    std::vector<ColorData> colorDatas;  // by colour id
    bool isPick = false;
    Tile* currentTile = nullptr;
    PlatformPiece* currenPlat = nullptr;
    bool isHammer = false;  // the hammer is armed
    bool isHand = false;    // the swap is armed
    // Makes one piece under the given parent (the template board pieces are made from).
    std::function<engine::Object*(engine::Object* parent)> piecePre;
    bool isOldDataLoaded = false;
    Board* board = nullptr;
    LevelInformation* levelInformation = nullptr;
    std::vector<Progress> levelWinCondition;
    bool isGamePlaying = false;

    // --- play ---
    void OnTileRelease();
    void PushInMove(const MovingPiece& move);
    void CheckBreakInBoard();
    void SetLastTween(int id);
    std::vector<PlatformPiece*> GetAvailablePieces() const;
    void BreakPlatRevive(int numOfBreak);
    // The board's win animation, then the waiting slots are hidden.
    void EndGameAnim();
    // The hammer's effect over a stack being smashed (the hammer booster's model).
    void OnUseHammerBooster(engine::Vec3 pos, engine::Object* parent);
    void OnUseHandBooster() {}
    // The reroll's new set: three single-colour stacks in place of every waiting stack.
    void OnSwapBoosterActive();

    // --- targets ---
    void SetDataOnStart(Board* liveBoard, LevelInformation* info);
    void UpdateWinCondition(LevelTarget levelTarget, int score, int additionalValue);
    // The progress of the first Score target; -1 when the level has none.
    int GetCurrentScore() const;
    // The score the tables (generator, score locks) read: never below 0.
    int GetScoreForTables() const;
    // The level's goal score: the remaining goal at 0 of the first Score target; -1 when none.
    int GetGoalScore() const;
    bool PreCheckWin(int pointAdd) const;
    // Every target would be met once these clears are credited (to the score and to their colour's
    // collect target, as the clears themselves will credit them). The early finish asks this: with a
    // target the clears cannot meet still open, stopping the transfers would leave the level
    // unwinnable. Lock targets count only the cells already opened.
    bool WouldWinWith(const std::vector<PendingClear>& clears) const;
    bool IsWinLevel() const;
    NotCompleted GetNotCompletedCondition() const;
    std::vector<int> GetCurrentPoints() const;
    // The win check, run each time a cleared group's flying piece lands.
    void RefreshUIAfterWinConditionUpdate();
    // A clear is about to be credited; its win check (when its flying piece lands) is still to run.
    // The settle check waits for every such check before it judges a full board.
    void ExpectWinCheck() { ++winChecksPending_; }
    bool IsWinCheckPending() const { return winChecksPending_ > 0; }
    std::vector<int> GetColorInformation() const;

    // --- start, restore, save ---
    engine::Routine IEGameStart(std::optional<LevelData> data);
    void LoadDataLevel(const LevelData& data);
    void LoadPlatInfo(const LevelData& data);
    void LoadPieceData(const std::vector<std::string>& pieces);
    void LoadWinCondition(const LevelData& data);
    void LoadLocker(const std::vector<std::string>& locker);
    void SaveCurrentData();
    // The record SaveCurrentData hands to the store.
    LevelData BuildCurrentData() const;

    // --- colours ---
    engine::Color MainColorOf(int colorId) const;
    engine::Color LockColorOf(int colorId) const;
    std::string IconOf(int colorId) const;

    void OnCreate() override;

    int WinChecks() const { return winChecks_; }
    int WinChecksPending() const { return winChecksPending_; }
    // Puts both counts back as they were (a trial drop that is undone).
    void RestoreWinChecks(int done, int pending) {
        winChecks_ = done;
        winChecksPending_ = pending;
    }

  private:
    engine::Routine CoRestoreProgress(LevelData data);
    int winChecks_ = 0;
    int winChecksPending_ = 0;
};

// Colour ids of a saved stack string: the tokens that parse as integers, empty tokens skipped.
std::vector<int> ParseSavedIds(const std::string& text);
