// The notice, the settings popup, the two reward screens, the back key and the UI dump.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Device.h"
#include "engine/ui/Image.h"
#include "progress/energy/EnergySystem.h"
#include "progress/rewards/RewardUI.h"
#include "puzzle/board/GameController.h"
#include "shell/MessageManager.h"
#include "ui/BackKeyHandler.h"
#include "ui/ScreenFixture.h"
#include "ui/UIDump.h"

#include <nlohmann/json.hpp>

using namespace engine;
using ui_test::ScreenTest;

namespace {

// Plays the popups as a player would: a test shows one through the UIController, steps simulated
// time with Frames or Seconds, taps objects found by path, then checks widgets, stored resources
// and callbacks. The controller's popup pointers are the state the tests share with the code: one
// is set while its popup exists and null after it is destroyed, so most checks for null come after
// a wait that outlasts the fade. Raw pointers taken from them go stale at that moment and have to
// be fetched again. Live tells a shown object from one that is null, waiting for destruction or
// switched off, itself or through a parent.
bool Live(const Object* o) {
    return o && !o->IsPendingDestroy() && o->activeInHierarchy();
}

}  // namespace

TEST_F(ScreenTest, Notice_OkRunsTheActionOnceAndAChainedNoticeStays) {
    int first = 0, second = 0;
    UIController* controller = ui;
    // The action runs later, from the tap, so it takes the controller by value and the counters by
    // reference. It opens a notice while the first is still closing, which is the case under test.
    ui->ShowNoti("ONE", "first", [&, controller] {
        ++first;
        controller->ShowNoti("TWO", "second", [&] { ++second; });
    });
    NotificationPopup* notice = ui->notificationPopup.get();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText->text, "ONE");
    EXPECT_EQ(notice->descriptionText->text, "first");
    Seconds(0.3);
    // If the second tap reached the reopened notice, that one would start closing too and the Live
    // check below would fail.
    Tap(notice->object().Find("Content/OkButton"));
    Tap(notice->object().Find("Content/OkButton"));  // a second tap during the fade does nothing more
    EXPECT_EQ(first, 1);
    // Longer than the fade, so a leftover close from the first notice would have destroyed the
    // object by now. The checks go through the old pointer on purpose: the chained notice reuses
    // the same popup.
    Seconds(0.5);
    ASSERT_TRUE(Live(&notice->object())) << "the notice reopened from its own action is not faded away";
    EXPECT_EQ(notice->titleText->text, "TWO");
    // Full alpha shows that the fade already begun was undone, not just stopped halfway.
    EXPECT_FLOAT_EQ(notice->canvasGroup->alpha, 1.0f);
    Tap(notice->object().Find("Content/OkButton"));
    Seconds(0.5);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ui->notificationPopup.get(), nullptr) << "closed for good: destroyed";
}

// The second row holds characters with a meaning of their own in a link. A raw & in the model
// would start a new mail field and cut the subject short, so "S&M?x=1" has to come out as
// "S%26M%3Fx%3D1", and each space as %20.
TEST(SettingPopupLink, SupportMailCarriesTheDeviceFactsEncoded) {
    struct Row {
        const char* id;
        const char* model;
        const char* version;
        const char* type;
        const char* link;
    } rows[] = {
        {"a1b2c3", "Pixel7", "1.4.0", "t02",
         "mailto:help@example.com?subject=Stackle%20Feedback_id___a1b2c3__Pixel7__1.4.0__Type:t02"
         "&body=Here%20is%20some%20thoughts"},
        {"id 9", "Galaxy S&M?x=1", "2.0", "t10",
         "mailto:help@example.com?subject=Stackle%20Feedback_id___id%209__Galaxy%20S%26M%3Fx%3D1__2.0__Type:"
         "t10"
         "&body=Here%20is%20some%20thoughts"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        EXPECT_EQ(SettingPopup::SupportLink("help@example.com", r.id, r.model, r.version, r.type), r.link);
    }
}

TEST_F(ScreenTest, Settings_SupportOpensTheLinkAndTheIdIsCopiedWhole) {
    auto opener = std::make_shared<RecordingUrlOpener>();
    // The recorder keeps the links in a list, so the test can compare the exact text the button
    // hands over.
    UrlOpener::Install(opener);
    DeviceInfo info;
    info.deviceId = "0123456789abcdef0123";
    info.model = "Desk Top";
    info.appVersion = "0.1.0";
    // Copied before SetInfo replaces it. The device facts are static state that outlives this
    // test, so the last lines put this copy back.
    DeviceInfo saved = Device::Info();
    Device::SetInfo(info);

    ui->ShowSettingUI();
    // Has to pass the one second after which the class is appended to the version: "v0.1.0"
    // becomes "v0.1.0t00".
    Seconds(1.2);
    SettingPopup* popup = ui->settingUI.get();
    ASSERT_NE(popup, nullptr);
    // The label keeps the first four and last four characters of the 20. Both are 0123 here, so
    // the copy check below also proves that the button takes the full id and not the label.
    EXPECT_EQ(TextOf(popup->object().Find("Content/DeviceID")), "ID 0123...0123") << "shown shortened";
    EXPECT_EQ(TextOf(popup->object().Find("Content/Version")), "v0.1.0t00")
        << "the class follows after a second";
    Tap(popup->object().Find("Content/CopyButton"));
    EXPECT_EQ(Clipboard::Get().GetText(), "0123456789abcdef0123");
    Tap(popup->object().Find("Content/SupportButton"));
    // Stops the test unless there is exactly one link, because the next check indexes the list.
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0],
              "mailto:support@hexstack.game?subject=Stackle%20Feedback_id___0123456789abcdef0123"
              "__Desk%20Top__0.1.0__Type:t00&body=Here%20is%20some%20thoughts");
    // This test adds no GameController. The pause test below adds one and finds the same node
    // live.
    EXPECT_FALSE(Live(popup->object().Find("Content/LevelActions")))
        << "restart and home only during a level";

    Device::SetInfo(saved);
    UrlOpener::Install(nullptr);
}

// Each switch goes through a full round: on, tapped off, popup destroyed, reopened still off,
// tapped on. Destroying the popup in between matters, because only a value kept outside it can
// survive to the second opening.
TEST_F(ScreenTest, Settings_SwitchesStoreTheirSettingAndShowItWhenReopened) {
    struct Row {
        const char* row;
        // A pointer to the getter lets one loop read three different settings from the same
        // controller.
        bool (AudioController::*get)() const;
    } rows[] = {{"MusicRow", &AudioController::Music},
                {"SoundRow", &AudioController::SFX},
                {"VibrationRow", &AudioController::Vibration}};
    AudioController* audio = AudioController::Instance();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        ui->ShowSettingUI();
        Seconds(0.3);
        Object* sw = ui->settingUI->object().Find(std::string("Content/") + r.row + "/Switch");
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->Get<ui::Image>()->icon, "switch_on");
        Tap(sw);
        EXPECT_FALSE((audio->*r.get)());
        EXPECT_EQ(sw->Get<ui::Image>()->icon, "switch_off");
        ui->settingUI->Hide();
        Seconds(0.5);
        ASSERT_EQ(ui->settingUI.get(), nullptr);

        ui->ShowSettingUI();
        Seconds(0.3);
        // Looked up again because the first popup was destroyed together with its switch, so the
        // old pointer is dead.
        sw = ui->settingUI->object().Find(std::string("Content/") + r.row + "/Switch");
        EXPECT_EQ(sw->Get<ui::Image>()->icon, "switch_off") << "reopened: the switch shows off";
        // The icon and the toggle's own flag are separate. If just the icon were right, the next
        // tap would flip from the wrong state.
        EXPECT_FALSE(sw->Get<SettingToggle>()->isOn);
        // Switches the setting back on, so the loop leaves it as it found it.
        Tap(sw);
        EXPECT_TRUE((audio->*r.get)());
        ui->settingUI->Hide();
        Seconds(0.5);
    }
}

// The popup has to remember whether it was the one that stopped play. With true before, play is
// paused and comes back; with false before, closing must not start a game that was already
// standing still.
TEST_F(ScreenTest, Settings_PausePlayWhileOpenAndResumeOnlyWhatItPaused) {
    auto* game = world->Create("GameController")->Add<GameController>();
    struct Row {
        bool playingBefore;
        bool playingAfter;
    } rows[] = {{true, true}, {false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.playingBefore);
        game->isGamePlaying = r.playingBefore;
        ui->ShowSettingUI();
        Frames(1);
        EXPECT_FALSE(game->isGamePlaying);
        EXPECT_TRUE(Live(ui->settingUI->object().Find("Content/LevelActions")));
        ui->settingUI->Hide();
        // Checked straight after Hide with no time stepped: play resumes when the closing starts,
        // not when the fade ends.
        EXPECT_EQ(game->isGamePlaying, r.playingAfter);
        // Lets the popup be destroyed, so the next row opens a new one that notes the playing
        // state afresh.
        Seconds(0.5);
    }
}

TEST_F(ScreenTest, Settings_RestartWithUnlimitedLivesAsksNothing) {
    world->Create("Energy")->Add<EnergySystem>();
    Frames(1);
    // Stock of c_2, which the reward screen shows in minutes, is what makes lives unlimited here;
    // the assert below confirms it before the test relies on it.
    store->AddResource("c_2", 30, true);
    ASSERT_TRUE(EnergySystem::Instance()->IsInfiniteAvailable());
    LevelData unfinished;
    unfinished.level = 4;
    store->SetLevelData(unfinished);
    // Set to true beforehand so that finding it false afterwards proves the restart cleared it.
    stage->callEnd = true;
    // Compared after the restart: with unlimited lives the count of c_3 must not drop.
    int lives = store->GetResource("c_3");
    ui->ShowSettingUI();
    Frames(1);
    ui->settingUI->Restart();
    EXPECT_EQ(store->gameData.LevelData.level, -1) << "the restart forgets the unfinished level";
    EXPECT_FALSE(stage->callEnd);
    EXPECT_EQ(store->GetResource("c_3"), lives);
    EXPECT_EQ(world->FindObjectOfType<NotificationLoseLife>(true), nullptr) << "no confirmation";
}

// The item count picks the layout. Four items give index 3 in the zero-based screen list but state
// 4 in the switcher, because the chest takes state 0. Mixing up the two numberings shows the wrong
// screen.
TEST_F(ScreenTest, RewardScreen_FourItemsUseTheFourthScreenAndMinutesAreMarked) {
    bool done = false;
    // A first argument of 0 goes straight to the items; the chest test below passes 2 and starts
    // on the chest.
    ui->ShowRewardScreen(0, {{"c_1", 50}, {"b_1", 2}, {"c_2", 15}, {"c_5", 120}}, [&] { done = true; });
    RewardUI* screen = ui->rewardUI.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ScreenIndexFor(4), 3);
    EXPECT_EQ(screen->states->CurrentIndex(), 4) << "state 0 is the chest, then one screen per count";
    RewardUIScreen* fourth = screen->_screens[3];
    EXPECT_TRUE(fourth->object().activeInHierarchy());
    EXPECT_EQ(fourth->FilledCount(), 4);
    // Only c_2 gets the " mins" ending. The 120 of c_5 stays a plain number.
    const char* values[] = {"50", "2", "15 mins", "120"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fourth->rewardUIElement[i]->value->text, values[i]);
        EXPECT_EQ(fourth->rewardUIElement[i]->itemSprite->icon,
                  std::vector<std::string>({"c_1", "b_1", "c_2", "c_5"})[i]);
    }
    // The slots come in one by one, 0.1 s apart.
    Frames(1);
    // The fourth slot is due about 0.3 s in, so it is still off after one frame and on after
    // another 0.5 s. The texts above could be checked earlier because slots are filled before they
    // are switched on.
    EXPECT_TRUE(fourth->rewardUIElement[0]->object().activeSelf());
    EXPECT_FALSE(fourth->rewardUIElement[3]->object().activeSelf());
    Seconds(0.5);
    EXPECT_TRUE(fourth->rewardUIElement[3]->object().activeSelf());

    Tap(fourth->object().Find("CollectButton"));
    EXPECT_FALSE(done) << "the callback waits for the fade";
    Seconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(ui->rewardUI.get(), nullptr);
}

TEST_F(ScreenTest, RewardScreen_TheChestOpensOnceHowEverOftenItIsTapped) {
    ui->ShowRewardScreen(2, {{"b_2", 1}, {"c_1", 30}}, nullptr);
    RewardUI* screen = ui->rewardUI.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->states->CurrentIndex(), RewardUI::ChestState);
    // The chest number passed to ShowRewardScreen ends up in the icon name: 2 gives "chest_2".
    EXPECT_EQ(screen->chestSkin->icon, "chest_2");
    EXPECT_TRUE(screen->_chest->IsPlaying("shake"));
    Object* chest = screen->object().Find("Content/States/Chest/ChestButton");
    Tap(chest);
    Seconds(0.5);
    Tap(chest);
    EXPECT_EQ(screen->openCount(), 1);
    EXPECT_EQ(screen->states->CurrentIndex(), RewardUI::ChestState) << "the items wait for the 2 s opening";
    // Now 2.1 s after the first tap but 1.6 s after the second. Had the second tap restarted the 2
    // s opening, the chest would still be showing; instead the two items bring up state 2.
    Seconds(1.6);
    EXPECT_EQ(screen->states->CurrentIndex(), 2);
    EXPECT_EQ(screen->openCount(), 1);
}

// The callback opens a new reward while the first screen is finishing its close. That close must
// not take the new screen down with it.
TEST_F(ScreenTest, RewardScreen_ACallbackThatOpensTheNextRewardGetsAVisibleScreen) {
    UIController* controller = ui;
    ui->ShowRewardScreen(0, {{"c_1", 5}}, [controller] {
        controller->ShowRewardScreen(0, {{"c_5", 9}, {"c_1", 1}}, nullptr);
    });
    ui->rewardUI->OnClickHide();
    Seconds(0.4);
    // Read again after the callback has run, since the controller may now hold another object. The
    // two items identify the second reward, as the first had one.
    RewardUI* next = ui->rewardUI.get();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Live(&next->object()));
    EXPECT_EQ(next->items.size(), 2u);
    // Waits once more, to catch a destruction that the first close might have left pending.
    Seconds(0.5);
    EXPECT_TRUE(Live(&next->object())) << "not destroyed by the first screen's close";
}

// The flag moves the moment of payment, not the amount. With true, b_1 stays 0 until the claim and
// then becomes 2; with false it is 2 while open and still 2 afterwards, so closing must not pay a
// second time.
TEST_F(ScreenTest, RewardPopup_ClaimAfterCloseCreditsOnlyOnClose) {
    struct Row {
        bool claimAfterClose;
        int whileOpen;  // b_1 held while the popup is open
        int afterClose;
    } rows[] = {{true, 0, 2}, {false, 2, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.claimAfterClose);
        // Starts each row from zero, or the 2 earned in the first row would spoil the counts of
        // the second.
        store->SetResource("b_1", 0, true);
        int closed = 0, claims = 0;
        struct ClaimCounter : IMessageHandle {
            // A local class cannot use the enclosing function's variables, so it counts through a
            // pointer, which has to be set before the handler is subscribed.
            int* n;
            void Handle(const Message&) override { ++*n; }
        } counter;
        counter.n = &claims;
        MessageManager::Instance()->AddSubcriber(GameEventType::OnClaimReward, &counter);
        ui->ShowRewardPopup(
            "UNLOCKED", "Hammer", "Breaks one stack", {{"b_1", 2}}, [&] { ++closed; }, r.claimAfterClose);
        RewardPopupUI* popup = ui->rewardPopup.get();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title->text, "UNLOCKED");
        EXPECT_EQ(popup->number->text, "2");
        EXPECT_EQ(popup->icon->icon, "b_1");
        Seconds(0.3);
        EXPECT_EQ(store->GetResource("b_1"), r.whileOpen);
        Tap(popup->object().Find("Content/ClaimButton"));
        EXPECT_EQ(store->GetResource("b_1"), r.afterClose);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(claims, 1);
        // Unlike the other popups, this one is gone with no wait after the tap, so the popup
        // pointer must not be used from here on.
        EXPECT_EQ(ui->rewardPopup.get(), nullptr) << "destroyed at once";
        // The manager was given the address of a local that dies at the end of this pass, so it
        // has to be removed first.
        MessageManager::Instance()->RemoveEverywhere(&counter);
        Frames(1);
    }
}

// Three presses cover the whole rule: one closes the notice, the next finds nothing open and
// brings up the settings, the last closes those.
TEST_F(ScreenTest, BackKey_ClosesTheTopPopupThenOpensTheSettings) {
    world->Create("BackKey")->Add<BackKeyHandler>();
    ui->ShowNoti("FIRST", "", nullptr);
    Frames(1);
    world->input().KeyDown(Key::Escape);
    Frames(1);
    EXPECT_TRUE(ui->notificationPopup->IsHiding());
    // The notice has to be gone before the next press, which is meant to find no popup on top.
    Seconds(0.5);
    world->input().KeyDown(Key::Escape);
    Frames(1);
    ASSERT_NE(ui->settingUI.get(), nullptr);
    EXPECT_TRUE(Live(&ui->settingUI->object()));
    world->input().KeyDown(Key::Escape);
    Frames(1);
    EXPECT_TRUE(ui->settingUI->IsHiding());
}

TEST_F(ScreenTest, UiDump_ListsOpenScreensTheirTextsAndPressableButtons) {
    ui->ShowSettingUI();
    Frames(1);
    // Opened after the settings, so the dump has to name the notice as the top one.
    ui->ShowNoti("HELLO", "there", nullptr);
    Frames(1);
    nlohmann::json dump = DumpUi(*world);
    ASSERT_EQ(dump["open"].size(), 2u);
    EXPECT_EQ(dump["top"], "NotificationPopup");
    // A reference into dump, valid until dump is assigned again below. It is const, and reading a
    // missing key through a const json is undefined, which is why the hidden button is tested with
    // contains.
    const auto& settings = dump["screens"]["SettingPopup"];
    EXPECT_EQ(settings["type"], "SettingPopup");
    // The screen's path starts at the object carrying the UIController, while the text and button
    // keys are relative to the popup.
    EXPECT_EQ(settings["path"], "Controllers/SettingPopup");
    EXPECT_EQ(settings["texts"]["Content/Title"], "SETTINGS");
    EXPECT_EQ(settings["buttons"]["Content/SupportButton"]["label"], "Support");
    EXPECT_EQ(settings["buttons"]["Content/SupportButton"]["interactable"], true);
    EXPECT_FALSE(settings["buttons"].contains("Content/LevelActions/RestartButton"))
        << "hidden buttons are not listed";
    EXPECT_EQ(dump["screens"]["NotificationPopup"]["texts"]["Content/Description"], "there");

    // No frame runs between Hide and the dump, so this catches the popup while it is closing:
    // still listed, marked as hiding, its button dead.
    ui->notificationPopup->Hide();
    dump = DumpUi(*world);
    EXPECT_EQ(dump["screens"]["NotificationPopup"]["hiding"], true);
    EXPECT_EQ(dump["screens"]["NotificationPopup"]["buttons"]["Content/OkButton"]["interactable"], false)
        << "a closing popup takes no presses";
}
