// The level's targets: progress per target in target order, the score, the early-finish test and
// the win check.
#include <algorithm>

#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/levels/LevelInformation.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "ui/hud/GameplayUI.h"

namespace {

// The pointer refers into info->condition, so it must not be kept across a change to that list.
// Null means either no level information or no Score target.
const WinCondition* FirstScoreTarget(const LevelInformation* info) {
    if (!info) return nullptr;
    for (const WinCondition& c : info->condition)
        if (c.target == LevelTarget::Score) return &c;
    return nullptr;
}

}  // namespace

void GameController::SetDataOnStart(Board* liveBoard, LevelInformation* info) {
    board = liveBoard;
    levelInformation = info;
    if (!info) return;
    for (const WinCondition& c : info->condition) {
        bool present = std::any_of(levelWinCondition.begin(), levelWinCondition.end(),
                                   [&](const Progress& p) { return p.first == c; });
        // Only missing targets are added, starting at 0, so a second call with the same targets
        // keeps the progress made so far.
        if (!present) levelWinCondition.emplace_back(c, 0);
    }
}

// Adds to the progress instead of replacing it, and credits the first entry where both target and
// requirement match. CollectColor with 10 and requirement 3 adds 10 to the target for colour 3;
// without such a target nothing changes.
void GameController::UpdateWinCondition(LevelTarget levelTarget, int score, int additionalValue) {
    for (Progress& p : levelWinCondition)
        if (p.first.target == levelTarget && p.first.additionalRequirement == additionalValue) {
            p.second += score;
            return;
        }
}

int GameController::GetCurrentScore() const {
    for (const Progress& p : levelWinCondition)
        if (p.first.target == LevelTarget::Score) return p.second;
    return -1;
}

// A level without a Score target reads -1; the tables start from 0.
int GameController::GetScoreForTables() const {
    return std::max(0, GetCurrentScore());
}

int GameController::GetGoalScore() const {
    const WinCondition* score = FirstScoreTarget(levelInformation);
    return score ? GetRemainGoal(*score, 0) : -1;
}

bool GameController::PreCheckWin(int pointAdd) const {
    // Without a Score target there is no score goal to reach early: -1 + points >= -1 would stop
    // every transfer at the first stack of ten and leave the level unplayable.
    if (!FirstScoreTarget(levelInformation)) return false;
    // Reaching the goal exactly counts: with a score of 90 and a goal of 100, 10 points are
    // enough.
    return GetCurrentScore() + pointAdd >= GetGoalScore();
}

bool GameController::WouldWinWith(const std::vector<PendingClear>& clears) const {
    // Without a Score target there is no score goal to reach early (PreCheckWin).
    if (!levelInformation || !FirstScoreTarget(levelInformation)) return false;
    // The clears are credited to a copy, so asking the question leaves the real progress alone.
    std::vector<Progress> projected = levelWinCondition;
    // Follows the matching rule of UpdateWinCondition; the two must stay in step or the forecast
    // will differ from the real credit.
    auto credit = [&projected](LevelTarget target, int amount, int requirement) {
        for (Progress& p : projected)
            if (p.first.target == target && p.first.additionalRequirement == requirement) {
                p.second += amount;
                return;
            }
    };
    // A clear counts twice, for the score and for its colour. With the score at 95 of 100 and
    // colour 2 at 4 of 10, a clear of 6 in colour 2 meets both targets, while 6 in colour 3 leaves
    // the collect target open.
    for (const PendingClear& c : clears) {
        credit(LevelTarget::Score, c.amount, -1);
        credit(LevelTarget::CollectColor, c.amount, c.color);
    }
    for (const WinCondition& c : levelInformation->condition) {
        auto it =
            std::find_if(projected.begin(), projected.end(), [&](const Progress& p) { return p.first == c; });
        if (it != projected.end() && GetRemainGoal(c, it->second) > 0) return false;
    }
    return true;
}

bool GameController::IsWinLevel() const {
    if (!levelInformation) return false;
    for (const WinCondition& c : levelInformation->condition) {
        auto it = std::find_if(levelWinCondition.begin(), levelWinCondition.end(),
                               [&](const Progress& p) { return p.first == c; });
        // A target without a progress entry does not hold back the win.
        if (it != levelWinCondition.end() && GetRemainGoal(c, it->second) > 0) return false;
    }
    return true;
}

GameController::NotCompleted GameController::GetNotCompletedCondition() const {
    // Returns the first open target in target order, even if several are open.
    for (const Progress& p : levelWinCondition)
        if (GetRemainGoal(p.first, p.second) > 0) return {p.first, p.second};
    return {};
}

std::vector<int> GameController::GetCurrentPoints() const {
    std::vector<int> points;
    for (const Progress& p : levelWinCondition) points.push_back(p.second);
    return points;
}

void GameController::RefreshUIAfterWinConditionUpdate() {
    ++winChecks_;
    // Stops at 0, so a check that was not announced through ExpectWinCheck cannot push the count
    // negative.
    if (winChecksPending_ > 0) --winChecksPending_;
    int s = GetCurrentScore();
    if (UIController* ui = UIController::Instance())
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->SetProgress(s, GetGoalScore());
    if (board) {
        // The locks are checked before the win test, so progress credited by opening them counts
        // in this same pass.
        board->CheckUnlock(s);
        board->CheckColorUnlock(-1, -1);
    }
    if (IsWinLevel()) {
        // Cleared before End runs, so code called from there already sees play as over.
        isGamePlaying = false;
        if (StageControl* stage = StageControl::Instance()) stage->End(true);
    }
}
