// The maker's icon ad has its place on the home screen: with a local server that serves an icon
// campaign, a player at home sees the icon after its delay; without a server it never shows and the
// home screen is as it always was. Through the real binary on the virtual clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/time/Clock.h"
#include "progress/store/GameData.h"
#include "support/DevServer.h"
#include "support/HeadlessRun.h"

namespace {

class HomeIconAd : public testing_support::HeadlessRunTest {
  protected:
    void SetUp() override {
        HeadlessRunBase::SetUp();
        GameData data;  // level 7, no hammers: the game opens at home and the story stays closed
        data.LevelIndex = 6;
        data.tutorialData.completedTutorials = {7};
        data.lastUseHeartTime = engine::Clock::LocalNow().ToText();
        WriteSave(data);
    }
};

// The download comes from a real server in real time while the game's clock races ahead, so the
// run first waits for the icon to be held (the home screen's icon asks once, ten seconds after the
// screen opens).
const char* kServedAtHome =
    "inhouse wait icon\n"
    "wait 14\nexpect scenes.active Home\nexpect ui.top HomeCanvas\n"
    "wait 12\n"  // past the icon's ten seconds
    "dump {dir}/after.json\n";
const char* kAtHome =
    "wait 14\nexpect scenes.active Home\nexpect ui.top HomeCanvas\n"
    "wait 12\n"
    "dump {dir}/after.json\n";

std::string WithDir(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

}  // namespace

TEST_F(HomeIconAd, TheServedIconShowsAtHomeAfterItsDelay) {
    testing_support::DevServer server;
    ASSERT_TRUE(server.Running()) << server.Log();
    auto run = RunScript(WithDir(kServedAtHome, dir.string()), "--seed 7 --backend " + server.BaseUrl());
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json after = Dump("after.json")["inhouse"]["views"];
    ASSERT_EQ(after.size(), 1u) << after;
    EXPECT_EQ(after[0]["view"], "icon");
    EXPECT_EQ(after[0]["showing"], true) << after;
}

TEST_F(HomeIconAd, WithoutAServerTheIconStaysHidden) {
    auto run = RunScript(WithDir(kAtHome, dir.string()), "--seed 7");
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json after = Dump("after.json")["inhouse"]["views"];
    ASSERT_EQ(after.size(), 1u) << after;
    EXPECT_EQ(after[0]["showing"], false);
}
