// No screen holds the player: every screen the UI controller can put on top (the screen catalog, as
// the `ui` dump lists it, so a screen added to the catalog is walked too) is opened at home and in a
// level, closed once with the back key and once with its own close control, and each time the
// screen beneath is in front again with its buttons taking presses. The home screen's Play then
// starts the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/time/Clock.h"
#include "progress/store/GameData.h"
#include "support/HeadlessRun.h"

namespace {

class NoTrapWalk : public testing_support::HeadlessRunTest {
  protected:
    void SetUp() override {
        HeadlessRunBase::SetUp();
        // Level 7: every home feature open, none opening by itself; lives and coins to spare.
        GameData data;
        data.LevelIndex = 6;
        data.tutorialData.completedTutorials = {7};  // level 7's ad-cell popup was seen before
        data.resources = {{"c_1", 500}, {"c_3", 5}};
        data.lastUseHeartTime = engine::Clock::LocalNow().ToText();
        WriteSave(data);
    }
    testing_support::CommandResult Run(const std::string& script) { return RunScript(script, "--seed 7"); }
};

// Home, then the level after Play, each followed by a dump of what that scene's catalog holds.
const char* kReachBoth =
    "wait 14\nexpect scenes.active Home\nexpect ui.top HomeCanvas\n"
    "dump {dir}/home.json\n"
    "tap ui:Play\nwait 4\nexpect scenes.active Game\nexpect ui.top GameplayUI\n"
    "dump {dir}/game.json\n";

std::string WithDir(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

std::vector<std::string> Catalog(const nlohmann::json& dump) {
    std::vector<std::string> names;
    if (dump.is_object() && dump["ui"]["catalog"].is_array())
        for (const auto& n : dump["ui"]["catalog"]) names.push_back(n.get<std::string>());
    return names;
}

// One screen opened, then closed `how` (back key or close control), dumping after each step.
std::string WalkOne(const std::string& name, const std::string& how, const std::string& tag) {
    std::string close = how == "back" ? "key Escape\n" : "tap close:" + name + "\n";
    return "screen open " + name + "\nwait 1\ndump {dir}/" + tag + "-open.json\n" + close +
           "wait 1\ndump {dir}/" + tag + "-closed.json\n";
}

}  // namespace

TEST_F(NoTrapWalk, EveryScreenClosesWithTheBackKeyAndItsCloseControl) {
    auto first = Run(WithDir(kReachBoth, dir.string()));
    ASSERT_EQ(first.code, 0) << first.output;
    const std::vector<std::string> home = Catalog(Dump("home.json"));
    const std::vector<std::string> game = Catalog(Dump("game.json"));
    // The catalog is what is walked; it holds at least the screens a player meets at home.
    for (const char* must :
         {"SettingPopup", "DailyRewardUI", "WeeklyQuestUI", "RewardUI", "NotificationPopup"}) {
        EXPECT_NE(std::find(home.begin(), home.end(), must), home.end()) << must;
        EXPECT_NE(std::find(game.begin(), game.end(), must), game.end()) << must;
    }

    struct Scene {
        const char* base;  // the screen that must be in front again
        const char* play;  // a button of it that must take a press
        std::vector<std::string> names;
    } scenes[] = {{"HomeCanvas", "PlayButton", home}, {"GameplayUI", "Content/Header/SettingButton", game}};
    std::string script = "wait 14\nexpect scenes.active Home\n";
    for (int s = 0; s < 2; ++s) {
        if (s == 1) script += "tap ui:Play\nwait 4\nexpect scenes.active Game\n";
        for (const std::string& name : scenes[s].names)
            for (const char* how : {"back", "close"})
                script += WalkOne(name, how, std::to_string(s) + "-" + name + "-" + how);
    }
    auto walk = Run(WithDir(script, dir.string()));
    ASSERT_EQ(walk.code, 0) << walk.output;

    for (int s = 0; s < 2; ++s) {
        for (const std::string& name : scenes[s].names) {
            for (const char* how : {"back", "close"}) {
                std::string tag = std::to_string(s) + "-" + name + "-" + how;
                SCOPED_TRACE(tag);
                nlohmann::json open = Dump(tag + "-open.json"), closed = Dump(tag + "-closed.json");
                ASSERT_TRUE(open.is_object() && closed.is_object());
                EXPECT_EQ(open["ui"]["top"], name);
                const nlohmann::json& screen = open["ui"]["screens"][name];
                ASSERT_TRUE(screen["close"].is_string()) << name << " has no close control";
                const nlohmann::json& button = screen["buttons"][screen["close"].get<std::string>()];
                EXPECT_EQ(button["interactable"], true) << screen["close"];
                EXPECT_EQ(button["reachable"], true) << screen["close"];
                // Closed: gone, the screen beneath in front and taking presses.
                EXPECT_EQ(closed["ui"]["top"], scenes[s].base) << closed["ui"]["open"];
                EXPECT_FALSE(closed["ui"]["screens"].contains(name) &&
                             closed["ui"]["screens"][name]["alpha"].get<double>() > 0)
                    << name << " still shows";
                const nlohmann::json& beneath =
                    closed["ui"]["screens"][scenes[s].base]["buttons"][scenes[s].play];
                EXPECT_EQ(beneath["interactable"], true) << beneath;
                EXPECT_EQ(beneath["reachable"], true) << beneath;
                EXPECT_EQ(closed["scenes"]["active"], s == 0 ? "Home" : "Game");
            }
        }
    }
}
