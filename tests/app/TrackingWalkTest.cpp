// A new player plays level 1 to a win through the real binary on the virtual clock, and every
// tracked fact reaches its receivers: the first-time funnel's steps 1 to 6 once each and in order,
// the suite's level events with level name "1", the payout in coins, and the attribution event
// "complete_level_1" with its configured token. Then the next start passes no new messaging token.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HeadlessRun.h"

namespace {

// Level 1 as the packaged level deals it with --seed 7: the hand's lesson, then two full sets of
// three stacks (each set dealt anew is a refill), the last of which clears the score to 30.
constexpr const char* kWinLevelOne =
    "wait 14\n"
    "expect tutorial.active true\n"
    "drag slot:1 cell:7 0.5\n"
    "wait 3.5\n"
    "drag slot:2 cell:4 0.5\n"
    "wait 2.5\n"
    "drag slot:3 cell:5 0.5\n"
    "wait 3\n"
    "drag slot:1 cell:8 0.5\n"
    "wait 3\n"
    "drag slot:3 cell:13 0.5\n"
    "wait 3\n"
    "drag slot:2 cell:6 0.5\n"
    "wait 6\n"
    "expect targets.won true\n"
    "tap ui:Next\n"
    "wait 5\n"
    "expect scenes.active Home\n";

std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The log lines "Funnel_FTUE N NAME" of a run, as "N NAME".
std::vector<std::string> FunnelSteps(const std::string& output) {
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line;
    const std::string mark = "Funnel_FTUE ";
    while (std::getline(in, line)) {
        auto at = line.find(mark);
        if (at != std::string::npos) out.push_back(line.substr(at + mark.size()));
    }
    return out;
}

class TrackingWalk : public testing_support::HeadlessRunTest {
  protected:
    testing_support::CommandResult Run(const std::string& script) {
        std::filesystem::path file = dir / "script.txt";
        std::ofstream(file) << script;
        return testing_support::RunCommand("HEXSTACK_LOG=info " + std::string(HEXSTACK_BINARY) +
                                           " --headless --fast --seed 7 --data-dir " + DataDir().string() +
                                           " --script " + file.string());
    }
};

}  // namespace

TEST_F(TrackingWalk, ANewPlayerWinningLevelOneReachesEveryReceiver) {
    auto run = Run(kWinLevelOne);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(FunnelSteps(run.output),
              (std::vector<std::string>{"1 LoadingScene", "2 TutLevel1", "3 Refill1", "4 Refill2",
                                        "5 WinLevel1", "6 LoadingWinLevel1"}));

    std::vector<std::string> events;
    std::string token;
    for (auto& j : JsonLines(DataDir() / "analytics-suite.jsonl")) {
        if (j["type"] == "event") {
            std::string name = j["name"];
            if (name == "level_start" || name == "level_end") {
                EXPECT_EQ(j["parameters"]["level_name"], "1") << name;
            }
            if (name == "earn_virtual_currency") {
                EXPECT_EQ(j["parameters"],
                          (nlohmann::json{
                              {"virtual_currency_name", "c_1"}, {"value", 5}, {"item_name", "PlayGame"}}));
            }
            events.push_back(name);
        } else if (j["name"] == "days_played" || j["name"] == "device_id") {
            events.push_back(j["name"].get<std::string>() + "=" + j["value"].get<std::string>());
        }
    }
    auto has = [&](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(has("level_start"), 1);
    EXPECT_EQ(has("level_end"), 1);
    EXPECT_EQ(has("earn_virtual_currency"), 1);
    EXPECT_EQ(has("days_played=0"), 1);

    auto attribution = JsonLines(DataDir() / "attribution.jsonl");
    std::vector<std::string> keys;
    for (auto& j : attribution)
        if (j["type"] == "event")
            for (auto it = j["callbackParameters"].begin(); it != j["callbackParameters"].end(); ++it)
                keys.push_back(j["token"].get<std::string>() + " " + it.key() + "=" +
                               it.value().get<std::string>());
    EXPECT_EQ(keys, std::vector<std::string>{"q7m2xa complete_level_1=1"});

    // The messaging token issued at this first start was passed on once; a second start reports the
    // same token and passes nothing.
    auto countPassed = [](const std::string& out) {
        int n = 0;
        for (std::size_t at = 0; (at = out.find("messaging token passed on", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    EXPECT_EQ(countPassed(run.output), 1);
    auto again = Run("wait 15\nexpect scenes.active Home\n");
    ASSERT_EQ(again.code, 0) << again.output;
    EXPECT_EQ(countPassed(again.output), 0);
    EXPECT_TRUE(FunnelSteps(again.output).empty()) << "step 7 waits for the decoration tutorial";
}
