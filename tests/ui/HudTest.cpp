// The in-level HUD and the end screen on a real world: the start sequence that gates play, the
// bars, the targets, the flying piece that ends in the win check, the settings gate, and the end
// screen's prices, titles and panels.
#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "puzzle/GameController.h"
#include "progress/SaveFileFormat.h"
#include "puzzle/LevelInformation.h"
#include "shell/MessageManager.h"
#include "ui/EndUI.h"
#include "ui/GameplayUI.h"
#include "ui/PrePlayAnimation.h"
#include "ui/ScreenFixture.h"
#include "ui/TargetBoard.h"

using namespace engine;

namespace {

class HudTest : public ui_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ui->playUIObject = [](Object* p) { return BuildGameplayUI(p, 10); };
        ui->endUIObject = [](Object* p) { return BuildEndUI(p, 20); };
        game = world->Create("GameController")->Add<GameController>();
        info.condition = {{LevelTarget::Score, 40, -1}, {LevelTarget::CollectColor, 12, 1}};
        game->levelInformation = &info;
        game->levelWinCondition = {{info.condition[0], 0}, {info.condition[1], 0}};
        game->isGamePlaying = true;
    }
    // The level starts: the HUD is made (first time) and runs its start sequence.
    GameplayUI* StartLevel(int levelIndex) {
        store->gameData.LevelIndex = levelIndex;
        ui->ShowPlayUI(levelIndex, &info);
        return ui->gameplayUI.get();
    }
    engine::Vec2 Anchored(engine::ui::RectTransform* rt) { return rt->anchoredPosition(); }
    // The level index in the save file as it is on disk now.
    std::optional<int> SavedIndex() {
        auto bytes = engine::Files::ReadAll(store->FilePath());
        auto text = bytes ? SaveFileFormat::Decode(*bytes) : std::nullopt;
        auto data = text ? GameData::FromJsonText(*text) : std::nullopt;
        if (!data) return std::nullopt;
        return data->LevelIndex;
    }

    GameController* game = nullptr;
    LevelInformation info;
};

struct StartRecorder : IMessageHandle {
    StartRecorder() { MessageManager::Instance()->AddSubcriber(GameEventType::OnGameStart, this); }
    ~StartRecorder() override {
        if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    }
    void Handle(const Message& m) override {
        ++count;
        level = m.At(0).AsInt(-1);
        levelInfo = m.At(1).As<LevelInformation>();
    }
    int count = 0;
    int level = -1;
    const LevelInformation* levelInfo = nullptr;
};

}  // namespace

TEST_F(HudTest, Hud_StartSequenceHoldsPlayForTwoAndAHalfSecondsThenAnnouncesTheStart) {
    StartRecorder starts;
    GameplayUI* hud = StartLevel(4);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelIngame->text, "Level 5");
    EXPECT_EQ(hud->prePlayAnimation->levelText->text, "LEVEL 5");
    EXPECT_FALSE(game->isGamePlaying);
    Seconds(2.4);
    EXPECT_FALSE(game->isGamePlaying) << "still in the intro";
    EXPECT_EQ(starts.count, 0);
    Seconds(0.2);
    EXPECT_TRUE(game->isGamePlaying);
    EXPECT_EQ(starts.count, 1);
    EXPECT_EQ(starts.level, 5);
    EXPECT_EQ(starts.levelInfo, &info);
    Seconds(1);
    EXPECT_FALSE(hud->prePlayAnimation->object().activeSelf()) << "the intro has ended";

    // The next level start reuses the HUD and runs the sequence again.
    StartLevel(5);
    EXPECT_EQ(ui->gameplayUI.get(), hud);
    EXPECT_FALSE(game->isGamePlaying);
    Seconds(2.6);
    EXPECT_EQ(starts.count, 2);
    EXPECT_EQ(starts.level, 6);
}

TEST_F(HudTest, Hud_PostGameTitles) {
    GameplayUI* hud = StartLevel(52);
    EXPECT_EQ(hud->levelIngame->text, "Challenge");
    EXPECT_EQ(hud->prePlayAnimation->levelText->text, "CHALLENGE LEVEL");
}

TEST_F(HudTest, Hud_BarsSlideInAndLeaveAtTheLevelsEnd) {
    GameplayUI* hud = StartLevel(1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Anchored(hud->header).y, GameplayUI::HeaderIn);
    EXPECT_FLOAT_EQ(Anchored(hud->booster).y, GameplayUI::BoosterIn);
    Publish(GameEventType::OnGameEnd);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Anchored(hud->header).y, GameplayUI::HeaderOut);
    EXPECT_FLOAT_EQ(Anchored(hud->booster).y, GameplayUI::BoosterOut);
    hud->Show();  // back from a revive
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Anchored(hud->header).y, GameplayUI::HeaderIn);
}

TEST_F(HudTest, Hud_TargetsShowWhatIsMissingAndRevealAfterTheIntro) {
    GameplayUI* hud = StartLevel(2);
    TargetBoard* board = hud->targetBoard;
    EXPECT_EQ(board->targetText[0]->text, "12") << "the colour target's goal";
    EXPECT_EQ(board->targetIcon[0]->icon, "target_CollectColor");
    EXPECT_EQ(board->progressBarText->text, "0/40");
    EXPECT_FALSE(board->targetIcon[0]->object().activeSelf()) << "hidden until the intro ends";
    Seconds(3.2);
    EXPECT_TRUE(board->targetIcon[0]->object().activeSelf());
    EXPECT_FALSE(board->targetIcon[1]->object().activeSelf()) << "one slot per target";
    EXPECT_TRUE(board->progressBarText->object().activeSelf());
    EXPECT_NEAR(board->progressBar->sizeDelta.x, TargetBoard::BarWidth, 0.5f);

    game->levelWinCondition = {{info.condition[0], 25}, {info.condition[1], 15}};
    hud->SetProgress(25, 40);
    EXPECT_EQ(board->progressBarText->text, "25/40");
    EXPECT_EQ(board->targetText[0]->text, "0") << "met: nothing missing, never below zero";
}

TEST_F(HudTest, Hud_TheFlyingPieceLandsThenRunsTheWinCheckOnce) {
    GameplayUI* hud = StartLevel(2);
    Seconds(2.6);
    int checks = game->WinChecks();
    hud->BreakPiece(nullptr, 1, {100, 600, 0}, 10);
    hud->BreakPiece(nullptr, 2, {400, 500, 0}, 10);
    EXPECT_EQ(hud->FlyingPieces(), 2);
    EXPECT_EQ(game->WinChecks(), checks) << "not before the piece lands";
    Seconds(1);
    EXPECT_EQ(hud->FlyingPieces(), 0);
    EXPECT_EQ(game->WinChecks(), checks + 2);
    Frames(1);
    EXPECT_EQ(world->Find("Controllers/GameplayUI/BreakPiece"), nullptr) << "the pieces are gone";
}

TEST_F(HudTest, Hud_SettingsFromThePlayAreaOnlyPastLevelOneAndWhilePlaying) {
    struct Row {
        int levelIndex;
        bool playing;
        bool opens;
    } rows[] = {{0, true, false}, {1, true, true}, {1, false, false}, {7, true, true}};
    GameplayUI* hud = StartLevel(0);
    Seconds(2.6);  // past the start sequence
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "level " << r.levelIndex + 1 << " playing " << r.playing);
        store->gameData.LevelIndex = r.levelIndex;
        game->isGamePlaying = r.playing;
        hud->ShowSettingInGame();
        SettingPopup* settings = ui->settingUI.get();
        EXPECT_EQ(settings != nullptr, r.opens);
        if (settings) {
            settings->Hide();
            Seconds(0.5);
        }
    }
}

TEST(EndScreen, RevivePricesAndWinTitles) {
    struct Price {
        int bought, price;
    } prices[] = {{0, 30}, {1, 30}, {2, 60}, {3, 90}, {4, 120}, {5, 150}, {6, 150}, {20, 150}};
    for (const Price& p : prices) EXPECT_EQ(EndUI::RevivePriceFor(p.bought), p.price) << p.bought;
    EXPECT_EQ(EndUI::WinTitle(6, false), "LEVEL 7 COMPLETED");
    EXPECT_EQ(EndUI::WinTitle(0, false), "LEVEL 1 COMPLETED");
    EXPECT_EQ(EndUI::WinTitle(49, true), "LEVEL CHALLENGE");
}

TEST_F(HudTest, EndScreen_WinNamesTheFinishedLevelThenRaisesAndKeepsTheIndex) {
    store->gameData.LevelIndex = 6;
    game->levelWinCondition = {{info.condition[0], 44}, {info.condition[1], 12}};
    ui->ShowEndGame(true);
    EndUI* end = ui->endUI.get();
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(game->isGamePlaying);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(end->winGroup->alpha, 0) << "the panel waits half a second";
    Seconds(0.2);
    EXPECT_FLOAT_EQ(end->winGroup->alpha, 1);
    EXPECT_FLOAT_EQ(end->lostGroup->alpha, 0);
    EXPECT_EQ(end->textLevelEndGame->text, "LEVEL 7 COMPLETED");
    EXPECT_EQ(end->x2MaterialTextInBtn->text, "+88");
    EXPECT_EQ(store->gameData.LevelIndex, 7);
    ASSERT_TRUE(SavedIndex());
    EXPECT_EQ(*SavedIndex(), 7) << "the raised index is on disk";
    Seconds(0.5);
    EXPECT_EQ(end->coinGet->text, "5");
    EXPECT_EQ(end->pigGet->text, "15");
    EXPECT_EQ(end->pieceGet->text, "44");
}
