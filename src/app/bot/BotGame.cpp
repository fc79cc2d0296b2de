/*
 * Plays one level on one seed with a Player and records how it went. PlayGame builds a scenario,
 * starts a SimSession, then alternates Player::Choose and SimSession::Apply until the level ends,
 * a step fails or the move cap is reached, and finally copies counters and score into a
 * GameRecord. ToJson and FromJson carry records through JSON, so their key names have to stay in
 * step.
 */
#include "app/bot/BotGame.h"

#include "puzzle/board/GameController.h"
#include "puzzle/board/PuzzleInspect.h"

namespace hexstack::bot {

namespace {

std::string MoveText(const SimMove& m) {
    switch (m.kind) {
        case SimMove::Kind::Place:
            return std::to_string(m.stack) + "@" + std::to_string(m.cell);
        case SimMove::Kind::Hammer:
            return "hammer@" + std::to_string(m.cell);
        case SimMove::Kind::Reroll:
            return "reroll";
        default:
            return "?";
    }
}

// The random policy's own stream: the same for a level and seed whatever else ran before.
uint64_t PolicySeed(int level, uint64_t seed) {
    // The level is widened before the multiplication, so the product wraps in unsigned arithmetic
    // instead of overflowing an int.
    return (static_cast<uint64_t>(level) * 0x9E3779B97F4A7C15ull) ^ (seed + 0x632BE59BD9B4E019ull);
}

}  // namespace

nlohmann::json GameRecord::ToJson() const {
    return {{"policy", PolicyName(policy)},
            {"level", level},
            {"seed", seed},
            {"result", result},
            {"drops", drops},
            {"score", score},
            {"goal", goal},
            {"open", openTarget},
            {"hammers", hammers},
            {"rerolls", rerolls},
            {"moves", moves},
            {"trials", trials},
            {"copies", copies},
            {"error", error}};
}

// A missing key takes the default beside it and an unknown policy name becomes Greedy, but a key
// holding an incompatible type throws. The defaults also fix the type read: uint64_t{0} and 0ll
// keep 64-bit values from being cut down to int.
GameRecord GameRecord::FromJson(const nlohmann::json& j) {
    GameRecord r;
    r.policy = ParsePolicy(j.value("policy", "greedy")).value_or(Policy::Greedy);
    r.level = j.value("level", 0);
    r.seed = j.value("seed", uint64_t{0});
    r.result = j.value("result", "");
    r.drops = j.value("drops", 0);
    r.score = j.value("score", 0);
    r.goal = j.value("goal", 0);
    r.openTarget = j.value("open", "");
    r.hammers = j.value("hammers", 0);
    r.rerolls = j.value("rerolls", 0);
    r.moves = j.value("moves", std::vector<std::string>{});
    r.trials = j.value("trials", 0ll);
    r.copies = j.value("copies", 0ll);
    r.error = j.value("error", "");
    return r;
}

GameRecord PlayGame(Policy policy, int level, uint64_t seed) {
    GameRecord record;
    record.policy = policy;
    record.level = level;
    record.seed = seed;
    std::string error;
    // Level 7 with seed 3 gives {"level": 7, "seed": 3}, which then goes through the ordinary
    // scenario parser.
    const std::string json =
        "{\"level\": " + std::to_string(level) + ", \"seed\": " + std::to_string(seed) + "}";
    auto scenario = ParseSimScenario(json, &error);
    if (!scenario) {
        // result stays empty on this path, as no session exists to ask for one.
        record.error = error;
        return record;
    }
    SimSession session(std::move(*scenario));
    if (!session.Start(&error)) {
        record.error = error;
        return record;
    }
    Player player(policy, PolicySeed(level, seed));
    if (policy == Policy::Lookahead) {
        // What it may spend to escape a loss: one reroll and one hammer a game.
        player.hammersHeld = 1;
        player.rerollsHeld = 1;
    }
    // Rerolls and hammers use up a turn as well, so the cap covers moves of every kind.
    for (int turn = 0; turn < kMoveCap && !session.Ended(); ++turn) {
        std::optional<SimMove> move = player.Choose(session);
        if (!move) {
            record.error = "no move to play on a level still running";
            break;
        }
        if (!session.Apply(*move, &error)) {
            record.error = error;
            break;
        }
        record.moves.push_back(MoveText(*move));
        if (move->kind == SimMove::Kind::Place) ++record.drops;
        if (move->kind == SimMove::Kind::Hammer) ++record.hammers;
        if (move->kind == SimMove::Kind::Reroll) ++record.rerolls;
    }
    record.trials = player.trials;
    record.copies = player.copies;
    record.result = session.Result();
    if (GameController* game = session.game()) {
        record.score = game->GetCurrentScore();
        record.goal = game->GetGoalScore();
        // Anything but a win gets here, so a game stopped by the cap or an error can name its open
        // target too.
        if (record.result != "won") {
            GameController::NotCompleted open = game->GetNotCompletedCondition();
            if (open.condition) {
                record.openTarget = LevelTargetName(open.condition->target);
                if (open.condition->target == LevelTarget::CollectColor)
                    record.openTarget += " " + std::to_string(open.condition->additionalRequirement);
            }
        }
    }
    return record;
}

}  // namespace hexstack::bot
