/*
 * Chooses the bot's moves by giving boards a number and picking the highest. ViewOf flattens a
 * session into a BoardView and Evaluate scores it; ScoreDrops does this for the legal drops,
 * reading the quiet ones off the view through QuickValue and playing the others out, either as a
 * trial on the session or in a forked child. Greedy takes the best drop, lookahead replays the
 * first few in children to find the best follow-up, and random skips scoring. Playing the chosen
 * move is left to the caller.
 */
#include "app/bot/BotPlayer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <utility>

#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/PuzzleInspect.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/levels/LevelControl.h"

namespace hexstack::bot {

namespace {

// Far larger than ordinary board points, so a decided level outranks them. A loss scores about
// -1e6, still above kRefused at -2e6, so a losing drop stays available when nothing better exists.
constexpr double kWin = 1e6;
constexpr double kRefused = -2e6;  // a drop the game did not take: never chosen
// Values beyond these mean the drop alone ended the level.
constexpr double kDecided = 5e5;
// How many of the greedy policy's best drops the lookahead policy looks past.
constexpr std::size_t kLookaheadWidth = 4;

// The stacks offered in each slot (1-3), bottom to top; empty when the slot offers none.
std::vector<std::vector<int>> OfferedStacks(const SimSession& session) {
    std::vector<std::vector<int>> slots(4);
    if (LevelControl* level = session.level())
        for (const auto& slot : WaitingJson(*level)) {
            const int k = slot["slot"].get<int>();
            if (k >= 1 && k <= 3 && slot["offered"].get<bool>())
                slots[k] = slot["pieces"].get<std::vector<int>>();
        }
    return slots;
}

}  // namespace

std::optional<Policy> ParsePolicy(const std::string& name) {
    if (name == "greedy") return Policy::Greedy;
    if (name == "lookahead") return Policy::Lookahead;
    if (name == "random") return Policy::Random;
    return std::nullopt;
}

// GameRecord stores these names and reads them back with ParsePolicy, so the two functions must
// change together.
const char* PolicyName(Policy policy) {
    switch (policy) {
        case Policy::Greedy:
            return "greedy";
        case Policy::Lookahead:
            return "lookahead";
        case Policy::Random:
            return "random";
    }
    return "?";
}

int BoardView::Cell::Colours() const {
    // Colour ids are small: a bit each, with a sorted copy for any beyond.
    uint64_t seen = 0;
    // The mask has 64 bits, and shifting by a negative amount or by 64 or more is undefined, so
    // other ids go to the slower count. {2, 2, 5} sets bits 2 and 5 and gives 2; {1, 70, 70} is
    // sorted, loses its duplicate and gives 2 as well.
    bool large = false;
    for (int p : pieces) {
        if (p >= 0 && p < 64)
            seen |= uint64_t{1} << p;
        else
            large = true;
    }
    if (!large) return std::popcount(seen);
    std::vector<int> distinct = pieces;
    std::sort(distinct.begin(), distinct.end());
    return static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
}

// clearedAtRoot is the count before the move being judged, so cleared holds just what was gained
// since: 27 now against 21 at the root gives 6.
BoardView ViewOf(const SimSession& session, int clearedAtRoot) {
    BoardView view;
    view.cleared = session.clearedPieces - clearedAtRoot;
    if (Board* board = session.board())
        for (const PlatformPiece* c : board->platformPieces) {
            BoardView::Cell cell;
            cell.open = c->platType == PlatType::Open;
            if (c->tile)
                for (const PiecePro* p : c->tile->piecePros) cell.pieces.push_back(p->id);
            // Neighbours are kept as ids, which Evaluate uses as indices into cells; that needs a
            // cell's id to match its position in platformPieces.
            for (const PlatformPiece* n : c->neighbor)
                if (n) cell.neighbors.push_back(n->id);
            view.cells.push_back(std::move(cell));
        }
    // Progress is capped so that overshooting a target earns nothing: progress 12 where
    // GetRemainGoal(condition, 0) gives 10 counts as 10. Score targets are left out.
    if (GameController* game = session.game())
        for (const auto& [condition, progress] : game->levelWinCondition)
            if (condition.target != LevelTarget::Score)
                view.targetProgress += std::min(progress, std::max(0, GetRemainGoal(condition, 0)));
    const std::string result = session.Result();
    view.won = result == "won";
    view.lost = result == "lost";
    return view;
}

// An undecided board with 6 pieces cleared, target progress 3, 5 free open cells, 2 matching pairs
// and 4 buried colours scores 60 + 15 + 20 + 4 - 4 = 95. Decided boards keep the progress term, so
// among wins, or among losses, the one that gained more ranks higher.
double Evaluate(const BoardView& view) {
    const double progress = 10.0 * view.cleared + 5.0 * view.targetProgress;
    if (view.won) return kWin + progress;
    if (view.lost) return -kWin + progress;
    int free = 0, buried = 0;
    std::vector<std::pair<int, int>> pairs;  // each neighbouring pair once, whichever side lists it
    for (std::size_t i = 0; i < view.cells.size(); ++i) {
        const BoardView::Cell& c = view.cells[i];
        if (c.pieces.empty()) {
            free += c.open ? 1 : 0;
            continue;
        }
        buried += c.Colours() - 1;
        for (int n : c.neighbors) {
            if (n < 0 || static_cast<std::size_t>(n) >= view.cells.size() || n == static_cast<int>(i))
                continue;
            if (view.cells[static_cast<std::size_t>(n)].Head() == c.Head())
                pairs.emplace_back(std::min<int>(n, static_cast<int>(i)),
                                   std::max<int>(n, static_cast<int>(i)));
        }
    }
    // Cells 3 and 7 that list each other both give (3, 7); sorting puts the twins side by side so
    // unique can drop one.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return progress + 4.0 * free + 2.0 * static_cast<double>(pairs.size()) - 1.0 * buried;
}

// Runs work in a forked child, which has its own copy of memory, and brings its one double back
// through a pipe. Changes work makes in memory, such as played moves or raised counters, end with
// the child. fork carries over just the calling thread, so work must not wait for another one. An
// empty result means no pipe, no child, or a child that ended without sending a full value.
std::optional<double> InCopy(const std::function<double()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const double value = work();
        const char* p = reinterpret_cast<const char*>(&value);
        std::size_t left = sizeof value;
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) p += n, left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);  // the copy leaves without running this process's destructors
    }
    ::close(fds[1]);
    const int fd = fds[0];
    double value = 0;
    char* p = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, p + got, sizeof value - got);
        // The parent closed its own write end above, so a child that dies early shows up as end of
        // file here instead of blocking the read.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    int status = 0;
    // Reaping the child keeps finished copies from piling up as zombies; an interrupting signal
    // just restarts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (got != sizeof value) return std::nullopt;
    return value;
}

Player::Player(Policy policy, uint64_t seed) : policy_(policy), random_(seed) {}

std::optional<double> Player::QuickValue(SimSession& session, const SimMove& move, int clearedAtRoot) const {
    BoardView view = ViewOf(session, clearedAtRoot);
    return QuickValue(session, move, OfferedStacks(session), view);
}

// An empty result means the drop may set off a pour and has to be played out; kRefused means it
// cannot be made. view must show the board before the drop, with the target cell empty: it is
// edited in place for scoring and then put back, so one view serves a whole list of moves.
std::optional<double> Player::QuickValue(SimSession& session, const SimMove& move,
                                         const std::vector<std::vector<int>>& offered,
                                         BoardView& view) const {
    Board* board = session.board();
    PlatformPiece* cell = board ? board->Cell(move.cell) : nullptr;
    if (!cell || move.stack < 1 || move.stack > 3 || offered[static_cast<std::size_t>(move.stack)].empty())
        return kRefused;
    const std::vector<int>& stack = offered[static_cast<std::size_t>(move.stack)];
    for (const PlatformPiece* n : cell->neighbor)
        if (n && n->IsHavePiece() && n->GetHeadID() == stack.back()) return std::nullopt;
    // Nothing can pour to or from a stack whose top matches no neighbouring top, and the rest of the
    // board was already at rest: the settled board is this one with the stack added, lost when it
    // took the last free open cell.
    if (static_cast<std::size_t>(move.cell) >= view.cells.size()) return kRefused;
    std::vector<int>& pieces = view.cells[static_cast<std::size_t>(move.cell)].pieces;
    pieces = stack;
    const bool lostBefore = view.lost;
    // With two free open cells, one is left and the game goes on; with one, the drop scores as a
    // loss, about -1e6.
    view.lost = std::none_of(view.cells.begin(), view.cells.end(),
                             [](const BoardView::Cell& c) { return c.open && c.pieces.empty(); });
    const double value = Evaluate(view);
    pieces.clear();
    view.lost = lostBefore;
    return value;
}

// The returned function plays the move without undoing it, so it is meant to run inside InCopy. It
// holds the session by reference and must run while that still exists.
std::function<double()> Player::ResolveOnCopy(SimSession& session, const SimMove& move, int clearedAtRoot) {
    ++copies;
    return [&session, move, clearedAtRoot] {
        // Only the board is read afterwards: the next stacks need not have slid in.
        session.waitForWaitingSet = false;
        std::string error;
        if (!session.Apply(move, &error)) return kRefused;
        return Evaluate(ViewOf(session, clearedAtRoot));
    };
}

double Player::ResolveTrial(SimSession& session, const SimMove& move, int clearedAtRoot) {
    ++trials;
    return session
        .TryDrop(move, [&session, clearedAtRoot] { return Evaluate(ViewOf(session, clearedAtRoot)); })
        .value_or(kRefused);
}

// resolveAlways skips the quick reading, for a caller such as ScoreDrops that has already tried
// it.
double Player::ScoreDrop(SimSession& session, const SimMove& move, int clearedAtRoot, bool resolveAlways,
                         Resolve how) {
    if (!resolveAlways)
        if (std::optional<double> quick = QuickValue(session, move, clearedAtRoot)) return *quick;
    if (how == Resolve::Fork) return InCopy(ResolveOnCopy(session, move, clearedAtRoot)).value_or(kRefused);
    return ResolveTrial(session, move, clearedAtRoot);
}

std::vector<Player::Scored> Player::ScoreDrops(SimSession& session, int clearedAtRoot) {
    std::vector<Scored> scored;
    const std::vector<std::vector<int>> offered = OfferedStacks(session);
    // The board as it stands, for the drops read off it (each adds its stack and takes it away).
    BoardView root = ViewOf(session, clearedAtRoot);
    for (const SimMove& m : session.LegalMoves()) {
        if (m.kind != SimMove::Kind::Place) continue;
        // A slot holding the same stack as an earlier one gives the same boards.
        bool repeat = false;
        // With slots 1 and 3 both offering {2, 2, 5}, the drops from slot 3 are skipped.
        for (int earlier = 1; earlier < m.stack; ++earlier)
            if (offered[static_cast<std::size_t>(earlier)] == offered[static_cast<std::size_t>(m.stack)])
                repeat = true;
        if (repeat) continue;
        std::optional<double> quick = QuickValue(session, m, offered, root);
        scored.push_back({m, quick ? *quick : ScoreDrop(session, m, clearedAtRoot, true, resolve)});
    }
    // A stable sort keeps equal drops in the order of LegalMoves, so ties break predictably.
    // Refused drops sink to the end, where they can be popped.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.value > b.value; });
    while (!scored.empty() && scored.back().value <= kRefused) scored.pop_back();
    return scored;
}

std::optional<SimMove> Player::Choose(SimSession& session) {
    switch (policy_) {
        case Policy::Random: {
            std::vector<SimMove> legal = session.LegalMoves();
            if (legal.empty()) return std::nullopt;
            return legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random_)];
        }
        case Policy::Greedy: {
            std::vector<Scored> scored = ScoreDrops(session, session.clearedPieces);
            if (scored.empty()) return std::nullopt;
            return scored.front().move;
        }
        case Policy::Lookahead:
            return ChooseLookahead(session);
    }
    return std::nullopt;
}

std::optional<SimMove> Player::ChooseLookahead(SimSession& session) {
    // The children measure from this same count, so a drop and its follow-up are credited
    // together.
    const int root = session.clearedPieces;
    // The best value reachable with one more drop from the session as it is now.
    auto bestNext = [this, &session, root] {
        if (session.Ended()) return Evaluate(ViewOf(session, root));
        std::vector<Scored> next = ScoreDrops(session, root);
        return next.empty() ? Evaluate(ViewOf(session, root)) : next.front().value;
    };
    std::vector<Scored> scored = ScoreDrops(session, root);
    if (scored.empty()) return std::nullopt;
    std::optional<SimMove> best;
    double bestValue = kRefused;
    for (std::size_t i = 0; i < scored.size() && i < kLookaheadWidth; ++i) {
        const SimMove move = scored[i].move;
        double value = scored[i].value;
        // A drop that already wins or loses keeps its value; the others are replaced by the best
        // value after one more drop. The child does the Apply, so the session here stays as it was
        // for the next candidate.
        if (value > -kDecided && value < kDecided) {
            ++copies;
            value = InCopy([&session, &move, &bestNext] {
                        std::string error;
                        if (!session.Apply(move, &error)) return kRefused;
                        return bestNext();
                    }).value_or(kRefused);
        }
        // The comparison is strict, so on a tie the drop ranked higher by ScoreDrops stays.
        // Testing best first guarantees a move even if every copy failed and gave kRefused.
        if (!best || value > bestValue) best = move, bestValue = value;
    }
    if (bestValue > -kDecided) return best;
    // Every drop looked at loses: spend what is held, the reroll first (a new set may fit), then the
    // hammer on the stack whose removal leaves the best next drop.
    if (rerollsHeld > 0) {
        --rerollsHeld;
        return SimMove{0, 0, SimMove::Kind::Reroll};
    }
    if (hammersHeld > 0) {
        std::optional<SimMove> smash;
        double smashValue = kRefused;
        for (const PlatformPiece* c : session.board()->platformPieces) {
            if (!c->IsHavePiece() || c->isBreaking) continue;
            const SimMove move{0, c->id, SimMove::Kind::Hammer};
            ++copies;
            const double value = InCopy([&session, &move, &bestNext] {
                                     std::string error;
                                     if (!session.Apply(move, &error)) return kRefused;
                                     return bestNext();
                                 }).value_or(kRefused);
            if (value > kRefused && (!smash || value > smashValue)) smash = move, smashValue = value;
        }
        if (smash) {
            --hammersHeld;
            return smash;
        }
    }
    // Nothing held helps, so the least bad of the losing drops is played.
    return best;
}

}  // namespace hexstack::bot
