// One game of the bot: a packaged level played from its start to its end (won or lost; no revive
// is bought) on one seed by one policy, with the real level screen on the virtual clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bot/BotPlayer.h"

namespace hexstack::bot {

struct GameRecord {
    Policy policy = Policy::Greedy;
    int level = 0;
    uint64_t seed = 0;
    std::string result;  // "won", "lost", or "playing" when the move cap was reached
    int drops = 0;       // stacks placed
    int score = 0;
    int goal = 0;
    std::string openTarget;  // on a loss: the first target not met ("Score", "CollectColor 2", ...)
    int hammers = 0, rerolls = 0;
    std::vector<std::string> moves;  // "2@14" (slot 2 on cell 14), "hammer@3", "reroll"
    long long trials = 0;            // trial drops the choices resolved
    long long copies = 0;            // forked copies the choices made (lookahead)
    std::string error;               // the game could not be played to its end

    nlohmann::json ToJson() const;
    static GameRecord FromJson(const nlohmann::json& j);
};

// A game ends after this many moves at the latest (a level the bot cannot end counts as not won).
constexpr int kMoveCap = 400;

GameRecord PlayGame(Policy policy, int level, uint64_t seed);

}  // namespace hexstack::bot
