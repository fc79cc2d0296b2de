// The weekly quests as a player meets them, through the real binary on a virtual clock: arriving
// home on the quests' opening level opens the popup by itself with a fresh set, the back key closes
// it and Play still starts the level; the set survives a restart and is renewed at 07:00 the next
// day; going to the background schedules the weekly reminder for the next set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

class WeeklyQuestFlow : public testing_support::HeadlessRunTest {
  protected:
    testing_support::CommandResult Run(const std::string& script) { return RunScript(script, "--seed 7"); }
};

TEST_F(WeeklyQuestFlow, OpeningLevelShowsTheSetAndTheBackKeyLeadsBackToPlay) {
    GameData data;
    data.LevelIndex = 5;  // level 6, where the quests open
    ASSERT_TRUE(engine::Files::WriteAtomic((dir / "data" / "data.dat").string(),
                                           SaveFileFormat::Encode(data.ToJsonText()), false));
    std::string script =
        "clock SET \"2026-01-05 10:00:00\"\n"
        "wait 14\n"
        "expect scenes.active Home\n"
        "wait 3\n"
        "expect ui.top WeeklyQuestUI\n"
        "expect ui.screens.WeeklyQuestUI.texts[\"Content/Countdown\"] \"20H:59M\"\n"
        "dump " +
        DumpPath("first.json") +
        "\n"
        "key Back\n"
        "wait 1\n"
        "expect ui.top HomeCanvas\n"
        "pause\n"
        "dump " +
        DumpPath("paused.json") +
        "\n"
        "resume\n"
        "restart\n"
        "clock SET \"2026-01-06 06:59:00\"\n"
        "wait 14\n"
        "expect scenes.active Home\n"
        "wait 3\n"
        "expect ui.top WeeklyQuestUI\n"
        "expect ui.screens.WeeklyQuestUI.texts[\"Content/Countdown\"] \"0H:0M\"\n"
        "dump " +
        DumpPath("kept.json") +
        "\n"
        "key Back\n"
        "wait 1\n"
        "clock SET \"2026-01-06 07:00:00\"\n"
        "tap ui:HomeCanvas/WeeklyTaskButton\n"
        "wait 3\n"
        "expect ui.top WeeklyQuestUI\n"
        "expect ui.screens.WeeklyQuestUI.texts[\"Content/Countdown\"] \"23H:59M\"\n"
        "tap ui:Controllers/WeeklyQuestUI/Content/CloseButton\n"
        "wait 1\n"
        "expect ui.top HomeCanvas\n"
        "tap ui:Play\n"
        "wait 4\n"
        "expect scenes.active Game\n";
    testing_support::CommandResult r = Run(script);
    ASSERT_EQ(r.code, 0) << r.output;

    nlohmann::json first = Dump("first.json"), kept = Dump("kept.json");
    ASSERT_EQ(first["store"]["weekly"]["tasks"].size(), 7u);
    int stars = 0;
    for (const auto& t : first["store"]["weekly"]["tasks"]) stars += t["reward"].get<int>();
    EXPECT_EQ(stars, 100);
    EXPECT_EQ(kept["store"]["weekly"]["tasks"], first["store"]["weekly"]["tasks"]) << "kept over a restart";

    bool reminder = false;
    nlohmann::json paused = Dump("paused.json");
    for (const auto& n : paused["notifications"]["pending"])
        if (n["id"] == 102) {
            reminder = true;
            EXPECT_NE(n["fireTime"].get<std::string>().find("2026-01-06"), std::string::npos) << n.dump();
        }
    EXPECT_TRUE(reminder) << "the weekly reminder for the next set";
}

}  // namespace
