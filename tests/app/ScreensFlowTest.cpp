// The screens as a new player walks them, through the real binary on a virtual clock: winning the
// first level, losing and reviving, giving up, restarting from the settings, leaving a level for the
// home screen and coming back to it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/time/Clock.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"

#include "support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;

class ScreensFlow : public testing_support::HeadlessRunTest {
  protected:
    RunResult Run(const std::string& script, const std::string& options = "") {
        return RunScript(script, "--seed 7 " + options);
    }

    // A copy of the packaged content whose levels 2 and 4 are six cells without neighbours (nothing
    // ever merges, so every stack fills a cell) and whose stacks are always three pieces of one
    // colour. Level 2: cells 0-4 start with 2, 5, 4, 6 and 3 pieces, cell 5 is free. Level 4 (past the
    // daily reward's first level, whose screen would open over the home screen): cells 0-2 hold 2, 5
    // and 4 pieces, cells 3-5 are free.
    std::string IsolatedCellsContent() {
        fs::path content = dir / "content";
        fs::copy(HEXSTACK_CONTENT_DIR, content, fs::copy_options::recursive);
        nlohmann::json config = nlohmann::json::parse(std::ifstream(content / "Json" / "GameConfig.json"));
        config["MinPieces"] = 3;
        config["MaxPieces"] = 4;
        std::ofstream(content / "Json" / "GameConfig.json") << config.dump();
        const std::vector<std::vector<const char*>> boards = {
            {"0 0", "1 1 1 1 1", "2 2 2 2", "0 0 0 0 0 0", "1 1 1", ""},
            {"0 0", "1 1 1 1 1", "2 2 2 2", "", "", ""},
        };
        for (std::size_t n = 0; n < boards.size(); ++n) {
            nlohmann::json level = nlohmann::json::parse(
                std::ifstream(fs::path(HEXSTACK_FIXTURES_DIR) / "levels-small" / "Level" / "Level 1.json"));
            for (auto& cell : level["board"]["cells"]) {
                cell["neighbors"] = nlohmann::json::array();
                cell["pieces"] = boards[n][cell["id"].get<std::size_t>()];
            }
            level["levelInformation"]["controlledGenPieces"] = nlohmann::json::array();
            std::ofstream(content / "Level" / ("Level " + std::to_string(n == 0 ? 2 : 4) + ".json"))
                << level.dump();
        }
        return "--content " + content.string();
    }
    // A player on a level with coins and five lives, who has seen the level's new-element popup
    // (levels 4, 7, ...) before.
    GameData OnLevel(int level, int coins) {
        GameData data;
        data.LevelIndex = level - 1;
        data.tutorialData.completedTutorials = {level};
        data.resources = {{"c_1", coins}, {"c_3", 5}};
        data.lastUseHeartTime = engine::Clock::LocalNow().ToText();
        return data;
    }
};

// A text of a screen, compared as text even when it reads as a number ("\"5\"" in the script).
std::string ExpectText(const std::string& screen, const std::string& path, const std::string& text) {
    return "expect ui.screens." + screen + ".texts[\"" + path + "\"] \"\\\"" + text + "\\\"\"\n";
}

// Level 1 on seed 7: five drops that clear three stacks of ten, 30 points, the level's goal. The
// first is the lesson's drop (the hand allows only the first stack onto cell 7).
const char* kWinLevelOne =
    "drag slot:1 cell:7\nwait 3\n"
    "drag slot:3 cell:5\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:1 cell:3\nwait 3\n"
    "drag slot:2 cell:6\nwait 4\n";

TEST_F(ScreensFlow, FirstStart_WinsLevelOneThenHomeShowsLevelTwo) {
    std::string script =
        "wait 14\n"
        "expect scenes.active Game\n" +
        ExpectText("GameplayUI", "Content/Header/LevelTitle", "Level 1") +
        "expect level.playing true\n"
        // The HUD is the front screen in play: the booster hint is put away until a booster needs it.
        "expect ui.top GameplayUI\n"
        "expect ui.open \"[\\\"GameplayUI\\\"]\"\n" +
        kWinLevelOne + "expect ui.top EndUI\n" +
        ExpectText("EndUI", "Content/WinPanel/Ribbon/Title", "LEVEL 1 COMPLETED") +
        ExpectText("EndUI", "Content/WinPanel/Coins/Value", "5") +
        ExpectText("EndUI", "Content/WinPanel/Hammers/Value", "30") +
        ExpectText("EndUI", "Content/WinPanel/Stars/Value", "15") +
        ExpectText("EndUI", "Content/WinPanel/X2Button/Amount", "+60") +
        "expect ui.screens.EndUI.buttons[\"Content/WinPanel/NextButton\"].interactable true\n"
        "expect store.resources.c_1 5\n"
        "expect store.resources.c_5 30\n"
        "expect store.LevelIndex 1\n"
        "tap ui:Next\n"
        "wait 5\n"
        "expect scenes.active Home\n" +
        ExpectText("HomeCanvas", "LevelText", "Level 2") +
        "restart\n"
        "wait 14\n"
        "expect scenes.active Home\n" +
        ExpectText("HomeCanvas", "LevelText", "Level 2");
    RunResult r = Run(script);
    EXPECT_EQ(r.code, 0) << r.output;
}

// With ads filling, the first scene change shows an app-open ad, closed through its button.
const char* kStartWithAppOpenAd = "wait 8\nad wait\nad close\nwait 4\n";

TEST_F(ScreensFlow, WinByVideo_DoublesThePayoutWhenTheRewardScreenIsCollected) {
    std::string script = std::string(kStartWithAppOpenAd) + "wait 2\n" + kWinLevelOne +
                         "expect ui.top EndUI\n"
                         // The shell has paid the win once before the panel opens.
                         "expect store.resources.c_1 5\n"
                         "expect store.resources.c_5 30\n"
                         "ad wait rewarded\n"
                         "tap ui:\"Double it\"\n"
                         "expect adNetwork.card.format rewarded\n"
                         "ad wait\nad close\nwait 1\n"
                         // The reward screen shows the second payout; nothing is credited until Collect.
                         "expect ui.top RewardUI\n" +
                         ExpectText("RewardUI", "Content/States/Items2/Slot0/Value", "30") +
                         ExpectText("RewardUI", "Content/States/Items2/Slot1/Value", "5") +
                         "expect store.resources.c_1 5\n"
                         "expect store.resources.c_5 30\n"
                         "tap ui:Collect\nwait 6\n"
                         "expect scenes.active Home\n"
                         "expect store.resources.c_1 10\n"
                         "expect store.resources.c_5 60\n"
                         "expect store.LevelIndex 1\n" +
                         ExpectText("HomeCanvas", "LevelText", "Level 2") +
                         ExpectText("HomeCanvas", "TopBar/Coins/Value", "10") +
                         ExpectText("HomeCanvas", "TopBar/Hammers/Value", "60");
    RunResult r = Run(script, "--ads fill=1");
    ASSERT_EQ(r.code, 0) << r.output;
    // The video was asked for under the double payout's placement.
    std::ifstream events(dir / "data" / "analytics-suite.jsonl");
    bool viewed = false;
    for (std::string line; std::getline(events, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        viewed = viewed || (e.value("name", "") == "track_ads_viewed" &&
                            e["parameters"].value("source", "") == "AdsNextX2");
    }
    EXPECT_TRUE(viewed);
}

// The board of the isolated-cells level as the test expects it: pieces per cell.
class IsolatedBoard {
  public:
    std::vector<int> heights{2, 5, 4, 6, 3, 0};

    // The coin revive's four tallest, or the video's two: ties go to the lower cell.
    std::vector<int> BreakTallest(int n) {
        std::vector<int> order;
        for (int i = 0; i < 6; ++i)
            if (heights[i] > 0) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return heights[a] > heights[b]; });
        order.resize(std::min<std::size_t>(order.size(), static_cast<std::size_t>(n)));
        for (int i : order) heights[i] = 0;
        std::sort(order.begin(), order.end());
        return order;
    }
    // Drops offered stacks on the free cells in order until the board is full; the three slots
    // refill once all three are used.
    std::string FillUp() {
        std::string s;
        for (int cell = 0; cell < 6; ++cell) {
            if (heights[cell] > 0) continue;
            s += "drag slot:" + std::to_string(NextSlot()) + " cell:" + std::to_string(cell) + "\nwait 2\n";
            heights[cell] = 3;
        }
        return s;
    }
    std::string ExpectCells() const {
        std::string s;
        for (int i = 0; i < 6; ++i)
            s +=
                "expect board.cells." + std::to_string(i) + ".headCount " + std::to_string(heights[i]) + "\n";
        return s;
    }

  private:
    int NextSlot() {
        if (used_.size() == 3) used_.clear();
        for (int k = 1; k <= 3; ++k)
            if (std::find(used_.begin(), used_.end(), k) == used_.end()) {
                used_.push_back(k);
                return k;
            }
        return 1;
    }
    std::vector<int> used_;
};

const char* kLosePanelTitle = "Content/LosePanel/Ribbon/Title";
const char* kRevivePrice = "Content/LosePanel/ReviveCoinButton/Price";

TEST_F(ScreensFlow, Revive_CoinPricesRiseByRevivesBoughtAndEachClearsTheFourTallest) {
    WriteSave(OnLevel(2, 1000));
    IsolatedBoard board;
    std::ostringstream s;
    s << kStartWithAppOpenAd << "expect scenes.active Home\ntap ui:Play\nwait 4\n"
      << "expect scenes.active Game\n"
      << board.ExpectCells() << board.FillUp() << "wait 1\n"
      << "expect ui.top EndUI\n"
      << ExpectText("EndUI", kLosePanelTitle, "OUT OF SPACE")
      // Each revive says what it clears: four stacks for coins, two for a video.
      << ExpectText("EndUI", "Content/LosePanel/ReviveCoinButton/Clears", "Clears 4 stacks")
      << ExpectText("EndUI", "Content/LosePanel/ReviveVideoButton/Clears", "Clears 2 stacks")
      << "expect level.playing false\n";
    // Coin revives and, between them, two by video, which do not move the price on.
    const char* plan = "CCVCCCVCC";
    int coins = 1000;
    int bought = 0;
    for (const char* step = plan; *step; ++step) {
        if (*step == 'C') {
            int price = 30 * std::max(std::min(bought, 5), 1);
            s << ExpectText("EndUI", kRevivePrice, std::to_string(price))
              << "tap Controllers/EndUI/Content/LosePanel/ReviveCoinButton\n";
            coins -= price;
            ++bought;
            board.BreakTallest(4);
        } else {
            s << "ad wait rewarded\ntap ui:Controllers/EndUI/Content/LosePanel/ReviveVideoButton\n"
              << "ad wait\nad close\n";
            board.BreakTallest(2);
        }
        s << "wait 3\n"
          << "expect store.resources.c_1 " << coins << "\n"
          << "expect level.playing true\n"
          << "expect level.numRevive " << bought << "\n"
          << board.ExpectCells() << board.FillUp() << "wait 1\n"
          << "expect ui.top EndUI\n"
          << ExpectText("EndUI", kLosePanelTitle, "OUT OF SPACE");
    }
    s << ExpectText("EndUI", kRevivePrice, "150");
    std::string script = s.str();
    // The coin revive taps go through the same ui: target as the rest.
    for (std::size_t at = 0; (at = script.find("tap Controllers/", at)) != std::string::npos;)
        script.insert(at + 4, "ui:");
    RunResult r = Run(script, IsolatedCellsContent() + " --ads fill=1");
    EXPECT_EQ(r.code, 0) << r.output;
}

}  // namespace

namespace {

const char* kHudSettings = "ui:Controllers/GameplayUI/Content/Header/SettingButton";

}  // namespace

TEST_F(ScreensFlow, GiveUp_AsksToRetryForALifeThenRestartsTheLevel) {
    WriteSave(OnLevel(2, 0));
    std::string script =
        std::string(kStartWithAppOpenAd) +
        "tap ui:Play\nwait 4\n"
        "drag slot:1 cell:5\nwait 3\n"
        "expect ui.top EndUI\n"
        "expect store.resources.c_1 0\n"
        // Not enough coins for a revive: the press buys nothing and says why.
        "tap ui:Controllers/EndUI/Content/LosePanel/ReviveCoinButton\n"
        "expect ui.notices.Notice.text \"Not enough coins\"\n"
        "expect ui.notices.Notice.showing true\n"
        "expect ui.notices.Notice.plays 1\n"
        "wait 1\n"
        "expect ui.notices.Notice.showing false\n"
        "expect ui.top EndUI\n"
        "expect board.cells.1.headCount 5\n"
        "tap ui:\"Give up\"\nwait 1\n"
        "expect ui.top NotificationLoseLife\n"
        "expect ui.screens.NotificationLoseLife.buttons[\"Content/ConfirmButton\"].label RETRY\n"
        "expect ui.screens.NotificationLoseLife.buttons[\"Content/HomeButton\"].interactable true\n"
        "tap ui:RETRY\nwait 4\n"
        "expect scenes.active Game\n"
        "expect store.resources.c_3 4\n"
        "expect store.LoseLevelData.numLose 1\n"
        "expect store.LevelData.level -1\n"
        "expect level.numRevive 0\n"
        "expect board.cells.5.headCount 0\n"
        "expect board.cells.3.headCount 6\n";
    RunResult r = Run(script, IsolatedCellsContent() + " --ads fill=1");
    EXPECT_EQ(r.code, 0) << r.output;
}

// A booster bought with coins and a life bought with coins, both unaffordable: each tap answers with
// "Not enough coins" (the revive's is in the give-up walk above) and changes nothing else.
TEST_F(ScreensFlow, NotEnoughCoins_AnUnaffordablePriceSaysSo) {
    {
        SCOPED_TRACE("the hammer booster, none held and no coins");
        WriteSave(OnLevel(7, 0));
        std::string script = std::string("wait 12\n") +
                             "tap ui:Play\nwait 4\n"
                             "expect ui.top GameplayUI\n"
                             "tap ui:Controllers/GameplayUI/Content/BoosterBar/Hammer\n"
                             "expect ui.notices.Notice.text \"Not enough coins\"\n"
                             "expect ui.notices.Notice.plays 1\n"
                             "expect level.isHammer false\n"
                             "wait 1.5\n"
                             "tap ui:Controllers/GameplayUI/Content/BoosterBar/Hammer\n"
                             "expect ui.notices.Notice.plays 2\n"
                             "expect store.resources.c_1 0\n";
        RunResult r = Run(script);
        EXPECT_EQ(r.code, 0) << r.output;
    }
    {
        SCOPED_TRACE("a life for 100 coins with 50");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        GameData data = OnLevel(7, 50);
        data.resources = {{"c_1", 50}, {"c_3", 0}};
        WriteSave(data);
        std::string script = std::string("wait 12\n") +
                             "tap ui:Play\nwait 1\n"
                             "expect ui.top OutOfEnergyPopup\n"
                             "tap ui:\"+1 life for 100 coins\"\n"
                             "expect ui.notices.Notice.text \"Not enough coins\"\n"
                             "expect ui.notices.Notice.plays 1\n"
                             "expect ui.top OutOfEnergyPopup\n"
                             "expect store.resources.c_1 50\n"
                             "expect store.resources.c_3 0\n";
        RunResult r = Run(script);
        EXPECT_EQ(r.code, 0) << r.output;
    }
}

TEST_F(ScreensFlow, SettingsRestart_WithoutUnlimitedLivesAsksAndCostsALife) {
    WriteSave(OnLevel(4, 0));
    std::string script =
        std::string(kStartWithAppOpenAd) +
        "tap ui:Play\nwait 4\n"
        "drag slot:1 cell:3\nwait 2\n"
        "expect board.cells.3.headCount 3\n"
        "tap " +
        kHudSettings +
        "\nwait 1\n"
        "expect ui.top SettingPopup\n"
        "expect level.playing false\n"
        "tap ui:Restart\nwait 1\n"
        "expect ui.top NotificationLoseLife\n"
        "expect ui.screens.NotificationLoseLife.buttons[\"Content/ConfirmButton\"].label RESTART\n"
        // Its home button is hidden for a restart.
        "dump " +
        DumpPath("asked.json") +
        "\n"
        // Changed their mind: the level is still there and runs again once the settings close.
        "tap ui:Controllers/NotificationLoseLife/Content/CloseButton\nwait 1\n"
        "expect ui.top SettingPopup\n"
        "expect store.resources.c_3 5\n"
        "tap ui:Controllers/SettingPopup/Content/CloseButton\nwait 1\n"
        "expect level.playing true\n"
        "expect board.cells.3.headCount 3\n"
        "tap " +
        kHudSettings +
        "\nwait 1\n"
        "tap ui:Restart\nwait 1\n"
        "tap ui:RESTART\nwait 4\n"
        "expect scenes.active Game\n"
        "expect store.resources.c_3 4\n"
        "expect board.cells.3.headCount 0\n"
        "expect level.playing true\n";
    RunResult r = Run(script, IsolatedCellsContent() + " --ads fill=1");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json asked = Dump("asked.json");
    EXPECT_FALSE(asked["ui"]["screens"]["NotificationLoseLife"]["buttons"].contains("Content/HomeButton"));
}

TEST_F(ScreensFlow, SettingsRestart_WithUnlimitedLivesRestartsAtOnceForFree) {
    GameData data = OnLevel(4, 0);
    data.resources.push_back({"c_2", 120});
    data.lastAddInfiniteHeartTime = engine::Clock::LocalNow().ToText();
    WriteSave(data);
    std::string script = std::string(kStartWithAppOpenAd) +
                         "expect energy.infinite.running true\n"
                         "tap ui:Play\nwait 4\n"
                         "drag slot:1 cell:3\nwait 2\n"
                         "tap " +
                         kHudSettings +
                         "\nwait 1\n"
                         // No confirmation: the level starts again at once (a question would hold it).
                         "tap ui:Restart\nwait 4\n"
                         "expect scenes.active Game\n"
                         "expect board.cells.3.headCount 0\n"
                         "expect store.resources.c_3 5\n";
    RunResult r = Run(script, IsolatedCellsContent() + " --ads fill=1");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(ScreensFlow, SettingsHome_KeepsTheLevelAndPlayContinuesIt) {
    WriteSave(OnLevel(4, 0));
    std::string script = std::string(kStartWithAppOpenAd) +
                         "tap ui:Play\nwait 4\n"
                         "drag slot:1 cell:3\nwait 2\n"
                         "drag slot:2 cell:5\nwait 2\n"
                         "tap " +
                         kHudSettings +
                         "\nwait 1\n"
                         // Interstitials are due from level 4: one covers the way home and is closed.
                         "tap ui:Home\nad wait\nad close\nwait 5\n"
                         "expect scenes.active Home\n" +
                         ExpectText("HomeCanvas", "LevelText", "Level 4") +
                         "expect store.LevelData.level 4\n"
                         "expect store.resources.c_3 5\n"
                         "tap ui:Play\nwait 4\n"
                         "expect scenes.active Game\n"
                         "expect level.restored true\n"
                         "expect board.cells.3.headCount 3\n"
                         "expect board.cells.4.headCount 0\n"
                         "expect board.cells.5.headCount 3\n"
                         "expect waiting.2.offered true\n"
                         "expect waiting.0.offered false\n";
    RunResult r = Run(script, IsolatedCellsContent() + " --ads fill=1");
    ASSERT_EQ(r.code, 0) << r.output;
    // The interstitial on the way home was asked for under its own placement, once.
    nlohmann::json prefs = nlohmann::json::parse(std::ifstream(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["int"].value("CountAdsBackToHome", 0), 1) << prefs.dump();
}

TEST_F(ScreensFlow, EndScreen_SwapsTheBannerForTheMediumRectangleWhileOpen) {
    WriteSave(OnLevel(4, 1000));
    IsolatedBoard board;
    board.heights = {2, 5, 4, 0, 0, 0};
    std::string script = std::string(kStartWithAppOpenAd) + "tap ui:Play\nwait 4\n";
    script += "dump " + DumpPath("play.json") + "\n" + board.FillUp() + "wait 1\nexpect ui.top EndUI\n";
    script += "dump " + DumpPath("lost.json") + "\n";
    script +=
        "tap ui:Controllers/EndUI/Content/LosePanel/ReviveCoinButton\nwait 2\nexpect level.playing true\n";
    script += "dump " + DumpPath("revived.json") + "\n";
    RunResult r = Run(script, IsolatedCellsContent() + " --ads fill=1");
    ASSERT_EQ(r.code, 0) << r.output;
    struct Row {
        const char* dump;
        bool banner, mediumRectangle;
    } rows[] = {{"play.json", true, false}, {"lost.json", false, true}, {"revived.json", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dump);
        nlohmann::json shown = Dump(row.dump)["ads"]["onScreen"];
        auto has = [&](const char* format) {
            return std::find(shown.begin(), shown.end(), format) != shown.end();
        };
        EXPECT_EQ(has("banner"), row.banner) << shown.dump();
        EXPECT_EQ(has("medium_rectangle"), row.mediumRectangle) << shown.dump();
    }
}

TEST_F(ScreensFlow, DeveloperControls_OnlyWithDev) {
    const std::string hudNext =
        "expect ui.screens.GameplayUI.buttons[\"Content/Header/DevNextLevel\"].interactable true\n";
    std::string withDev = "wait 14\n" + hudNext +
                          "tap ui:\"Next level\"\nwait 2\n"
                          "expect ui.top EndUI\n" +
                          ExpectText("EndUI", "Content/WinPanel/Ribbon/Title", "LEVEL 1 COMPLETED") +
                          "expect store.resources.c_5 30\n";  // the first target's goal, paid by the control
    // Next goes home, where the developer row (level jump, coins) shows too, once the player leaves
    // the story (home with hammers opens it: its opening conversation, the hammer tip, the room).
    withDev +=
        "tap ui:Next\nwait 5\n"
        "expect scenes.active Home\n"
        "expect story.screen.repairMode true\n"
        "key Back\nwait 1\nkey Back\nwait 1\nkey Back\nwait 1\n"
        "expect story.screen.repairMode false\n"
        "expect ui.screens.HomeCanvas.buttons[\"DevControls/LevelSkip\"].interactable true\n"
        "expect ui.screens.HomeCanvas.buttons[\"DevControls/Add1000Coin\"].interactable true\n";
    RunResult r = Run(withDev, "--dev");
    EXPECT_EQ(r.code, 0) << r.output;

    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    r = Run("wait 14\n" + hudNext);
    EXPECT_EQ(r.code, 1) << "without --dev the control is not there";
    EXPECT_NE(r.output.find("'Content/Header/DevNextLevel' not found"), std::string::npos) << r.output;

    // A player past level 1 starts at home: no developer row there either.
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    WriteSave(OnLevel(2, 0));
    r = Run("wait 14\nexpect scenes.active Home\ndump " + DumpPath("home.json") + "\n");
    ASSERT_EQ(r.code, 0) << r.output;
    nlohmann::json home = Dump("home.json")["ui"]["screens"]["HomeCanvas"];
    ASSERT_TRUE(home["buttons"].contains("PlayButton")) << home.dump();
    for (const char* part : {"buttons", "texts"})
        for (const auto& [path, value] : home[part].items())
            EXPECT_NE(path.rfind("DevControls", 0), 0u) << part << ": " << path;
}
