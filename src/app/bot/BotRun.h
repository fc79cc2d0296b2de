// `hexstack bot`: plays the chosen levels on many seeds with one or more policies, in parallel on
// worker processes, and writes report.json and difficulty.png. docs/difficulty.md describes it.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot/BotGame.h"

namespace hexstack::bot {

struct BotOptions {
    std::vector<int> levels;  // default: every packaged level from 1 to 50
    int seeds = 100;          // seeds 1..N
    std::vector<Policy> policies{Policy::Greedy};
    int jobs = 0;  // 0: every core this process may run on
    std::string out = "bot-report";
};

// Reads `[--levels A-B|A,B,..] [--seeds N] [--policy P[,P..]] [--jobs J] [--out DIR]`.
std::optional<BotOptions> ParseBotOptions(const std::vector<std::string>& args, std::string* error);

// The cores this process may run on.
int UsableCores();

struct Progress {
    int gamesDone = 0, games = 0;
    int levelsDone = 0, levels = 0;  // (policy, level) groups with every seed played
    double seconds = 0;              // since the start
};

// Plays every game (for each policy, each level, each seed) on `jobs` worker processes; the records
// come back in that order whatever the number of workers. `onProgress` is called as games finish.
std::vector<GameRecord> PlayAll(const BotOptions& options, int jobs,
                                const std::function<void(const Progress&)>& onProgress = {});

struct RunFigures {
    int jobs = 0, cores = 0;
    double seconds = 0, cpuSeconds = 0;
};

// Per policy and level: win rate, drops to the end (median and spread), score reached and the
// targets left open on losses.
nlohmann::ordered_json BuildReport(const BotOptions& options, const std::vector<GameRecord>& games,
                                   const RunFigures& figures);

int RunBotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hexstack::bot
