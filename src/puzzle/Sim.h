// `hexstack sim SCENARIO.json`: plays scripted placements on a board with the real level screen
// (its board, cells, generator and targets) headless on the virtual clock, and prints what happened
// as JSON. docs/sim.md describes the scenario and the output.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzle/LevelResource.h"

namespace engine {
class World;
}
class Board;
class GameController;
class LevelControl;

struct SimMove {
    int stack = 0;  // waiting slot 1-3
    int cell = 0;
};

struct SimScenario {
    LevelResource resource;           // the board and level information to play
    std::optional<int> level;         // the packaged level it came from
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

    explicit SimSession(SimScenario scenario);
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
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // Runs frames until nothing is moving, clearing or flying and the waiting set is ready, or the
    // limit passes (false).
    bool RunUntilQuiet(double limitSeconds = kSettleLimit);
    void RunSeconds(double seconds);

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
    void Step();
    bool WaitingSetReady() const;
    void OnBoardEvent(const struct BoardEvent& e);
    void Log(nlohmann::ordered_json entry);

    SimScenario scenario_;
    std::unique_ptr<engine::World> world_;
    nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
    long long frames_ = 0;
    int lastSettleFrames_ = 0;
    int clears_ = 0;
    bool endLogged_ = false;
    bool subscribed_ = false;
};

// The command: reads the scenario, runs it and prints the output on `out`. Returns 0, or 2 with a
// message on `err` for a scenario that cannot be read or played. `seedOption` (--seed) applies when
// the scenario sets no seed; without either the seed is 0.
int RunSim(const std::string& path, std::ostream& out, std::ostream& err,
           std::optional<uint64_t> seedOption = std::nullopt);
