// The lives screens: the bar's states, the lose-life confirmation and the out-of-energy popup, and
// the level start they guard. Built from their real templates in a real world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "ads/MaxAdsController.h"
#include "app/SimulatedServices.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "progress/StoreFixture.h"
#include "progress/energy/EnergyBarUI.h"
#include "progress/energy/EnergySystem.h"
#include "progress/energy/NotificationLoseLife.h"
#include "progress/energy/OutOfEnergyPopup.h"
#include "puzzle/board/GameController.h"
#include "shell/SceneController.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"

using namespace progress_test;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// Drives the lives screens by invoking their buttons and checks the result in the store, in the
// saved record and in the active scene. The fixture boots a store up to "Home", then creates a
// controllers object whose UIController builds popups as its children, where the tests find them
// by name. A scene change destroys that object, so tests that go on after one must create it
// again. The derived fixture adds a simulated ad network, so the video offer can be played to the
// end or cut short. Time moves only through Frames, Seconds and the fixture's clock.
constexpr const char* kCoins = "c_1";
constexpr const char* kInfinite = "c_2";
constexpr const char* kEnergy = "c_3";
constexpr int kPopups = 40;

class EnergyScreens : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Written before CreateStore, since the store picks its first scene from the save.
        GameData returning;  // has won levels: the store leads on to "Home"
        returning.LevelIndex = 3;
        WriteSave(returning);
        store = CreateStore();
        {
            engine::World::BuildScope scope(*world);
            energy = world->Create("Energy")->Add<EnergySystem>();
            energy->regenRate = 1800;
        }
        Seconds(7);  // the store's wait, the overlay and its app-open ad window
        ASSERT_EQ(ActiveScene(), "Home");
        // Created only once "Home" is active; made earlier, the controllers would be destroyed
        // together with the scene being left.
        controllers = world->Create("Controllers");
        ui = controllers->Add<UIController>();
        // UIController calls these factories when it has to show a popup. A test that reaches a
        // popup without setting its factory has nothing to build it with.
        ui->notiLoseLife = [](engine::Object* p) { return BuildNotificationLoseLife(p, kPopups); };
        ui->GetLifePopup = [](engine::Object* p) { return BuildOutOfEnergyPopup(p, kPopups); };
        stage = controllers->Add<StageControl>();
        Frames(1);
        ASSERT_TRUE(energy->IsSetUp());
    }

    void StartInfinitePeriod() {
        // 30 minutes is far longer than the tests that use this helper let pass, so the period
        // cannot run out halfway through a check.
        store->AddResource(kInfinite, 30, true);
        ASSERT_TRUE(energy->IsInfiniteAvailable());
    }
    // The popup the controller made last, if it is still there.
    template <typename T>
    T* Popup(const char* name) {
        // A destroyed object can still be found by name until the world removes it, so one that is
        // pending counts as gone.
        engine::Object* o = controllers->Find(name);
        return o && !o->IsPendingDestroy() ? o->Get<T>() : nullptr;
    }
    // Calls the button's handler directly instead of sending a pointer event, so position, overlap
    // and fading play no part. The path is relative to the popup's root.
    static void Click(engine::Object* root, const char* path) {
        engine::Object* o = root->Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->Get<engine::ui::Button>()->onClick.Invoke();
    }
    std::string ActiveScene() {
        engine::Scene* s = world->scenes().Active();
        return s ? s->name() : "";
    }
    // Loads a level screen with its own controllers and returns its game controller, playing.
    GameController* EnterLevel() {
        // The scene builder makes nothing but a GameController. Loading "Level" a second time
        // therefore creates a new instance, which is how the tests recognise a replay.
        world->scenes().Register("Level", [](engine::World& w, engine::Scene&) {
            w.Create("GameController")->Add<GameController>();
        });
        world->scenes().Load("Level");
        Frames(2);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. Callers check the returned pointer themselves.
        EXPECT_NE(GameController::Instance(), nullptr);
        // The load took the previous controllers with it, so the members are pointed at new ones.
        // Only the out-of-energy factory is set; the lose-life popup cannot be shown from this
        // screen.
        controllers = world->Create("Controllers");
        ui = controllers->Add<UIController>();
        ui->GetLifePopup = [](engine::Object* p) { return BuildOutOfEnergyPopup(p, kPopups); };
        stage = controllers->Add<StageControl>();
        Frames(1);
        GameController* game = GameController::Instance();
        // Set by hand, as no real level runs here. Tests can then see whether a refill stops the
        // game or leaves it playing.
        if (game) game->isGamePlaying = true;
        return game;
    }

    DataControl* store = nullptr;
    EnergySystem* energy = nullptr;
    engine::Object* controllers = nullptr;
    UIController* ui = nullptr;
    StageControl* stage = nullptr;
};

}  // namespace

TEST_F(EnergyScreens, Bar_ShowsFullNotFullOrInfinite) {
    struct Row {
        int energy;
        bool infinite;
        int state;
    };
    // The unlimited period wins over the count: 3 and 5 lives both show InfiniteState while it
    // runs. The text still carries the real number of lives.
    const Row rows[] = {{5, false, EnergyBarUI::FullState},
                        {3, false, EnergyBarUI::NotFullState},
                        {0, false, EnergyBarUI::NotFullState},
                        {3, true, EnergyBarUI::InfiniteState},
                        {5, true, EnergyBarUI::InfiniteState}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.energy << (row.infinite ? " infinite" : ""));
        // Ends the period a previous row may have started; otherwise the rows would depend on
        // their order.
        store->SetResource(kInfinite, 0, false);
        store->SetResource(kEnergy, row.energy, true);
        if (row.infinite) StartInfinitePeriod();
        EnergyBarUI* bar = nullptr;
        {
            engine::World::BuildScope scope(*world);
            bar = MakeEnergyBar(world->Create("Canvas"), {0, 0});
        }
        Frames(1);
        EXPECT_EQ(bar->CurrentState(), row.state);
        EXPECT_EQ(bar->energyText->text, std::to_string(row.energy));
        // Each row gets a new bar, so this checks the state a bar starts in and not how it
        // changes.
        world->Destroy(&bar->object());
        Frames(1);
    }
}

TEST_F(EnergyScreens, Bar_FollowsEnergyChangesAndThePeriodsEnd) {
    EnergyBarUI* bar = nullptr;
    {
        engine::World::BuildScope scope(*world);
        bar = MakeEnergyBar(world->Create("Canvas"), {0, 0});
    }
    Frames(1);
    EXPECT_EQ(bar->CurrentState(), EnergyBarUI::FullState);
    // No frame runs between the call and the checks, so the bar has to react inside UseEnergy
    // itself and not by polling later.
    energy->UseEnergy(1);
    EXPECT_EQ(bar->CurrentState(), EnergyBarUI::NotFullState);
    EXPECT_EQ(bar->energyText->text, "4");
    store->AddResource(kInfinite, 10, true);
    EXPECT_EQ(bar->CurrentState(), EnergyBarUI::InfiniteState);
    // The infinite countdown inside the bar notices the end.
    clock->Advance(TimeSpan(0, 10, 0));
    Frames(2);
    // Ten minutes after the life was used the period is over, but the 30-minute interval is not,
    // so the bar falls back to 4 lives and not to full.
    EXPECT_EQ(bar->CurrentState(), EnergyBarUI::NotFullState);
    // The energy countdown inside the bar grants the next life when it is due.
    clock->Advance(TimeSpan(0, 30, 0));
    Frames(2);
    // 40 minutes have now passed since the life was used. One interval is complete, which takes 4
    // back to 5.
    EXPECT_EQ(store->GetResource(kEnergy), 5);
    EXPECT_EQ(bar->CurrentState(), EnergyBarUI::FullState);
}

TEST_F(EnergyScreens, LoseLife_SetupShowsTheWordAndTheHomeButtonOnlyForAReset) {
    struct Row {
        const char* word;
        bool reset;
    };
    // The word and the flag vary together: "RETRY" comes with a reset and the home button,
    // "RESTART" with neither.
    for (const Row& row : {Row{"RETRY", true}, Row{"RESTART", false}}) {
        SCOPED_TRACE(row.word);
        ui->ShowNotiLoseLife([] {}, row.word, row.reset);
        auto* popup = Popup<NotificationLoseLife>("NotificationLoseLife");
        ASSERT_NE(popup, nullptr);
        // Without this, an empty label list would let the loop below pass without checking
        // anything.
        ASSERT_FALSE(popup->txtContent.empty());
        for (auto* label : popup->txtContent) EXPECT_EQ(label->text, row.word);
        EXPECT_EQ(popup->homeBtn->activeSelf(), row.reset);
        EXPECT_EQ(popup->isResetData, row.reset);
        // Removed at once, because the next row looks its popup up by the same name and must not
        // find this one.
        popup->DestroyImmediately();
        Frames(1);
    }
}

TEST_F(EnergyScreens, LoseLife_ConfirmPaysALifeUnlessInfiniteAndOpensTheRefillWithoutOne) {
    struct Row {
        const char* what;
        int energy;
        bool infinite;
        int energyAfter;
        bool restarted;
        bool refillOpened;
    };
    // Confirm has three outcomes. With a life to pay it costs one and restarts; in an unlimited
    // period it restarts for free, even at 0 lives; with neither it restarts nothing and opens the
    // refill popup.
    const Row rows[] = {
        {"a life to pay", 3, false, 2, true, false},
        {"the last life", 1, false, 0, true, false},
        {"unlimited lives", 2, true, 2, true, false},
        {"unlimited lives and none left", 0, true, 0, true, false},
        {"no life left", 0, false, 0, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        store->SetResource(kInfinite, 0, false);
        // Clears the period's start stamp along with its minutes, so a row without unlimited lives
        // inherits nothing from the row before.
        store->gameData.lastAddInfiniteHeartTime = "";
        store->SetResource(kEnergy, row.energy, true);
        if (row.infinite) StartInfinitePeriod();
        // The loss counter keeps growing from row to row, so only the difference is compared. A
        // restart counts as a loss even when no life was paid.
        int losses = store->gameData.LoseLevelData.numLose;
        int restarts = 0;
        ui->ShowNotiLoseLife([&restarts] { ++restarts; }, "RETRY", true);
        engine::Object* root = controllers->Find("NotificationLoseLife");
        ASSERT_NE(root, nullptr);
        Frames(1);
        Click(root, "Content/ConfirmButton");
        EXPECT_EQ(store->GetResource(kEnergy), row.energyAfter);
        EXPECT_EQ(restarts, row.restarted ? 1 : 0);
        EXPECT_EQ(store->gameData.LoseLevelData.numLose, losses + (row.restarted ? 1 : 0));
        EXPECT_EQ(SavedRecord()->LoseLevelData.numLose, store->gameData.LoseLevelData.numLose);
        EXPECT_EQ(SavedRecord()->GetResource(kEnergy), row.energyAfter);
        EXPECT_EQ(Popup<OutOfEnergyPopup>("OutOfEnergyPopup") != nullptr, row.refillOpened);
        // root may be read here because hiding is a fade: the object outlives the click and goes
        // away during the wait below.
        EXPECT_EQ(root->Get<NotificationLoseLife>()->IsHiding(), row.restarted) << "without a life it stays";
        Seconds(0.5);
        // What remains depends on the row: after a refusal both popups are still open. They are
        // removed so that the next row's lookups by name find its own.
        for (const char* name : {"NotificationLoseLife", "OutOfEnergyPopup"})
            if (engine::Object* o = controllers->Find(name)) world->DestroyImmediate(o);
        Frames(1);
    }
}

TEST_F(EnergyScreens, LoseLife_HomeForgetsTheLevelAndTakesALifeWhenOneIsLeft) {
    struct Row {
        int energy;
        int energyAfter;
    };
    // Going home costs a life as confirming does, 3 to 2, but at 0 it is still allowed and the
    // count does not go negative.
    for (const Row& row : {Row{3, 2}, Row{0, 0}}) {
        SCOPED_TRACE(row.energy);
        LevelData unfinished;
        unfinished.level = 4;
        store->SetLevelData(unfinished);
        store->SetResource(kEnergy, row.energy, true);
        // The restart callback fails the test if it runs, which proves that the home button leaves
        // without restarting.
        ui->ShowNotiLoseLife([] { ADD_FAILURE() << "home does not restart"; }, "RETRY", true);
        Click(controllers->Find("NotificationLoseLife"), "Content/HomeButton");
        // -1 is the value the store holds when no level is unfinished; here it replaces the 4 set
        // above, in memory and in the save.
        EXPECT_EQ(store->gameData.LevelData.level, -1);
        EXPECT_EQ(SavedRecord()->LevelData.level, -1);
        EXPECT_EQ(store->GetResource(kEnergy), row.energyAfter);
        // Loading has begun but not finished, so the scene is checked only after the wait.
        EXPECT_TRUE(SceneController::Instance()->isLoading) << "on the way home";
        Seconds(3);
        EXPECT_EQ(ActiveScene(), "Home");
        EXPECT_EQ(UIController::Instance(), nullptr) << "the screen it left is gone";
        // The next row needs a screen factory in the new scene.
        controllers = world->Create("Controllers");
        // The old ui and controllers pointers refer to destroyed objects by now and have to be
        // replaced before the next row uses them.
        ui = controllers->Add<UIController>();
        ui->notiLoseLife = [](engine::Object* p) { return BuildNotificationLoseLife(p, kPopups); };
        Frames(1);
    }
}

TEST_F(EnergyScreens, OutOfEnergy_CoinsBuyOneLifeAtAHundred) {
    struct Row {
        int coins;
        int coinsAfter;
        int energyAfter;
    };
    // 99 and 100 mark the edge of the price: one coin short buys nothing, the exact amount leaves
    // 0.
    const Row rows[] = {{99, 99, 0}, {100, 0, 1}, {250, 150, 1}, {0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.coins);
        store->SetResource(kEnergy, 0, true);
        store->SetResource(kCoins, row.coins, true);
        ui->ShowBuyEnergyUI();
        engine::Object* root = controllers->Find("OutOfEnergyPopup");
        ASSERT_NE(root, nullptr);
        Frames(1);
        Click(root, "Content/CoinButton");
        // The 250 row is the one that proves this: a second purchase would leave 50 coins and 2
        // lives. At 100 coins the second tap would fail for lack of money anyway.
        Click(root, "Content/CoinButton");  // a second tap while it fades buys nothing more
        EXPECT_EQ(store->GetResource(kCoins), row.coinsAfter);
        EXPECT_EQ(store->GetResource(kEnergy), row.energyAfter);
        EXPECT_EQ(SavedRecord()->GetResource(kCoins), row.coinsAfter);
        EXPECT_EQ(SavedRecord()->GetResource(kEnergy), row.energyAfter);
        bool bought = row.energyAfter == 1;
        EXPECT_EQ(root->Get<OutOfEnergyPopup>()->IsHiding(), bought);
        Seconds(0.5);
        // Looks the popup up by name again, because root may point to a destroyed object once the
        // fade is over.
        EXPECT_EQ(controllers->Find("OutOfEnergyPopup") == nullptr, bought) << "a bought refill closes it";
        // A popup that sold nothing stays open and would be found in place of the next row's.
        if (engine::Object* o = controllers->Find("OutOfEnergyPopup")) world->DestroyImmediate(o);
        Frames(1);
    }
}

TEST_F(EnergyScreens, OutOfEnergy_ARefillInALevelReplaysItWithoutSpendingTheLife) {
    // Kept to tell the reloaded controller from this one. After the reload it is only compared,
    // never dereferenced.
    GameController* before = EnterLevel();
    ASSERT_NE(before, nullptr);
    LevelData unfinished;
    unfinished.level = 7;
    store->SetLevelData(unfinished);
    store->SetResource(kEnergy, 0, true);
    store->SetResource(kCoins, 120, true);
    ui->ShowBuyEnergyUI();
    Click(controllers->Find("OutOfEnergyPopup"), "Content/CoinButton");
    EXPECT_EQ(store->gameData.LevelData.level, -1) << "the unfinished level is forgotten";
    // Read before any frame runs, while the old controller still exists: the click stops the game
    // at once and the load follows in later frames.
    EXPECT_FALSE(before->isGamePlaying);
    Frames(3);
    EXPECT_EQ(ActiveScene(), "Level");
    EXPECT_NE(GameController::Instance(), nullptr);
    EXPECT_NE(GameController::Instance(), before) << "the level was loaded again";
    // 0 lives plus the one bought. If the replay were charged like a lost level, this would be 0
    // again. The coins go from 120 to 20.
    EXPECT_EQ(store->GetResource(kEnergy), 1) << "replaying costs nothing";
    EXPECT_EQ(store->GetResource(kCoins), 20);
}

// The same screens with the ad services over the desktop's simulated network, whose video card
// pays only once its countdown has run out.
class EnergyScreensWithVideo : public EnergyScreens {
  protected:
    static constexpr double kVideoSeconds = 5;

    void SetUp() override {
        // The base comes first: the network and the ad services need its world, and the event file
        // lies in its data folder. The file is removed before the network starts, so the events
        // counted later belong to the current row.
        EnergyScreens::SetUp();
        std::filesystem::remove(dir / platform::SimulatedAnalyticsSuite::FileName);  // a row starts afresh
        platform::SimulatedAdsOptions options;
        options.fill = 1;
        options.latency = 0.5;
        options.video = kVideoSeconds;
        network = std::make_unique<hexstack::app::SimulatedServices>(*world, options);
        ads = AddAdsServices(*world->Create("Services"));
        Seconds(1.5);  // the network starts, then the first video loads
        // Without a loaded video the click on the ad button would have nothing to show, so the
        // setup stops here instead of failing later for a less obvious reason.
        ASSERT_TRUE(ads->maxAdsController->IsVideoRewardAdsReady());
    }
    void TearDown() override {
        network.reset();  // leaves the world before the world ends
        EnergyScreens::TearDown();
    }

    // The "source" of every analytics event `name` the game wrote to the data folder.
    std::vector<std::string> AdEventSources(const std::string& name) const {
        // Returns the sources in the order they were written. A missing file yields an empty list,
        // which a test reads as no such event.
        std::vector<std::string> out;
        std::ifstream in(dir / platform::SimulatedAnalyticsSuite::FileName);
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, a line that is not valid JSON becomes a discarded value;
            // is_object then rejects it and the loop goes on.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("name", "") == name)
                out.push_back(j["parameters"].value("source", ""));
        }
        return out;
    }

    std::unique_ptr<hexstack::app::SimulatedServices> network;
    AdsController* ads = nullptr;
};

TEST_F(EnergyScreensWithVideo, OutOfEnergy_AWatchedVideoGivesALifeAndReplaysAnEarlyCloseChangesNothing) {
    struct Row {
        const char* what;
        bool inLevel;
        double watched;  // seconds before the player closes the video
        bool paid;
    };
    // With a 5 s video the closing times are 5.3, 2 and 4.7 s. The 4.7 s row shows that nearly
    // watching it pays nothing.
    const Row rows[] = {
        {"in a level, watched to the end", true, kVideoSeconds + 0.3, true},
        {"in a level, closed after 2 s", true, 2, false},
        {"in a level, closed just before the end", true, kVideoSeconds - 0.3, false},
        {"at home, watched to the end", false, kVideoSeconds + 0.3, true},
        {"at home, closed after 2 s", false, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A full restart per row brings back the "Home" scene, a newly loaded video and an empty
        // event file.
        TearDown();
        SetUp();
        GameController* level = nullptr;
        if (row.inLevel) {
            level = EnterLevel();
            ASSERT_NE(level, nullptr);
        }
        LevelData unfinished;
        unfinished.level = 7;
        store->SetLevelData(unfinished);
        store->SetResource(kEnergy, 0, true);
        // With no coins the coin offer cannot supply a life, so a life gained below must come from
        // the video.
        store->SetResource(kCoins, 0, true);
        ui->ShowBuyEnergyUI();
        // A Ref turns false when its object is destroyed, so it can be tested after the popup is
        // gone, where a raw pointer would dangle.
        engine::Ref<engine::Object> root = controllers->Find("OutOfEnergyPopup");
        ASSERT_TRUE(root);
        Frames(1);
        Click(root.get(), "Content/AdButton");
        const platform::SimulatedAdNetwork::Card* card = network->ads().card();
        ASSERT_NE(card, nullptr) << "the video is on screen";
        EXPECT_EQ(card->format, engine::AdFormat::Rewarded);
        // Compares the whole list: exactly one show event, carrying the popup's own placement as
        // its source.
        EXPECT_EQ(AdEventSources("track_ads_showed"),
                  std::vector<std::string>{OutOfEnergyPopup::AdPlacement});
        EXPECT_EQ(store->GetResource(kEnergy), 0) << "nothing before the video ends";

        Seconds(row.watched);
        // The card does not close by itself; the test plays the player's tap. The frames after it
        // let the reward, the save and a possible reload go through.
        network->ads().CloseCard();
        Frames(3);
        ASSERT_EQ(network->ads().card(), nullptr);
        EXPECT_EQ(store->GetResource(kEnergy), row.paid ? 1 : 0);
        EXPECT_EQ(SavedRecord()->GetResource(kEnergy), row.paid ? 1 : 0);
        EXPECT_EQ(store->GetResource(kCoins), 0);
        // The viewed event follows the reward, so an early close leaves a show event without a
        // matching view.
        EXPECT_EQ(AdEventSources("track_ads_viewed").size(), row.paid ? 1u : 0u);
        // A replay needs both a level and a paid video. At home a paid video adds the life but
        // leaves the unfinished level 7 in the store.
        bool replayed = row.inLevel && row.paid;
        EXPECT_EQ(store->gameData.LevelData.level, replayed ? -1 : 7)
            << "a replay forgets the unfinished level";
        if (row.inLevel) {
            EXPECT_EQ(ActiveScene(), "Level");
            ASSERT_NE(GameController::Instance(), nullptr);
            EXPECT_EQ(GameController::Instance() != level, replayed) << "the level was loaded again";
            // Only without a replay does level still point to a living object; after one, the old
            // controller went with its scene.
            if (!replayed) {
                EXPECT_TRUE(level->isGamePlaying);
            }
        } else {
            EXPECT_EQ(ActiveScene(), "Home");
        }
        if (row.paid) {
            Seconds(0.5);
            EXPECT_FALSE(root) << "the popup is gone";
        } else {
            ASSERT_TRUE(root) << "an early close leaves the popup open";
            EXPECT_FALSE(root->Get<OutOfEnergyPopup>()->IsHiding());
        }
    }
}

TEST_F(EnergyScreens, LevelStart_NeedsALifeOrAnInfinitePeriodAndSpendsNothing) {
    struct Row {
        const char* what;
        int energy;
        bool infinite;
        bool starts;
    };
    const Row rows[] = {
        {"no life, no period", 0, false, false},
        {"one life", 1, false, true},
        {"no life, unlimited lives", 0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A started level leaves "Home", so the next row needs a new world to begin there again.
        TearDown();
        SetUp();
        store->SetResource(kEnergy, row.energy, true);
        if (row.infinite) StartInfinitePeriod();
        stage->StartGame();
        // StartGame decides on the spot, so the popup is there before a frame runs. The scene
        // change takes the frames below.
        EXPECT_EQ(Popup<OutOfEnergyPopup>("OutOfEnergyPopup") != nullptr, !row.starts);
        Frames(3);
        EXPECT_EQ(ActiveScene(), row.starts ? "Game" : "Home");
        // Starting is free: one life is still one life in the level. Lives are paid for on losing,
        // not on entering.
        EXPECT_EQ(store->GetResource(kEnergy), row.energy);
    }
}

// A life that comes back while "Out of lives" is open (regenerated on the clock, or an unlimited
// period starting) turns the popup into a way on: the offers go, Play comes, and Play at home
// starts the level.
TEST_F(EnergyScreens, OutOfEnergy_ALifeComingBackWhileOpenOffersPlay) {
    struct Row {
        const char* what;
        bool byClock;  // else an unlimited period starts
    } rows[] = {{"a life regenerates", true}, {"unlimited lives start", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        store->SetResource(kEnergy, 0, true);
        // With no life this opens the popup instead of a level, the same way a player reaches it.
        stage->StartGame();
        OutOfEnergyPopup* popup = Popup<OutOfEnergyPopup>("OutOfEnergyPopup");
        ASSERT_NE(popup, nullptr);
        // Frames without any change first show that the popup does not offer Play by itself.
        Frames(2);
        EXPECT_FALSE(popup->IsLifeBack());
        EXPECT_FALSE(popup->playButton->object().activeSelf());
        EXPECT_TRUE(popup->coinButton->object().activeSelf());
        if (row.byClock) {
            // One second past the interval, so the life is certainly due when the next frame
            // checks.
            clock->Advance(TimeSpan::FromSeconds(energy->regenRate + 1));
        } else {
            StartInfinitePeriod();
        }
        Frames(3);
        // The same pointer as before: the open popup changes in place and is not closed and built
        // anew.
        ASSERT_EQ(Popup<OutOfEnergyPopup>("OutOfEnergyPopup"), popup) << "still open, now with a way on";
        EXPECT_TRUE(popup->IsLifeBack());
        EXPECT_TRUE(popup->playButton->object().activeSelf());
        EXPECT_FALSE(popup->coinButton->object().activeSelf());
        EXPECT_FALSE(popup->adButton->object().activeSelf());
        EXPECT_EQ(popup->message->text, "A life is back!");
        // The earlier StartGame was refused for lack of a life; now Play carries that start
        // through to "Game".
        Click(&popup->object(), "Content/PlayButton");
        Frames(3);
        EXPECT_EQ(ActiveScene(), "Game");
    }
}
