// `hexstack bot`: its choices come from the real rules (a forked copy of the game, or the board as
// it stands when nothing can move), the same seed gives the same game with any number of workers,
// and the command writes a report and its picture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/bot/BotRun.h"
#include "app/bot/DifficultyChart.h"
#include "puzzle/PuzzleTestSupport.h"

namespace {

using namespace puzzle_test;
using namespace hexstack::bot;

std::unique_ptr<SimSession> Started(const std::string& json) {
    auto session = std::make_unique<SimSession>(Scenario(json));
    std::string error;
    EXPECT_TRUE(session->Start(&error)) << error;
    return session;
}

TEST(BotGame, TheSameLevelSeedAndPolicyGiveTheSameGame) {
    for (Policy policy : {Policy::Greedy, Policy::Random}) {
        GameRecord a = PlayGame(policy, 3, 5);
        GameRecord b = PlayGame(policy, 3, 5);
        EXPECT_TRUE(a.error.empty()) << a.error;
        EXPECT_NE(a.result, "playing") << PolicyName(policy);
        EXPECT_EQ(a.moves, b.moves) << PolicyName(policy);
        EXPECT_EQ(a.result, b.result);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.drops, static_cast<int>(a.moves.size()));
    }
}

TEST(BotRun, OneWorkerOrEightPlayTheSameGames) {
    BotOptions options;
    options.levels = {2, 4};
    options.seeds = 3;
    options.policies = {Policy::Greedy, Policy::Random};
    std::vector<GameRecord> one = PlayAll(options, 1);
    int calls = 0;
    std::vector<GameRecord> eight = PlayAll(options, 8, [&](const Progress& p) {
        ++calls;
        EXPECT_LE(p.gamesDone, p.games);
        EXPECT_LE(p.levelsDone, p.levels);
    });
    ASSERT_EQ(one.size(), 12u);
    ASSERT_EQ(eight.size(), 12u);
    EXPECT_EQ(calls, 12);
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_TRUE(one[i].error.empty()) << one[i].error;
        EXPECT_EQ(one[i].level, eight[i].level);
        EXPECT_EQ(one[i].seed, eight[i].seed);
        EXPECT_EQ(one[i].moves, eight[i].moves) << "game " << i;
        EXPECT_EQ(one[i].result, eight[i].result) << "game " << i;
    }
    // And the same as a game played here, outside any worker.
    GameRecord here = PlayGame(Policy::Greedy, 4, 2);
    EXPECT_EQ(here.moves, one[4].moves);
}

// A drop whose top matches no neighbouring top is read off the board with the stack added; the
// value must be the one the real resolution gives, on every such drop of real games.
TEST(BotPlayer, ADropNothingCanMoveFromScoresAsTheResolvedCopy) {
    int compared = 0;
    for (int level : {1, 12, 30}) {
        auto session = Started("{\"level\": " + std::to_string(level) + ", \"seed\": 4}");
        Player player(Policy::Greedy, 1);
        for (int turn = 0; turn < 6 && !session->Ended(); ++turn) {
            const int root = session->clearedPieces;
            for (const SimMove& m : session->LegalMoves()) {
                const double quick = player.ScoreDrop(*session, m, root);
                const long long before = player.trials;
                const double resolved = player.ScoreDrop(*session, m, root, true);
                ASSERT_EQ(player.trials, before + 1);
                EXPECT_DOUBLE_EQ(quick, resolved)
                    << "level " << level << " turn " << turn << " slot " << m.stack << " cell " << m.cell;
                ++compared;
            }
            auto move = player.Choose(*session);
            ASSERT_TRUE(move.has_value());
            std::string error;
            ASSERT_TRUE(session->Apply(*move, &error)) << error;
        }
    }
    EXPECT_GT(compared, 50);
}

// What the session shows of the game, without the looks of the obstacles: the world's clock runs on
// through a trial, so an opened lock's own hiding animation may finish meanwhile.
std::string RulesState(const SimSession& session) {
    auto out = session.Output();
    for (auto& cell : out["cells"]) cell.erase("obstacle");
    return out.dump();
}

// A whole game with every choice's drops resolved one way.
struct Played {
    std::vector<std::string> moves;
    std::string result;
    int score = 0;
};
Played PlayResolving(Player::Resolve how, int level, uint64_t seed, int maxTurns = kMoveCap) {
    auto session =
        Started("{\"level\": " + std::to_string(level) + ", \"seed\": " + std::to_string(seed) + "}");
    Player player(Policy::Greedy, 1);
    player.resolve = how;
    Played played;
    for (int turn = 0; turn < maxTurns && !session->Ended(); ++turn) {
        auto move = player.Choose(*session);
        if (!move) break;
        std::string error;
        EXPECT_TRUE(session->Apply(*move, &error)) << error;
        played.moves.push_back(std::to_string(move->stack) + "@" + std::to_string(move->cell));
    }
    played.result = session->Result();
    played.score = session->game()->GetCurrentScore();
    return played;
}

// Every drop that can move is scored by a trial on the running game; the trial must score it as the
// same drop played on a forked copy of the game does, and leave the game as it was, so a whole game
// chosen by trials is the game chosen by copies. The levels bring each kind of cell: score locks (4),
// ad cells (7), colour locks (13), wood (16), ice (18) and all of them (30).
TEST(BotPlayer, TrialDropsChooseAsForkedCopiesDo) {
    int compared = 0;
    for (int level : {4, 7, 13, 16, 18, 30}) {
        auto session = Started("{\"level\": " + std::to_string(level) + ", \"seed\": 3}");
        Player player(Policy::Greedy, 1);
        for (int turn = 0; turn < 12 && !session->Ended(); ++turn) {
            const int root = session->clearedPieces;
            const std::string before = RulesState(*session);
            for (const SimMove& m : session->LegalMoves()) {
                // Only the drops that can move are resolved (the others are read off the board).
                const long long trialsBefore = player.trials;
                const double trial = player.ScoreDrop(*session, m, root, false, Player::Resolve::Trial);
                if (player.trials == trialsBefore) continue;
                const double fork = player.ScoreDrop(*session, m, root, true, Player::Resolve::Fork);
                EXPECT_DOUBLE_EQ(trial, fork)
                    << "level " << level << " turn " << turn << " slot " << m.stack << " cell " << m.cell;
                ++compared;
            }
            ASSERT_EQ(RulesState(*session), before) << "level " << level << ": the trials changed the game";
            auto move = player.Choose(*session);
            ASSERT_TRUE(move.has_value());
            std::string error;
            ASSERT_TRUE(session->Apply(*move, &error)) << error;
        }
    }
    EXPECT_GT(compared, 100);
    for (int level : {19}) {
        Played byTrials = PlayResolving(Player::Resolve::Trial, level, 2);
        Played byCopies = PlayResolving(Player::Resolve::Fork, level, 2);
        EXPECT_EQ(byTrials.moves, byCopies.moves) << "level " << level;
        EXPECT_EQ(byTrials.result, byCopies.result) << "level " << level;
        EXPECT_EQ(byTrials.score, byCopies.score) << "level " << level;
    }
}

TEST(BotPlayer, TheCopyLeavesTheGameAsItWas) {
    auto session = Started(R"({"board": {"cells": [{"pieces": [1, 2, 2, 2, 2, 2, 2], "neighbors": [1]},
        {"neighbors": [0, 2]}, {"neighbors": [1]}]}, "stacks": ["3 2 2 2 2"]})");
    Player player(Policy::Greedy, 1);
    const double value = player.ScoreDrop(*session, SimMove{1, 1}, 0);
    // Ten cleared (100) and one free cell (4); the 1 and the 3 left are tops with nothing buried.
    EXPECT_DOUBLE_EQ(value, 10 * 10 + 4 * 1);
    EXPECT_EQ(session->clearedPieces, 0);
    EXPECT_EQ(Ids(session->board()->Cell(0)->tile), (std::vector<int>{1, 2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(EventsOf(session->Events(), "place").empty());
}

TEST(BotPlayer, GreedyTakesTheDropThatClears) {
    auto session = Started(R"({"board": {"cells": [{"pieces": [1, 2, 2, 2, 2, 2, 2], "neighbors": [1]},
        {"neighbors": [0, 2]}, {"neighbors": [1, 3]}, {"neighbors": [2]}]}, "stacks": ["3 3", "3 2 2 2 2", "0"]})");
    Player player(Policy::Greedy, 1);
    auto move = player.Choose(*session);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->stack, 2);
    EXPECT_EQ(move->cell, 1);
}

// One free cell, and no stack offered matches anything: every drop loses. The lookahead policy
// rerolls first, then smashes a stack with the hammer; once both are spent it plays on.
TEST(BotPlayer, LookaheadSpendsWhatItHoldsOnlyWhenEveryDropLoses) {
    auto session =
        Started(R"({"board": {"cells": [{"pieces": [1, 1], "neighbors": [1]}, {"neighbors": [0, 2]},
        {"pieces": [2, 2], "neighbors": [1]}]}, "stacks": ["3", "3", "3"]})");
    Player player(Policy::Lookahead, 1);
    player.rerollsHeld = 1;
    player.hammersHeld = 1;
    auto first = player.Choose(*session);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, SimMove::Kind::Reroll);
    EXPECT_EQ(player.rerollsHeld, 0);
    std::string error;
    ASSERT_TRUE(session->Apply(*first, &error)) << error;
    auto second = player.Choose(*session);
    ASSERT_TRUE(second.has_value());
    if (second->kind == SimMove::Kind::Hammer) {
        EXPECT_EQ(player.hammersHeld, 0);
        ASSERT_TRUE(session->Apply(*second, &error)) << error;
        auto third = player.Choose(*session);
        ASSERT_TRUE(third.has_value());
        EXPECT_EQ(third->kind, SimMove::Kind::Place);
    } else {
        // The reroll dealt a stack that merges: a drop that does not lose.
        EXPECT_EQ(second->kind, SimMove::Kind::Place);
        EXPECT_EQ(player.hammersHeld, 1);
    }
}

TEST(BotReport, CountsWinsDropsScoresAndWhatLossesLeftOpen) {
    BotOptions options;
    options.levels = {7};
    options.seeds = 4;
    std::vector<GameRecord> games(4);
    const char* results[] = {"won", "lost", "lost", "won"};
    const char* open[] = {"", "Score", "CollectColor 2", ""};
    for (int i = 0; i < 4; ++i) {
        games[i].level = 7;
        games[i].seed = static_cast<uint64_t>(i + 1);
        games[i].result = results[i];
        games[i].openTarget = open[i];
        games[i].drops = 10 * (i + 1);
        games[i].score = 100 - 10 * i;
        games[i].goal = 90;
    }
    auto report = BuildReport(options, games, RunFigures{2, 4, 10.0, 20.0});
    const auto& row = report["policy"]["greedy"]["levels"][0];
    EXPECT_EQ(row["level"], 7);
    EXPECT_EQ(row["won"], 2);
    EXPECT_DOUBLE_EQ(row["winRate"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(row["drops"]["median"].get<double>(), 25);
    EXPECT_EQ(row["drops"]["min"], 10);
    EXPECT_EQ(row["drops"]["max"], 40);
    EXPECT_DOUBLE_EQ(row["score"]["median"].get<double>(), 85);
    EXPECT_EQ(row["score"]["goal"], 90);
    EXPECT_EQ(row["openOnLoss"]["Score"], 1);
    EXPECT_EQ(row["openOnLoss"]["CollectColor 2"], 1);
    EXPECT_DOUBLE_EQ(report["run"]["gamesPerCpuSecond"].get<double>(), 0.2);
}

TEST(BotOptionsTest, ReadTheArgumentsAndRefuseWhatTheyCannotMean) {
    std::string error;
    auto o = ParseBotOptions(
        {"--levels", "3,5-7", "--seeds", "9", "--policy", "lookahead,random", "--jobs", "2"}, &error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->levels, (std::vector<int>{3, 5, 6, 7}));
    EXPECT_EQ(o->seeds, 9);
    EXPECT_EQ(o->policies, (std::vector<Policy>{Policy::Lookahead, Policy::Random}));
    EXPECT_EQ(o->jobs, 2);
    auto all = ParseBotOptions({}, &error);
    ASSERT_TRUE(all.has_value()) << error;
    EXPECT_EQ(all->levels.size(), 50u);
    EXPECT_EQ(all->policies, std::vector<Policy>{Policy::Greedy});
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{{"--levels", "5-2"},
                                                                              {"--levels", "999"},
                                                                              {"--seeds", "0"},
                                                                              {"--policy", "clever"},
                                                                              {"--jobs"},
                                                                              {"--x", "1"}})
        EXPECT_FALSE(ParseBotOptions(bad, &error).has_value()) << bad[0];
}

TEST(BotCommand, WritesTheReportAndItsPicture) {
    TempDir dir;
    std::ostringstream out, err;
    const std::string folder = (dir.path() / "report").string();
    ASSERT_EQ(RunBotCommand({"--levels", "1-2", "--seeds", "2", "--policy", "greedy,random", "--jobs", "2",
                             "--out", folder},
                            out, err),
              0)
        << err.str();
    auto report = nlohmann::json::parse(ReadFile(dir.path() / "report" / "report.json"));
    EXPECT_EQ(report["levels"], (std::vector<int>{1, 2}));
    EXPECT_EQ(report["run"]["games"], 8);
    EXPECT_EQ(report["policy"]["greedy"]["levels"].size(), 2u);
    EXPECT_EQ(report["policy"]["random"]["levels"][1]["games"], 2);
    const std::string png = ReadFile(dir.path() / "report" / "difficulty.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(out.str().find("level 1: greedy"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("games/s"), std::string::npos) << "the progress line";
    EXPECT_NE(err.str().find("games per CPU-second"), std::string::npos);

    std::ostringstream out2, err2;
    EXPECT_EQ(RunBotCommand({"--policy", "clever"}, out2, err2), 2);
    EXPECT_NE(err2.str().find("--policy"), std::string::npos);
}

}  // namespace
