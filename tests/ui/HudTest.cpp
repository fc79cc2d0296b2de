// The in-level HUD and the end screen on a real world: the start sequence that gates play, the
// bars, the targets, the flying piece that ends in the win check, the settings gate, and the end
// screen's prices, titles and panels.
#include <gtest/gtest.h>

#include "ads/ButtonInteractiveText.h"
#include "engine/io/Files.h"
#include "engine/present/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "progress/store/PrefInfo.h"
#include "progress/store/SaveFileFormat.h"
#include "puzzle/board/GameController.h"
#include "puzzle/boosters/Booster.h"
#include "puzzle/boosters/BoosterControl.h"
#include "puzzle/levels/LevelInformation.h"
#include "shell/MessageManager.h"
#include "ui/ScreenFixture.h"
#include "ui/end/EndUI.h"
#include "ui/hud/BoosterButton.h"
#include "ui/hud/BoosterInstructionTab.h"
#include "ui/hud/GameplayUI.h"
#include "ui/hud/PrePlayAnimation.h"
#include "ui/hud/TargetBoard.h"

using namespace engine;

namespace {

// Gives the HUD and the end screen a game controller with a level of two targets, without a
// running level behind it. Tests start the HUD through StartLevel() or the end screen through
// ShowEndGame(), then let time pass with Seconds() and look at the controls. Progress is not
// earned by play: a test writes it into levelWinCondition.
class HudTest : public ui_test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Both screens are handed over as functions, so a test that never shows one of them does
        // not build it.
        ui->playUIObject = [](Object* p) { return BuildGameplayUI(p, 10); };
        ui->endUIObject = [](Object* p) { return BuildEndUI(p, 20); };
        game = world->Create("GameController")->Add<GameController>();
        // A score goal of 40 and a goal of 12 pieces of colour 1. The HUD tests count on this
        // order and these numbers.
        info.condition = {{LevelTarget::Score, 40, -1}, {LevelTarget::CollectColor, 12, 1}};
        // The controller only points at the fixture's own level, so info has to live as long as
        // the controller uses it.
        game->levelInformation = &info;
        // Each goal is paired with the progress made towards it, which starts at 0.
        game->levelWinCondition = {{info.condition[0], 0}, {info.condition[1], 0}};
        // Play is on beforehand, so a test can see the start sequence or the end screen switch it
        // off.
        game->isGamePlaying = true;
    }
    // The level starts: the HUD is made (first time) and runs its start sequence.
    GameplayUI* StartLevel(int levelIndex) {
        // The index goes both into the store and to the HUD, so the two agree on the level. It
        // counts from 0: index 4 is level 5.
        store->gameData.LevelIndex = levelIndex;
        ui->ShowPlayUI(levelIndex, &info);
        return ui->gameplayUI.get();
    }
    engine::Vec2 Anchored(engine::ui::RectTransform* rt) { return rt->anchoredPosition(); }
    // The level index in the save file as it is on disk now.
    std::optional<int> SavedIndex() {
        // Reads the file and not the store's memory, so a value found here has really been
        // written. A missing file, a failed decoding or text that does not parse gives no value.
        auto bytes = engine::Files::ReadAll(store->FilePath());
        auto text = bytes ? SaveFileFormat::Decode(*bytes) : std::nullopt;
        auto data = text ? GameData::FromJsonText(*text) : std::nullopt;
        if (!data) return std::nullopt;
        return data->LevelIndex;
    }

    GameController* game = nullptr;
    LevelInformation info;
};

// Listens for level starts from its construction to its destruction, so it has to be made before
// the level starts. It keeps the number of starts and the values of the last one.
struct StartRecorder : IMessageHandle {
    StartRecorder() { MessageManager::Instance()->AddSubcriber(GameEventType::OnGameStart, this); }
    ~StartRecorder() override {
        // The bus may be gone already, so it is asked for again and tested. While it exists, the
        // recorder must leave it, or the bus would keep a pointer to a dead handler.
        if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    }
    void Handle(const Message& m) override {
        ++count;
        // A start without a level number leaves -1, which no real level has.
        level = m.At(0).AsInt(-1);
        levelInfo = m.At(1).As<LevelInformation>();
    }
    int count = 0;
    int level = -1;
    const LevelInformation* levelInfo = nullptr;
};

}  // namespace

TEST_F(HudTest, Hud_StartSequenceHoldsPlayForTwoAndAHalfSecondsThenAnnouncesTheStart) {
    PrefInfo::SetTutorialShowed(
        5);  // level 5 would otherwise open the hammer's unlock popup, which holds play
    StartRecorder starts;
    GameplayUI* hud = StartLevel(4);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->levelIngame->text, "Level 5");
    EXPECT_EQ(hud->prePlayAnimation->levelText->text, "LEVEL 5");
    EXPECT_FALSE(game->isGamePlaying);
    // The gate opens at 2.5 seconds. The checks stand at 2.4 and 2.6, a tenth of a second on
    // either side of it.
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
    // The same pointer as before: the second start must reset the existing HUD, including its
    // intro, which had already been put away.
    EXPECT_EQ(ui->gameplayUI.get(), hud);
    EXPECT_FALSE(game->isGamePlaying);
    Seconds(2.6);
    EXPECT_EQ(starts.count, 2);
    EXPECT_EQ(starts.level, 6);
}

// Index 52 lies in post-game, where both labels drop the level number. The bar and the intro use
// different wording.
TEST_F(HudTest, Hud_PostGameTitles) {
    GameplayUI* hud = StartLevel(52);
    EXPECT_EQ(hud->levelIngame->text, "Challenge");
    EXPECT_EQ(hud->prePlayAnimation->levelText->text, "CHALLENGE LEVEL");
}

// Each slide is over within 0.3 seconds, so the exact end positions can be compared. The end of
// the game sends both bars out, and Show() brings them back without a new level start.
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
    // The score has the progress bar to itself, so the colour goal takes slot 0 although it is
    // second in the level's list.
    EXPECT_EQ(board->targetText[0]->text, "12") << "the colour target's goal";
    // The collect icon of the target's colour (it carries the colour's symbol while those are on).
    EXPECT_EQ(board->targetIcon[0]->icon, "Sprite/target_collect:1");
    EXPECT_EQ(board->progressBarText->text, "0/40");
    EXPECT_FALSE(board->targetIcon[0]->object().activeSelf()) << "hidden until the intro ends";
    Seconds(3.2);
    EXPECT_TRUE(board->targetIcon[0]->object().activeSelf());
    EXPECT_FALSE(board->targetIcon[1]->object().activeSelf()) << "one slot per target";
    EXPECT_TRUE(board->progressBarText->object().activeSelf());
    EXPECT_NEAR(board->progressBar->sizeDelta.x, TargetBoard::BarWidth, 0.5f);

    // The progress is stored before SetProgress() runs, as that call is only given the score. The
    // colour count comes from the stored pairs: 12 wanted and 15 collected would leave -3, and the
    // slot shows 0.
    game->levelWinCondition = {{info.condition[0], 25}, {info.condition[1], 15}};
    hud->SetProgress(25, 40);
    EXPECT_EQ(board->progressBarText->text, "25/40");
    EXPECT_EQ(board->targetText[0]->text, "0") << "met: nothing missing, never below zero";
}

TEST_F(HudTest, Hud_TheFlyingPieceLandsThenRunsTheWinCheckOnce) {
    GameplayUI* hud = StartLevel(2);
    Seconds(2.6);
    // Checks may have run before this point, so the test counts from here on.
    int checks = game->WinChecks();
    // Two pieces in the air at once, each of which must bring its own check when it lands: two
    // more in total, not one for the pair.
    hud->BreakPiece(nullptr, 1, {100, 600, 0}, 10);
    hud->BreakPiece(nullptr, 2, {400, 500, 0}, 10);
    EXPECT_EQ(hud->FlyingPieces(), 2);
    EXPECT_EQ(game->WinChecks(), checks) << "not before the piece lands";
    Seconds(1);
    EXPECT_EQ(hud->FlyingPieces(), 0);
    EXPECT_EQ(game->WinChecks(), checks + 2);
    // The count of flying pieces drops on landing, but their objects may need one more frame to
    // leave the world.
    Frames(1);
    EXPECT_EQ(world->Find("Controllers/GameplayUI/BreakPiece"), nullptr) << "the pieces are gone";
}

TEST_F(HudTest, Hud_SettingsFromThePlayAreaOnlyPastLevelOneAndWhilePlaying) {
    struct Row {
        int levelIndex;
        bool playing;
        bool opens;
    } rows[] = {{0, true, false}, {1, true, true}, {1, false, false}, {7, true, true}};
    // One HUD serves all the rows. Only the stored index and the playing flag change between them,
    // so the gate has to read both anew each time.
    GameplayUI* hud = StartLevel(0);
    Seconds(2.6);  // past the start sequence
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "level " << r.levelIndex + 1 << " playing " << r.playing);
        store->gameData.LevelIndex = r.levelIndex;
        game->isGamePlaying = r.playing;
        // The gear follows the game's state when a frame runs, so it is looked at only after one.
        Frames(1);
        // The gear says beforehand whether a press would open them.
        ASSERT_NE(hud->settingButton, nullptr);
        EXPECT_EQ(hud->settingButton->interactable, r.opens);
        auto* icon = hud->settingButton->object().Find("Icon")->Get<engine::ui::Image>();
        EXPECT_EQ(icon->color.a < 1, !r.opens) << "a gear that cannot open is faded";
        hud->ShowSettingInGame();
        SettingPopup* settings = ui->settingUI.get();
        EXPECT_EQ(settings != nullptr, r.opens);
        if (settings) {
            settings->Hide();
            // The popup needs this time to close and go away. The second row opens it and the
            // third expects none, so without the wait the third would find the old one.
            Seconds(0.5);
        }
    }
}

// The price is 30 for each revive already bought, but at least 30 and at most 150: 0 and 1 both
// give 30, 3 gives 90, and 5 and 20 both give 150.
TEST(EndScreen, RevivePricesAndWinTitles) {
    struct Price {
        int bought, price;
    } prices[] = {{0, 30}, {1, 30}, {2, 60}, {3, 90}, {4, 120}, {5, 150}, {6, 150}, {20, 150}};
    for (const Price& p : prices) EXPECT_EQ(EndUI::RevivePriceFor(p.bought), p.price) << p.bought;
    EXPECT_EQ(EndUI::WinTitle(6, false), "LEVEL 7 COMPLETED");
    EXPECT_EQ(EndUI::WinTitle(0, false), "LEVEL 1 COMPLETED");
    // The flag decides and not the index: 49 with the flag set is a challenge, although the same
    // index is level 50 without it.
    EXPECT_EQ(EndUI::WinTitle(49, true), "LEVEL CHALLENGE");
}

TEST_F(HudTest, EndScreen_WinNamesTheFinishedLevelThenRaisesAndKeepsTheIndex) {
    store->gameData.LevelIndex = 6;
    // Set before the end screen opens, as its figures come from this progress. The score of 44 is
    // shown as the piece count and doubled on the button, 2 x 44 = 88.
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
    // The title names the level just finished, index 6 plus 1, although the stored index has
    // already gone up to 7.
    EXPECT_EQ(end->textLevelEndGame->text, "LEVEL 7 COMPLETED");
    EXPECT_EQ(end->x2MaterialTextInBtn->text, "+88");
    EXPECT_EQ(store->gameData.LevelIndex, 7);
    // Stops the test when the file cannot be read, since the next line takes the value out without
    // a further check.
    ASSERT_TRUE(SavedIndex());
    EXPECT_EQ(*SavedIndex(), 7) << "the raised index is on disk";
    // The amounts need time after the panel has appeared, so they are read about half a second
    // later.
    Seconds(0.5);
    EXPECT_EQ(end->coinGet->text, "5");
    EXPECT_EQ(end->pigGet->text, "15");
    EXPECT_EQ(end->pieceGet->text, "44");
}

TEST_F(HudTest, EndScreen_TheFiftiethLevelIsNamedAndPostGameWinsAreChallenges) {
    // The title is filled before the index rises: finishing level 50 (index 49) still names it, and
    // only a win made in post-game (index 50 or more) is a challenge.
    struct Row {
        int levelIndex;
        const char* title;
        int levelIndexAfter;  // post-game counts on in its own index, the stored one stays
    } rows[] = {{49, "LEVEL 50 COMPLETED", 50}, {50, "LEVEL CHALLENGE", 50}, {57, "LEVEL CHALLENGE", 57}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.levelIndex);
        store->gameData.LevelIndex = row.levelIndex;
        // The end screen is opened again for each row without being closed in between, so every
        // opening has to fill the title anew from the index stored just before.
        ui->ShowEndGame(true);
        Seconds(0.6);
        EndUI* end = ui->endUI.get();
        ASSERT_NE(end, nullptr);
        EXPECT_FLOAT_EQ(end->winGroup->alpha, 1);
        EXPECT_EQ(end->textLevelEndGame->text, row.title);
        EXPECT_EQ(store->gameData.LevelIndex, row.levelIndexAfter);
    }
}

namespace {

// Stands in for a booster behind a button: counts the triggers.
class CountingBooster : public Booster {
  public:
    void Trigger() override { ++triggers; }
    int triggers = 0;
};

}  // namespace

// Puts a counting booster into the real hammer slot, so the tests see the button's own rules, its
// lock, pause, price and count, without a board for a booster to act on.
class BoosterBarTest : public HudTest {
  protected:
    // The hammer slot of a fresh HUD with a booster that unlocks at level 5.
    BoosterButton* HammerSlot(int levelIndex) {
        GameplayUI* hud = StartLevel(levelIndex);
        // Slot 0 is the hammer and slot 1 the swap.
        BoosterButton* button = hud->boosterControl->boosterButtons.at(0);
        // Made on the first call only. Later calls keep the same booster, with its trigger count
        // and any change a test has made to its info.
        if (!booster) {
            booster = button->object().Add<CountingBooster>();
            // In order: the title, the resource key that counts the held ones, the hint text, the
            // price of 25 c_1, and the unlock level 5.
            booster->info = {"Hammer", "b_1", "Tap a stack to break it.", {"c_1", 25}, 5};
        }
        button->booster = booster;
        // The button was set up before it got this booster, so it has to be refreshed to show the
        // right lock, price and count.
        hud->RefreshUI();
        Frames(1);
        return button;
    }
    CountingBooster* booster = nullptr;
};

TEST_F(BoosterBarTest, BoosterButton_LockedBelowItsLevelAndOpenInPostGame) {
    struct Row {
        int levelIndex;
        bool unlocked;
    } rows[] = {{0, false}, {3, false}, {4, true}, {9, true}, {50, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.levelIndex + 1);
        // Index 50 is level 51, still below 60, so the level rule alone would keep the slot
        // locked. That it opens shows the post-game rule at work.
        if (r.levelIndex >= 50) booster->info.levelUnlock = 60;  // beyond post-game's level numbers
        BoosterButton* button = HammerSlot(r.levelIndex);
        EXPECT_EQ(button->stateMachine->CurrentIndex(),
                  r.unlocked ? BoosterButton::UnlockedState : BoosterButton::LockedState);
        if (!r.unlocked) {
            EXPECT_EQ(button->boosterLevelUnlock->text, "Level 5");
        }
        // The booster and the HUD are kept from row to row, so both counters run on and only their
        // increase is compared.
        int before = booster->triggers;
        int hints = button->buttonInteractiveText->playCount();
        Tap(&button->object());
        EXPECT_EQ(booster->triggers - before, r.unlocked ? 1 : 0);
        EXPECT_EQ(button->buttonInteractiveText->playCount() - hints, r.unlocked ? 0 : 1)
            << "a locked press floats the hint";
        // Longer than the second in which a button ignores further presses, so the tap of the next
        // row is not lost.
        Seconds(1.1);
    }
}

TEST_F(BoosterBarTest, BoosterButton_TwoPressesWithinASecondTriggerOnce) {
    BoosterButton* button = HammerSlot(6);
    Seconds(2.6);
    Tap(&button->object());
    Seconds(0.5);
    Tap(&button->object());
    EXPECT_EQ(booster->triggers, 1);
    Seconds(0.6);
    Tap(&button->object());
    EXPECT_EQ(booster->triggers, 2) << "a second later it takes presses again";
}

TEST_F(BoosterBarTest, BoosterButton_ShowsHeldBoostersOrThePrice) {
    BoosterButton* button = HammerSlot(6);
    EXPECT_FALSE(button->havingBoosterText->activeSelf());
    // The price label sits in a group with its own object, and it is that parent which is switched
    // on and off.
    EXPECT_TRUE(button->boosterPrice->object().parent()->activeSelf());
    EXPECT_EQ(button->boosterPrice->text, "25");
    store->AddResource("b_1", 2, true);  // the HUD follows resource changes
    // No refresh is called here: the change in the store alone has to swap the price for the
    // count.
    EXPECT_TRUE(button->havingBoosterText->activeSelf());
    EXPECT_EQ(button->havingCount->text, "2");
    EXPECT_FALSE(button->boosterPrice->object().parent()->activeSelf());
}

TEST_F(BoosterBarTest, BoosterMode_TheHintReplacesTheBarsUntilTheBoosterIsUsed) {
    BoosterButton* button = HammerSlot(6);
    GameplayUI* hud = ui->gameplayUI.get();
    Seconds(2.6);
    BoosterInstructionTab* tab = hud->boosterInstructionTab;
    EXPECT_FALSE(tab->object().activeSelf()) << "put away until the first booster";
    // Set by hand, as no real hammer is running. The check after OnUsedBooster needs it to be true
    // first.
    game->isHammer = true;
    hud->ShowBoosterInfo(booster->info);
    Seconds(0.3);
    EXPECT_TRUE(tab->IsShown());
    ASSERT_NE(tab->canvasGroup, nullptr);
    EXPECT_FLOAT_EQ(tab->canvasGroup->alpha, 1.0f) << "the first showing is seen";
    EXPECT_EQ(tab->headerText->text, "Hammer");
    EXPECT_EQ(tab->instructionText->text, "Tap a stack to break it.");
    EXPECT_EQ(tab->icon->icon, "b_1");
    EXPECT_FLOAT_EQ(Anchored(hud->header).y, GameplayUI::HeaderOut);
    EXPECT_FLOAT_EQ(Anchored(hud->booster).y, GameplayUI::BoosterOut);
    EXPECT_FALSE(tab->canvasGroup->blocksRaycasts) << "the board under the hint takes the booster's target";

    // The resource changes before the message goes out, so the count of 1 is there when the
    // buttons are set up again.
    store->AddResource("b_1", 1, true);
    Publish(GameEventType::OnUsedBooster);
    EXPECT_FALSE(game->isHammer);
    // The tab counts as not shown at once, while its object stays active until the fade is over.
    // The two states are therefore checked 0.3 seconds apart.
    EXPECT_FALSE(tab->IsShown());
    EXPECT_EQ(button->havingCount->text, "1") << "the buttons are set up again";
    Seconds(0.3);
    EXPECT_FALSE(tab->object().activeSelf()) << "faded out and put away";
    EXPECT_FLOAT_EQ(Anchored(hud->header).y, GameplayUI::HeaderIn);
    EXPECT_FLOAT_EQ(Anchored(hud->booster).y, GameplayUI::BoosterIn);

    // Shown again for the next booster: the same tab comes back.
    hud->ShowBoosterInfo(booster->info);
    Seconds(0.3);
    EXPECT_TRUE(tab->object().activeSelf());
    // The last use faded the tab out, so showing it again must bring back the full alpha as well
    // as the active object.
    EXPECT_FLOAT_EQ(tab->canvasGroup->alpha, 1.0f);
}

// A slot that loses its booster disappears at the next refresh, and its neighbour has to stay as
// it was.
TEST_F(BoosterBarTest, BoosterButton_ASlotWithoutABoosterIsNotOffered) {
    GameplayUI* hud = StartLevel(6);
    Frames(1);
    BoosterButton* swap = hud->boosterControl->boosterButtons.at(1);
    EXPECT_TRUE(swap->object().activeSelf());
    swap->booster = nullptr;  // as when its data cannot be read
    hud->RefreshUI();
    EXPECT_FALSE(swap->object().activeSelf());
    EXPECT_TRUE(hud->boosterControl->boosterButtons.at(0)->object().activeSelf());
}
