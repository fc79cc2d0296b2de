// `hexstack sim SCENARIO.json`: plays scripted placements on a board with the real level screen
// (its board, cells, generator and targets) headless on the virtual clock, and prints what happened
// as JSON. docs/sim.md describes the scenario and the output.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "puzzle/levels/LevelResource.h"

namespace engine {
class ClockSource;
class FakeClock;
class RandomSource;
class World;
}  // namespace engine
class Board;
class GameController;
class LevelControl;
class Tile;

struct SimMove {
    enum class Kind { Place, Hammer, Swap, Reroll, Ad };
    int stack = 0;  // Place: the waiting slot 1-3
    int cell = 0;   // Place, Hammer, Ad: the cell; Swap: the cell the drag starts on
    Kind kind = Kind::Place;
    int to = -1;  // Swap: the cell it is let go over
};

// The full-screen ad on screen, as the run's ad network shows it.
struct SimAdCard {
    bool rewarded = false;  // the video has paid
    bool closable = false;
    engine::Vec2 closeButton;  // screen pixels
};

// The ad network a run plays rewarded videos on. `hexstack sim` gives its simulated network; a
// session without one cannot play ad moves.
struct SimAds {
    // Installs the network for the session's world; the handle keeps it until the world ends.
    std::function<std::shared_ptr<void>(engine::World&)> install;
    std::function<std::optional<SimAdCard>()> card;
};

struct SimScenario {
    LevelResource resource;    // the board and level information to play
    std::optional<int> level;  // the packaged level it came from
    std::optional<uint64_t> seed;
    std::vector<SimMove> moves;
};

// Reads a scenario; nullopt with a one-line reason when it is malformed or names what does not
// exist (an unknown level or cell, a neighbour that is no cell).
std::optional<SimScenario> ParseSimScenario(const std::string& text, std::string* error);

// One run of the level screen on a fresh world. Every call steps the world on the virtual clock.
class SimSession {
  public:
    static constexpr double kFrame = 1.0 / 60.0;
    // Game seconds a placement may take to settle before the run is declared stuck.
    static constexpr double kSettleLimit = 120.0;

    explicit SimSession(SimScenario scenario, SimAds ads = {});
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Builds the level screen and runs until the stacks can be picked up. False with a reason when
    // the level cannot start.
    bool Start(std::string* error);
    // Checks the move against the board now, plays it with the pointer (press on the slot, move
    // over the cell, release) and runs until the board is quiet. False with a reason when the move
    // is not legal, the drop is refused or the board does not settle.
    bool Apply(const SimMove& move, std::string* error);
    // The pointer part of Apply alone: press on the slot, move over the cell, release. False with a
    // reason when the move is not legal now or the drop was refused.
    bool Drop(const SimMove& move, std::string* error);
    // Booster and ad moves without the wait for rest: the booster is triggered as its button does
    // (every booster is available and free here: there is no player level or store) and its target
    // pressed with the pointer; an ad cell is tapped and its video watched to the reward and closed.
    bool PlayBooster(const SimMove& move, std::string* error);
    bool WatchAd(const SimMove& move, std::string* error);
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Runs frames until nothing is moving, clearing or flying and the waiting set is ready, or the
    // limit passes (false).
    bool RunUntilQuiet(double limitSeconds = kSettleLimit);
    // Whether being at rest includes the next waiting stacks having slid in (true; a caller that only
    // reads the board after a move, such as the bot's look at a copy of the game, may skip it).
    bool waitForWaitingSet = true;
    void RunSeconds(double seconds);

    // A trial drop on a board at rest: the stack offered in slot `move.stack` is dropped on
    // `move.cell` as a release over the cell drops it, the board resolves it by its own rules on the
    // virtual clock until it is at rest again (or the level is decided), `read` looks at the result,
    // and the level is put back as it was: every cell's stack, type and lock counter, the opened
    // cells, the targets' progress, the verdict and this session's counts and log. A copy of the
    // slot's stack is dropped, so the waiting stacks, the generator and the random stream are not
    // touched; the end sequence of a decided level does not play. The world's clock runs on through
    // the trial, so looks already under way (an opened lock hiding) may finish meanwhile. Nullopt
    // when the drop is not legal now, the board was not at rest, or it did not come to rest.
    std::optional<double> TryDrop(const SimMove& move, const std::function<double()>& read);

    // "playing", "won" or "lost".
    std::string Result() const;
    bool Ended() const;
    std::vector<SimMove> LegalMoves() const;
    nlohmann::ordered_json Output() const;
    const nlohmann::ordered_json& Events() const { return events_; }

    engine::World& world() { return *world_; }
    Board* board() const;
    GameController* game() const;
    LevelControl* level() const;
    int lastSettleFrames() const { return lastSettleFrames_; }
    long long frames() const { return frames_; }

    // Piece bookkeeping for conservation checks.
    int initialPieces = 0, placedPieces = 0, clearedPieces = 0, hammeredPieces = 0;
    int movesApplied = 0;

  private:
    struct TrialState;  // SimTrial.cpp
    void CaptureTrial(TrialState& state) const;
    void RestoreTrial(const TrialState& state);
    void Step();
    bool WaitingSetReady() const;
    // Press and release at a screen point, or press at one, move to another and release there.
    void Tap(engine::Vec2 at);
    void DragPointer(engine::Vec2 from, engine::Vec2 to);
    std::optional<engine::Vec2> CellPoint(int cell) const;
    std::string MoveName(const SimMove& move) const;
    void OnBoardEvent(const struct BoardEvent& e);
    void Log(nlohmann::ordered_json entry);

    SimScenario scenario_;
    SimAds ads_;
    std::shared_ptr<void> adsHandle_;
    // Wall-clock time moves with the frames, so ad cooldowns behave as in play.
    std::shared_ptr<engine::FakeClock> clock_;
    std::shared_ptr<engine::ClockSource> previousClock_;
    std::unique_ptr<engine::World> world_;
    nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
    long long frames_ = 0;
    int lastSettleFrames_ = 0;
    int clears_ = 0;
    int hammers_ = 0, swaps_ = 0;
    std::size_t rerollEvent_ = static_cast<std::size_t>(-1);
    bool endLogged_ = false;
    bool subscribed_ = false;
    engine::Ref<Tile> trialSlot_;  // carries the copy of the stack a trial drops
    std::shared_ptr<engine::RandomSource> trialRandom_;
};

// The command: reads the scenario, runs it and prints the output on `out`. Returns 0, or 2 with a
// message on `err` for a scenario that cannot be read or played. `seedOption` (--seed) applies when
// the scenario sets no seed; without either the seed is 0. `ads` is the network ad moves watch their
// videos on.
int RunSim(const std::string& path, std::ostream& out, std::ostream& err,
           std::optional<uint64_t> seedOption = std::nullopt, const SimAds& ads = {});
