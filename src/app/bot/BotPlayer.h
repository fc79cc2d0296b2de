// The playing bot's choice of each move. It plays the real level screen (a SimSession) and judges
// a candidate drop by the board it settles into: the drop is made on a copy of the running game
// (a forked copy of this process, so every rule, timer and random draw is the game's own) and the
// settled board is scored by the evaluation below. docs/difficulty.md describes the policies.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "puzzle/sim/Sim.h"

namespace hexstack::bot {

enum class Policy { Greedy, Lookahead, Random };

std::optional<Policy> ParsePolicy(const std::string& name);
const char* PolicyName(Policy policy);

// What the evaluation reads of a settled board.
struct BoardView {
    struct Cell {
        bool open = false;        // an Open cell (closed cells hold no stack)
        std::vector<int> pieces;  // bottom to top
        std::vector<int> neighbors;
        int Head() const { return pieces.empty() ? -1 : pieces.back(); }
        int Colours() const;
    };
    std::vector<Cell> cells;
    int cleared = 0;         // pieces cleared since the decision began
    int targetProgress = 0;  // progress of the targets other than the score, each up to its goal
    bool won = false, lost = false;
};

// The state of the session's board, its clears counted from `clearedAtRoot`.
BoardView ViewOf(const SimSession& session, int clearedAtRoot);
// The evaluation: a win above everything, a loss below everything, then
// 10 x pieces cleared + 5 x target progress + 4 x free open cells + 2 x neighbouring stacks with
// the same top colour - 1 x colours buried under a stack's top group.
double Evaluate(const BoardView& view);

class Player {
  public:
    // `seed` drives the random policy only.
    Player(Policy policy, uint64_t seed);

    // The next move on a settled board: a drop, or for the lookahead policy a booster it still
    // holds when every drop would lose. Nullopt when nothing can be played.
    std::optional<SimMove> Choose(SimSession& session);

    // Scores every distinct drop on the board as it stands (slots with the same stack are tried
    // once), best first; ties keep the order of LegalMoves.
    struct Scored {
        SimMove move;
        double value = 0;
    };
    std::vector<Scored> ScoreDrops(SimSession& session, int clearedAtRoot);
    // The value of one drop: resolved on a forked copy of the game, or, when the stack's top
    // matches no neighbouring top (nothing can move, so the rules resolve nothing), read off the
    // board with the stack added. `resolveAlways` forces the copy (the tests compare the two).
    double ScoreDrop(SimSession& session, const SimMove& move, int clearedAtRoot, bool resolveAlways = false);

    int hammersHeld = 0, rerollsHeld = 0;
    long long copies = 0;  // forked copies made

  private:
    std::optional<SimMove> ChooseLookahead(SimSession& session);
    // The value of a drop read off the board when nothing can move; nullopt when it must be resolved.
    std::optional<double> QuickValue(SimSession& session, const SimMove& move, int clearedAtRoot) const;
    // The work a copy does to resolve a drop and score the settled board.
    std::function<double()> ResolveOnCopy(SimSession& session, const SimMove& move, int clearedAtRoot);
    Policy policy_;
    std::mt19937_64 random_;
};

// Runs `work` on a copy of this process (fork) and returns what it computed; nullopt when the copy
// could not be made or died. The copy's changes never reach this process.
std::optional<double> InCopy(const std::function<double()>& work);

// The same in two halves, so several copies can run side by side: Start forks the copy (nullopt
// when it cannot), Finish waits for its answer.
struct RunningCopy {
    int pid = -1;
    int fd = -1;
};
std::optional<RunningCopy> StartCopy(const std::function<double()>& work);
std::optional<double> FinishCopy(const RunningCopy& copy);

}  // namespace hexstack::bot
