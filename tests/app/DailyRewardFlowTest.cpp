// A new player meets the daily rewards as the game ships them: levels 1 and 2 won, the home screen
// on level 3 opens the daily popup by itself with its rows, a reward is claimed by video, paid and
// still there after a restart, the popup closes back to a home screen whose Play starts level 3,
// and level 3 is won too. Through the real binary on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

class DailyRewardFlow : public testing_support::HeadlessRunTest {
  protected:
    // The packaged content, but levels 2 and 3 offer scripted stacks long enough to be won without a
    // random one, so the wins below do not hang on the generator's sequence.
    std::string ScriptedContent() {
        fs::path content = dir / "content";
        fs::copy(HEXSTACK_CONTENT_DIR, content, fs::copy_options::recursive);
        const std::pair<int, std::vector<std::string>> levels[] = {
            {2,
             {"0 0 0 0", "1 1 1", "2 2 2", "1 1 1", "2 2 2 2", "0 0 0", "0 0 0 0 0 0 0", "1 1 1 1 1 1 1",
              "2 2 2 2 2 2 2"}},
            {3,
             {"1 1 0 0 0", "2 2 2", "1 1 1 1", "2 2 1 1", "2 2 2 2", "0 0 0 0", "0 0 0 0 0 0",
              "1 1 1 1 1 1 1", "2 2 2 2 2 2 2", "0 0 0 0 0 0 0", "1 1 1 1 1 1 1", "2 2 2 2 2 2 2"}},
        };
        for (const auto& [n, stacks] : levels) {
            fs::path file = content / "Level" / ("Level " + std::to_string(n) + ".json");
            nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
            level["levelInformation"]["controlledGenPieces"] = stacks;
            std::ofstream(file) << level.dump();
        }
        return "--content " + content.string();
    }
    testing_support::CommandResult Run(const std::string& script, const std::string& options) {
        return RunScript(script, "--seed 7 " + options);
    }
};

std::string ExpectText(const std::string& screen, const std::string& path, const std::string& text) {
    return "expect ui.screens." + screen + ".texts[\"" + path + "\"] \"\\\"" + text + "\\\"\"\n";
}

const char* kWinLevelOne =
    "drag slot:1 cell:7\nwait 3\n"  // the lesson's drop: the hand allows the first stack onto cell 7
    "drag slot:3 cell:5\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:1 cell:3\nwait 3\n"
    "drag slot:2 cell:6\nwait 4\n";
const char* kWinLevelTwo =
    "drag slot:1 cell:9\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:3 cell:1\nwait 3\n"
    "drag slot:1 cell:3\nwait 3\n"
    "drag slot:3 cell:0\nwait 3\n"
    "drag slot:2 cell:2\nwait 3\n"
    "drag slot:3 cell:1\nwait 3\n"
    "drag slot:1 cell:1\nwait 4\n";
const char* kWinLevelThree =
    "drag slot:3 cell:1\nwait 3\n"
    "drag slot:1 cell:4\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:1 cell:1\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:3 cell:1\nwait 3\n"
    "drag slot:3 cell:3\nwait 3\n"
    "drag slot:2 cell:0\nwait 3\n"
    "drag slot:1 cell:0\nwait 4\n";

const char* kTrack = "Controllers/DailyRewardUI/Content/Track/";

}  // namespace

TEST_F(DailyRewardFlow, NewPlayer_WinsToLevelThreeClaimsByVideoAndPlaysOn) {
    std::string script =
        // A fixed day, so no reset falls inside the run.
        "clock SET \"2026-06-01 10:00:00\"\n"
        "wait 8\nad wait\nad close\nwait 4\n"  // the app-open ad of the first scene change
        "expect scenes.active Game\n" +
        std::string(kWinLevelOne) +
        "expect ui.top EndUI\ntap ui:Next\nwait 5\n"
        "expect scenes.active Home\n"
        // Home with hammers opens the story (its opening conversation, the hammer tip); the back
        // key leaves it.
        "expect story.screen.repairMode true\n"
        "key Back\nwait 1\nkey Back\nwait 1\nkey Back\nwait 1\n"
        "expect ui.top HomeCanvas\n"  // level 2: no feature yet
        "tap ui:Play\nwait 4\nexpect scenes.active Game\nexpect level.number 2\n" +
        kWinLevelTwo +
        "expect ui.top EndUI\ntap ui:Next\nwait 5\n"
        "expect scenes.active Home\n"
        // Level 3 is the daily rewards' first level: the popup opens by itself with its rows.
        "expect ui.top DailyRewardUI\n"
        "expect daily.currentReward 0\n"
        "expect daily.reddot true\n" +
        ExpectText("DailyRewardUI", "Content/Track/Reward0/Amount", "x20") +
        ExpectText("DailyRewardUI", "Content/Track/Reward3/Amount", "30 m") +
        "expect ui.screens.DailyRewardUI.buttons[\"Content/Track/Reward0/ClaimButton\"].interactable true\n"
        "expect ui.screens.DailyRewardUI.buttons[\"Content/Track/Reward1/LockedButton\"].interactable false\n"
        "dump {dir}/before.json\n"
        "ad wait rewarded\n"
        "tap ui:" +
        kTrack +
        "Reward0/ClaimButton\n"
        "expect adNetwork.card.format rewarded\n"
        "ad wait\nad close\nwait 1\n"
        // Paid at once, shown on the reward screen in front of the popup.
        "expect ui.top RewardUI\n" +
        ExpectText("RewardUI", "Content/States/Items1/Slot0/Value", "20") +
        "dump {dir}/paid.json\n"
        "tap close:RewardUI\nwait 1\n"
        "expect ui.top DailyRewardUI\n"
        "expect daily.currentReward 1\n"
        "expect ui.screens.DailyRewardUI.buttons[\"Content/Track/Reward0/ClaimedButton\"].interactable "
        "false\n"
        "expect ui.screens.DailyRewardUI.buttons[\"Content/Track/Reward1/ClaimButton\"].interactable true\n"
        // Saved: a restart on the same day keeps the claim and the coins.
        "restart\nclock SET \"2026-06-01 10:30:00\"\nwait 8\nad wait\nad close\nwait 4\n"
        "expect scenes.active Home\n"
        "expect ui.top DailyRewardUI\n"
        "expect daily.currentReward 1\n"
        "dump {dir}/restarted.json\n"
        "expect ui.screens.DailyRewardUI.buttons[\"Content/Track/Reward0/ClaimedButton\"].interactable "
        "false\n"
        // Closed: the home screen takes the press on Play, and level 3 is played and won.
        "tap close:DailyRewardUI\nwait 1\n"
        "expect story.screen.repairMode true\nkey Back\nwait 1\n"  // the story, open again with hammers
        "expect ui.top HomeCanvas\n"
        "expect ui.screens.HomeCanvas.buttons.PlayButton.reachable true\n"
        "tap ui:Play\nwait 4\n"
        "expect scenes.active Game\nexpect level.number 3\n" +
        kWinLevelThree +
        "expect ui.top EndUI\n"
        "expect store.LevelIndex 3\n";
    for (std::size_t at; (at = script.find("{dir}")) != std::string::npos;)
        script.replace(at, 5, dir.string());
    auto r = Run(script, "--ads fill=1 " + ScriptedContent());
    ASSERT_EQ(r.code, 0) << r.output;

    nlohmann::json before = Dump("before.json"), paid = Dump("paid.json"), restarted = Dump("restarted.json");
    int coins = before["store"]["resources"]["c_1"].get<int>();
    EXPECT_EQ(paid["store"]["resources"]["c_1"], coins + 20);
    EXPECT_EQ(restarted["store"]["resources"]["c_1"], coins + 20);
    EXPECT_EQ(restarted["daily"]["lastCheckin"], "2026-06-01 10:30:00");
    EXPECT_EQ(restarted["daily"]["reddot"], true);  // six of seven left
    // The video was asked for under the daily reward's placement, and the popup's views reported.
    std::ifstream events(dir / "data" / "analytics-suite.jsonl");
    bool viewed = false;
    int opened = 0;
    for (std::string line; std::getline(events, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        viewed = viewed || (e.value("name", "") == "track_ads_viewed" &&
                            e["parameters"].value("source", "") == "DailyReward");
        if (e.value("name", "") == "daily_reward") ++opened;
    }
    EXPECT_TRUE(viewed);
    EXPECT_EQ(opened, 2);  // on arrival, and again after the restart
}
