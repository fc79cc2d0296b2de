// The way off the splash screen when the player is already logged in at the backend (a local
// server answering at once): the loaded save chooses the first scene and only that one opens, even
// when the preferences are gone (a restored save), and the splash screen goes with the overlay.
// The fault this guards against: the store asked for the scene change in the very frame its splash
// screen was being built, so the change took the bootstrap screen away and left the splash on,
// whose own way on then opened the level beside the home screen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/time/Clock.h"
#include "progress/store/GameData.h"
#include "support/DevServer.h"
#include "support/HeadlessRun.h"

namespace {

class StartUpOnline : public testing_support::HeadlessRunTest {};

}  // namespace

TEST_F(StartUpOnline, ALoggedInStartOpensOnlyTheScenesTheSaveChose) {
    GameData data;  // level 7, no hammers (so the story stays closed), no preferences file
    data.LevelIndex = 6;
    data.tutorialData.completedTutorials = {7};
    data.lastUseHeartTime = engine::Clock::LocalNow().ToText();
    WriteSave(data);
    testing_support::DevServer server;
    ASSERT_TRUE(server.Running()) << server.Log();

    // The in-house icon comes only after a login, so waiting for it steps the game until the
    // backend has logged the player in (and the splash screen's store is made after that).
    std::string script = "inhouse wait icon\n";
    const int kSteps = 24;
    for (int i = 0; i < kSteps; ++i)
        script += "wait 0.5\ndump " + DumpPath("t" + std::to_string(i) + ".json") + "\n";
    auto run = RunScript(script, "--seed 7 --backend " + server.BaseUrl());
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(run.output.find("which is not loaded"), std::string::npos) << run.output;

    const std::set<std::string> screens = {"Splash", "Home", "Game"};
    for (int i = 0; i < kSteps; ++i) {
        nlohmann::json loaded = Dump("t" + std::to_string(i) + ".json")["scenes"]["loaded"];
        int open = 0;
        for (const auto& name : loaded) open += screens.count(name.get<std::string>()) ? 1 : 0;
        EXPECT_LE(open, 1) << "at " << (i + 1) * 0.5 << " s: " << loaded;
    }
    nlohmann::json last = Dump("t" + std::to_string(kSteps - 1) + ".json")["scenes"];
    EXPECT_EQ(last["active"], "Home");
    EXPECT_EQ(last["loaded"], nlohmann::json::array({"Home"}));
}
