// Level targets: progress in target order, the score, the win check and the post-game goals.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/WinConditionGoal.h"
#include "shell/StageControl.h"

namespace {

using namespace puzzle_test;

WinCondition Score(int goal) {
    return {LevelTarget::Score, goal, -1};
}
// Takes the colour first and the goal second, while WinCondition holds the goal before the colour.
// Both are ints, so swapped arguments would compile unnoticed.
WinCondition Collect(int color, int goal) {
    return {LevelTarget::CollectColor, goal, color};
}

class Targets : public LevelScreenTest {
  protected:
    // The conditions go into info before SetDataOnStart is given its address, and isGamePlaying is
    // switched on by hand. Tests that need a save, a store or a content path set them up before
    // they call this.
    void Prepare(std::vector<WinCondition> conditions) {
        info.condition = std::move(conditions);
        stage = world->Create("Stage")->Add<StageControl>();
        game = world->Create("Game")->Add<GameController>();
        game->SetDataOnStart(nullptr, &info);
        game->isGamePlaying = true;
    }
    // What a clear of `amount` pieces of `color` credits, then the check its flying piece runs.
    void Clear(int color, int amount) {
        // Both credits go in before the check, so the clear that completes the last open target
        // wins at once. The -1 is the same requirement that Score stores.
        game->UpdateWinCondition(LevelTarget::Score, amount, -1);
        game->UpdateWinCondition(LevelTarget::CollectColor, amount, color);
        game->RefreshUIAfterWinConditionUpdate();
    }
    LevelInformation info;
    StageControl* stage = nullptr;
    GameController* game = nullptr;
};

TEST_F(Targets, ScoreAndCollectColourAreBothCreditedAndBothNeededToWin) {
    Prepare({Score(100), Collect(3, 20)});
    struct Step {
        int color, amount;
        std::vector<int> progress;
        bool won;
    };
    // Ten 3s count for the score and for the colour, giving 10 and 10, then 20 and 20. Forty 1s
    // add to the score alone, 60. Forty 2s bring it to 100 with the colour already at 20, so the
    // level is won at this last step and not before.
    for (const Step& s : {Step{3, 10, {10, 10}, false}, Step{3, 10, {20, 20}, false},
                          Step{1, 40, {60, 20}, false}, Step{2, 40, {100, 20}, true}}) {
        Clear(s.color, s.amount);
        EXPECT_EQ(game->GetCurrentPoints(), s.progress);
        EXPECT_EQ(stage->callEnd, s.won) << "after " << s.amount << " of colour " << s.color;
        EXPECT_EQ(game->isGamePlaying, !s.won);
    }
    EXPECT_FALSE(stage->isLose);
    EXPECT_FALSE(game->GetNotCompletedCondition().condition.has_value());
}

TEST_F(Targets, TheScoreMetFirstWaitsForTheCollectTarget) {
    Prepare({Score(100), Collect(3, 20)});
    // Two clears of 50 in colours 1 and 2 meet the score of 100 but leave colour 3 at 0 of 20, so
    // the collect target is the one returned as open.
    Clear(1, 50);
    Clear(2, 50);
    EXPECT_FALSE(stage->callEnd);
    auto open = game->GetNotCompletedCondition();
    ASSERT_TRUE(open.condition.has_value());
    EXPECT_EQ(*open.condition, Collect(3, 20));
    EXPECT_EQ(open.progress, 0);
    Clear(3, 20);
    EXPECT_TRUE(stage->callEnd);
}

// A win and a loss found together end the level once; the second End is refused whole, so the
// verdict the end screen shows and the one a pause reads (isLose) stay the first one.
TEST_F(Targets, ARefusedSecondEndLeavesTheFirstVerdict) {
    Prepare({Score(100)});
    // Both orders are run, a loss before a win and then the reverse. callEnd and isLose are put
    // back by hand, because each round has to begin with a stage that has not ended.
    for (bool first : {false, true}) {
        stage->callEnd = false;
        stage->isLose = false;
        stage->End(first);
        stage->End(!first);
        EXPECT_TRUE(stage->callEnd);
        EXPECT_EQ(stage->isLose, !first) << (first ? "won, then lost" : "lost, then won");
        // A second of frames lets work that End may have put off run, and the verdict must still
        // be the first one after it.
        Seconds(1);
        EXPECT_EQ(stage->isLose, !first);
    }
}

TEST_F(Targets, OnlyTheFirstOfTwoTargetsForOneColourIsCredited) {
    Prepare({Score(100), Collect(2, 10), Collect(2, 30)});
    Clear(2, 10);
    EXPECT_EQ(game->GetCurrentPoints(), (std::vector<int>{10, 10, 0}));
    // 10 + 12 = 22 goes past the goal of 10: progress is not capped, and the surplus does not
    // spill over into the second target for the colour.
    Clear(2, 12);
    EXPECT_EQ(game->GetCurrentPoints(), (std::vector<int>{22, 22, 0}));
}

TEST_F(Targets, ACreditNoTargetAsksForIsIgnored) {
    Prepare({Score(100), Collect(2, 10)});
    Clear(4, 10);
    // The ten pieces of colour 4 still add to the score; just their colour credit finds no target.
    EXPECT_EQ(game->GetCurrentPoints(), (std::vector<int>{10, 0}));
    game->UpdateWinCondition(LevelTarget::OpenAllLocker, 1, -1);
    EXPECT_EQ(game->GetCurrentPoints(), (std::vector<int>{10, 0}));
}

TEST_F(Targets, TheScoreIsTheFirstScoreTargetsProgressAndTheGoalItsGoal) {
    Prepare({Collect(1, 10), Score(60)});
    EXPECT_EQ(game->GetCurrentScore(), 0);
    EXPECT_EQ(game->GetGoalScore(), 60);
    // The goal is inclusive: 59 of 60 is not enough and 60 is. The score target is found by its
    // kind, although it stands second in the list here.
    EXPECT_FALSE(game->PreCheckWin(59));
    EXPECT_TRUE(game->PreCheckWin(60));
}

TEST_F(Targets, ALevelWithoutAScoreTargetNeverFinishesEarly) {
    Prepare({Collect(1, 10)});
    // Both getters give -1 when there is no score target, and GetScoreForTables gives 0 in its
    // place. PreCheckWin must not take 10 or 1000 as having passed a goal of -1.
    EXPECT_EQ(game->GetCurrentScore(), -1);
    EXPECT_EQ(game->GetGoalScore(), -1);
    EXPECT_EQ(game->GetScoreForTables(), 0);
    EXPECT_FALSE(game->PreCheckWin(10));
    EXPECT_FALSE(game->PreCheckWin(1000));
}

TEST_F(Targets, ALevelWithoutAScoreTargetPaysNoNegativeHammers) {
    GameData save;
    save.LevelIndex = 6;
    WriteSave(save);
    // The save is written before the store is created, and the store before Prepare, so the win
    // finds the player's data when it pays out.
    DataControl* store = CreateStore();
    Prepare({Collect(1, 10)});
    Clear(1, 10);
    ASSERT_TRUE(stage->callEnd);
    Seconds(1);
    EXPECT_EQ(store->GetResource("c_1"), 5);
    // The score of this level reads -1, and that must not be paid out: c_5 stays at 0 instead of
    // falling below it.
    EXPECT_EQ(store->GetResource("c_5"), 0);
}

// --- locks and targets on a board ------------------------------------------------------------------

TEST(LockTargets, AnOpenedScoreLockCreditsOpenLockerZeroAndOpenAllLocker) {
    // Cells 3 and 4 have no neighbours, so no clear beside them can open their locks. The two
    // OpenLocker targets differ in additionalRequirement: a score lock credits 0 and leaves 1
    // alone, while OpenAllLocker counts the lock as well.
    SimSession session(Scenario(R"({"board": {"cells": [
        {"pieces": [1, 2, 2, 2, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0, 2]}, {"neighbors": [1]},
        {"type": "Lock", "lockNumber": 9, "neighbors": []}, {"type": "Lock", "lockNumber": 10, "neighbors": []}]},
        "targets": [{"target": "Score", "goalScore": 100}, {"target": "OpenLocker", "goalScore": 2, "additionalRequirement": 0},
                    {"target": "OpenLocker", "goalScore": 2, "additionalRequirement": 1},
                    {"target": "OpenAllLocker", "goalScore": 2, "additionalRequirement": -1}],
        "stacks": ["3 2 2 2 2"], "moves": [{"stack": 1, "cell": 1}]})"));
    std::string error;
    ASSERT_TRUE(session.Start(&error)) << error;
    ASSERT_TRUE(session.Apply({1, 1}, &error)) << error;
    // Score 10: the lock of 9 opens at the win check, the lock of 10 needs more than 10.
    EXPECT_EQ(session.game()->GetCurrentPoints(), (std::vector<int>{10, 1, 0, 1}));
    EXPECT_EQ(session.board()->Cell(3)->platType, PlatType::Open);
    EXPECT_EQ(session.board()->Cell(4)->platType, PlatType::Lock);
    EXPECT_EQ(EventsOf(session.Events(), "unlock").size(), 1u);
    EXPECT_EQ(session.board()->GetUnlockedPlatformData(), std::vector<int>{3});
}

// --- post-game goals -------------------------------------------------------------------------------

TEST(PostGameGoals, SixtyHammersWithCoefficientFourGiveThirty) {
    struct Row {
        int sum, coefficient, goal;
    };
    // The goal is twice the whole quotient: 60 / 4 = 15 gives 30, 301 / 2 = 150 gives 300, and 7 /
    // 3 = 2 gives 4. A coefficient of 0 gives a goal of 0 instead of a division by zero.
    for (Row r : {Row{60, 4, 30}, Row{301, 2, 300}, Row{60, 0, 0}, Row{7, 3, 4}})
        EXPECT_EQ(PostGameGoals::Goal({r.sum, r.coefficient}), r.goal) << r.sum << "/" << r.coefficient;
}

class PostGameTargets : public Targets {
  protected:
    // The repair costs add up to 10 + 20 + 30 = 60, which with the coefficient 4 gives a chapter
    // goal of 30. The files are written first, then the content path is pointed at them, and the
    // save and the store follow. Without a story the file is simply not there.
    void StartPostGame(bool withStory) {
        if (withStory)
            WriteFile(
                content.path() / "Json/story_config.json",
                R"({"storyDataConfigs": [{"id": 1, "hammerNeedToRepair": [10, 20, 30], "divisionCoefficient": 4}]})");
        WriteFile(content.path() / "Json/GameConfig.json", "{}");
        engine::Paths::SetContentPath(content.path().string());
        GameData save;
        save.LevelIndex = 50;
        WriteSave(save);
        CreateStore();
    }
    TempDir content;
};

TEST_F(PostGameTargets, EveryTargetOfAPostGameLevelTakesTheChapterGoal) {
    StartPostGame(true);
    Prepare({Score(320), Collect(2, 25)});
    EXPECT_EQ(game->GetGoalScore(), 30);
    // The chapter goal of 30 stands in for the 25 of the target, so after 12 pieces 30 - 12 = 18
    // remain.
    EXPECT_EQ(GetRemainGoal(Collect(2, 25), 12), 18);
    // Thirty 2s meet both targets at once, since each now asks for 30 and not for 320 or 25.
    Clear(2, 30);
    EXPECT_TRUE(stage->callEnd);
}

TEST_F(PostGameTargets, WithoutAStoryConfigurationTheLevelsOwnGoalsApply) {
    StartPostGame(false);
    Prepare({Score(320), Collect(2, 25)});
    EXPECT_EQ(game->GetGoalScore(), 320);
    EXPECT_EQ(GetRemainGoal(Collect(2, 25), 12), 13);
}

TEST_F(PostGameTargets, ASourceFromTheStoryWorkReplacesTheFile) {
    StartPostGame(true);
    // The source gives 90 / 3 = 30, doubled to 60, ahead of the 30 that the story file would give.
    PostGameGoals::SetSource([] { return std::optional<ChapterCosts>(ChapterCosts{90, 3}); });
    Prepare({Score(320)});
    EXPECT_EQ(game->GetGoalScore(), 60);
    // The source is static and outlives the fixture, so taking it away here also keeps it out of
    // the tests that run later.
    PostGameGoals::SetSource(nullptr);
    EXPECT_EQ(game->GetGoalScore(), 30);
}

}  // namespace
