// The playing bot's choice of each move. It plays the real level screen (a SimSession) and judges
// a candidate drop by the board it settles into: the drop is played as a trial on the running game
// (SimSession::TryDrop: the board's own rules resolve it on the virtual clock, then the level is put
// back as it was) and the settled board is scored by the evaluation below. The lookahead policy's
// second step plays the drop for real on a forked copy of the process, so the copy draws the next
// stacks as the game would. docs/difficulty.md describes the policies.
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
    // How a drop that can move is resolved: a trial drop on the running game, or the same drop
    // played on a forked copy of the process (the reference the tests hold the trials to).
    enum class Resolve { Trial, Fork };
    // The value of one drop: resolved, or, when the stack's top matches no neighbouring top (nothing
    // can move, so the rules resolve nothing), read off the board with the stack added.
    // `resolveAlways` resolves it in any case (the tests compare the ways).
    double ScoreDrop(SimSession& session, const SimMove& move, int clearedAtRoot, bool resolveAlways = false,
                     Resolve how = Resolve::Trial);

    int hammersHeld = 0, rerollsHeld = 0;
    Resolve resolve = Resolve::Trial;  // how ScoreDrops resolves the drops that can move
    long long trials = 0;              // drops resolved as trials
    long long copies = 0;              // forked copies made (the lookahead policy's second step)

  private:
    std::optional<SimMove> ChooseLookahead(SimSession& session);
    // The value of a drop read off the board when nothing can move; nullopt when it must be resolved.
    std::optional<double> QuickValue(SimSession& session, const SimMove& move, int clearedAtRoot) const;
    // The same on the offered stacks and the board's view as they stand (the view is left as given).
    std::optional<double> QuickValue(SimSession& session, const SimMove& move,
                                     const std::vector<std::vector<int>>& offered, BoardView& view) const;
    // A drop resolved as a trial and its settled board scored.
    double ResolveTrial(SimSession& session, const SimMove& move, int clearedAtRoot);
    // The work a forked copy does to resolve a drop and score the settled board.
    std::function<double()> ResolveOnCopy(SimSession& session, const SimMove& move, int clearedAtRoot);
    Policy policy_;
    std::mt19937_64 random_;
};

// Runs `work` on a copy of this process (fork) and returns what it computed; nullopt when the copy
// could not be made or died. The copy's changes never reach this process.
std::optional<double> InCopy(const std::function<double()>& work);

}  // namespace hexstack::bot
