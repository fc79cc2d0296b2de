// The puzzle at full speed, headless: resolving one placement that sets off a cascade of ten
// transfers and three clears (game seconds simulated per CPU second), and the per-frame cost of a
// 37-cell board whose every stack holds 20 pieces (the board's own step at rest and while a cascade
// runs, and the whole frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "puzzle/board/Board.h"
#include "puzzle/sim/Sim.h"

namespace {

// Found by searching random boards: one drop on the centre of a 19-cell hexagon gives ten
// transfers (and three stale ones dropped) and three clears over about ten game seconds.
const char* kCascade =
    R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1], "neighbors": [1, 3, 4]}, {"pieces": [0, 0, 0, 0, 2, 2, 2, 2], "neighbors": [2, 0, 4, 5]}, {"neighbors": [1, 5, 6]}, {"pieces": [0], "neighbors": [4, 0, 7, 8]}, {"pieces": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1], "neighbors": [5, 1, 0, 3, 8, 9]}, {"pieces": [2, 2, 2], "neighbors": [6, 2, 1, 4, 9, 10]}, {"neighbors": [2, 5, 10, 11]}, {"pieces": [0], "neighbors": [8, 3, 12]}, {"pieces": [2, 2, 2, 1, 1, 1, 1, 0, 0], "neighbors": [9, 4, 3, 7, 12, 13]}, {"neighbors": [10, 5, 4, 8, 13, 14]}, {"pieces": [0, 0, 0], "neighbors": [11, 6, 5, 9, 14, 15]}, {"pieces": [2, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1], "neighbors": [6, 10, 15]}, {"pieces": [1, 1], "neighbors": [13, 8, 7, 16]}, {"pieces": [1, 1, 1, 1, 1, 1, 1, 1], "neighbors": [14, 9, 8, 12, 16, 17]}, {"pieces": [1, 1, 1, 0], "neighbors": [15, 10, 9, 13, 17, 18]}, {"pieces": [1, 1, 2, 2, 2, 2, 2], "neighbors": [11, 10, 14, 18]}, {"pieces": [2, 2, 2, 2, 2], "neighbors": [17, 13, 12]}, {"pieces": [0, 0, 2, 2, 2, 2, 2], "neighbors": [18, 14, 13, 16]}, {"pieces": [1, 1, 1, 1, 1, 1, 1], "neighbors": [15, 14, 17]}]}, "stacks": ["0 0"], "seed": 1})";

SimScenario Scenario(const std::string& json) {
    std::string error;
    auto s = ParseSimScenario(json, &error);
    if (!s) throw std::runtime_error(error);
    return *s;
}

void BM_CascadePlacement(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    const SimScenario scenario = Scenario(kCascade);
    double gameSeconds = 0;
    long long frames = 0;
    int transfers = 0, clears = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SimSession session(scenario);
        std::string error;
        if (!session.Start(&error)) state.SkipWithError(error.c_str());
        const long long before = session.frames();
        state.ResumeTiming();
        if (!session.Apply({1, 9}, &error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        frames += session.frames() - before;
        gameSeconds += static_cast<double>(session.frames() - before) * SimSession::kFrame;
        transfers = clears = 0;
        for (const auto& e : session.Events()) {
            transfers += e["event"] == "transfer";
            clears += e["event"] == "clear";
        }
        state.ResumeTiming();
    }
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["transfers"] = transfers;
    state.counters["clears"] = clears;
}
BENCHMARK(BM_CascadePlacement)->Unit(benchmark::kMillisecond);

// A radius-3 hexagon (37 cells), neighbours in direction order, 20 pieces on every cell in two
// groups. At rest: the tops never match a neighbour's. With `cascade`: every stack is 15 pieces
// of colours 1 to 3 (no two neighbours alike) under 5 of colour 0; the centre is left empty for a
// stack of colour 0, and two opposite corners empty so the board is not lost at once. One drop on
// the centre then runs about twenty transfers and eighteen clears over some twenty game seconds.
struct Hexagon {
    std::string json;
    int centre = -1;
};

Hexagon Board37(bool cascade) {
    struct Axial {
        int q, r;
    };
    std::vector<Axial> cells;
    for (int r = -3; r <= 3; ++r)
        for (int q = -3; q <= 3; ++q)
            if (std::abs(q + r) <= 3) cells.push_back({q, r});
    auto index = [&](int q, int r) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i].q == q && cells[i].r == r) return static_cast<int>(i);
        return -1;
    };
    const int steps[6][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    Hexagon h;
    h.centre = index(0, 0);
    std::string json = R"({"board": {"cells": [)";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Three colourings of the hexagonal lattice: no two neighbours share a colour.
        int third = ((cells[i].q - cells[i].r) % 3 + 3) % 3;
        int bottom = cascade ? third + 1 : 3, top = cascade ? 0 : third;
        int split = cascade ? 15 : 8;
        const bool corner = std::abs(cells[i].q) == 3 && std::abs(cells[i].r) == 3;
        std::string pieces;
        if (!cascade || (static_cast<int>(i) != h.centre && !corner))
            for (int k = 0; k < 20; ++k)
                pieces += (pieces.empty() ? "" : ", ") + std::to_string(k < split ? bottom : top);
        std::string neighbours;
        for (const auto& s : steps)
            if (int n = index(cells[i].q + s[0], cells[i].r + s[1]); n >= 0)
                neighbours += (neighbours.empty() ? "" : ", ") + std::to_string(n);
        json += std::string(i ? ", " : "") + "{\"pieces\": [" + pieces + "], \"neighbors\": [" + neighbours +
                "]}";
    }
    h.json = json + "]}, " + (cascade ? "\"stacks\": [\"0 0 0 0\"], " : "") + "\"seed\": 1}";
    return h;
}

void BM_BoardStep37x20(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    SimSession session(Scenario(Board37(false).json));
    std::string error;
    if (!session.Start(&error)) state.SkipWithError(error.c_str());
    Board* board = session.board();
    for (auto _ : state) board->OnFrame();
    state.counters["cells"] = static_cast<double>(board->platformPieces.size());
}
BENCHMARK(BM_BoardStep37x20)->Unit(benchmark::kMicrosecond);

// The board's step while it is busy: transfers queued, pieces in flight, clears running. The board
// is taken out of the frame loop and stepped by hand, timed alone, between untimed frames of the
// rest of the level screen (routines, tweens, HUD). When a cascade has run out the board is set up
// and the stack dropped again.
void BM_BoardStep37x20Busy(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    const Hexagon hexagon = Board37(true);
    const SimScenario scenario = Scenario(hexagon.json);
    std::unique_ptr<SimSession> session;
    Board* board = nullptr;
    long long busyFrames = 0, queuedFrames = 0, transfers = 0;
    int cascades = 0;
    auto busy = [&] { return !session->Ended() && (board->IsHaveMoveInQueue() || board->IsAnimating()); };
    auto restart = [&] {
        if (session)
            for (const auto& e : session->Events()) transfers += e["event"] == "transfer";
        session.reset();
        session = std::make_unique<SimSession>(scenario);
        std::string error;
        if (!session->Start(&error) || !session->Drop({1, hexagon.centre}, &error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        board = session->board();
        board->SetEnabled(false);
        ++cascades;
        return true;
    };
    if (!restart()) return;
    for (auto _ : state) {
        if (!busy() && !restart()) return;
        queuedFrames += board->IsHaveMoveInQueue();
        ++busyFrames;
        auto t0 = std::chrono::steady_clock::now();
        board->OnFrame();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        session->world().Step(SimSession::kFrame);
    }
    for (const auto& e : session->Events()) transfers += e["event"] == "transfer";
    state.counters["cascades"] = cascades;
    state.counters["transfers_per_cascade"] = static_cast<double>(transfers) / cascades;
    state.counters["busy_frames_per_cascade"] = static_cast<double>(busyFrames) / cascades;
    state.counters["queued_share"] = static_cast<double>(queuedFrames) / static_cast<double>(busyFrames);
}
// Manual time is tiny next to the untimed frames around it: a fixed count of board steps, about
// twenty cascades, keeps the run short.
BENCHMARK(BM_BoardStep37x20Busy)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_LevelScreenFrame37x20(benchmark::State& state) {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    SimSession session(Scenario(Board37(false).json));
    std::string error;
    if (!session.Start(&error)) state.SkipWithError(error.c_str());
    for (auto _ : state) session.world().Step(SimSession::kFrame);
    state.counters["components"] = static_cast<double>(session.world().ComponentCount());
}
BENCHMARK(BM_LevelScreenFrame37x20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
