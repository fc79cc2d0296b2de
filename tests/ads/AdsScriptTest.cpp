// The `ad` script commands and the ads dump, through the real binary on the simulated network.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

using RunResult = testing_support::CommandResult;

// Tests drive the program as a user would, with a script and command-line options, and judge it by
// its exit code, its output and the JSON files it leaves in the data folder.
class AdsScript : public testing_support::HeadlessRunTest {
  protected:
    RunResult Run(const std::string& script, const std::string& extra) { return RunScript(script, extra); }
    // Parses a file holding one JSON value per line. A missing file gives an empty vector, so
    // callers check the size before they index.
    std::vector<nlohmann::json> Lines(const std::string& name) {
        std::vector<nlohmann::json> out;
        std::ifstream in(DataDir() / name);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(AdsScript, AppOpenAdOnTheFirstLoadIsClosedThroughItsButton) {
    auto r =
        Run("ad wait\n"
            "expect adNetwork.card.format app_open\n"
            "expect ads.onScreen[0] app_open\n"
            "expect scenes.loaded[0] Loading\n"
            "ad close\n"
            "frames 2\n"
            "expect adNetwork.card null\n"
            "wait 8\n"
            "expect scenes.active Game\n"
            "expect ads.userType t00\n"
            "expect ads.counters.UserSession 1\n"
            "expect ads.loaded[0] interstitial\n"
            "expect ads.loaded[2] app_open\n",
            "--ads fill=1,latency=0.5");
    ASSERT_EQ(r.code, 0) << r.output;
    // The suite also holds the start-up's user properties and the level's own events.
    std::vector<nlohmann::json> impressions;
    // Copies just the ad_impression events, so the count below does not depend on whatever else
    // the run logged.
    for (auto& j : Lines("analytics-suite.jsonl"))
        if (j["type"] == "event" && j["name"] == "ad_impression") impressions.push_back(j);
    ASSERT_EQ(impressions.size(), 1u);
    EXPECT_EQ(impressions[0]["name"], "ad_impression");
    EXPECT_EQ(impressions[0]["parameters"]["ad_format"], "app_open");
    // The options set fill and latency but no revenue, so the default applies: the 0.002 that the
    // next test reads back from adNetwork.options.
    EXPECT_DOUBLE_EQ(impressions[0]["parameters"]["value"].get<double>(), 0.002);
    auto revenue = Lines("attribution.jsonl");
    // One ad was shown, so one revenue record: the interstitial that is loaded but never shown
    // adds none.
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0]["source"], "admob_sdk");
}

TEST_F(AdsScript, WithoutTheOptionHeadlessRunsHaveNoInventory) {
    auto r =
        Run("wait 12\n"
            "expect scenes.active Game\n"
            "expect adNetwork.card null\n"
            "expect adNetwork.options \"fill=0,latency=1,revenue=0.002,video=5,skip=3\"\n"
            "expect ads.loaded []\n"
            "ad fill 1\n"
            "ad wait interstitial\n"
            "expect ads.loaded[0] interstitial\n",
            "");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(AdsScript, EachRestartCountsASessionWithAFreshNetwork) {
    // The option names no fill rate, yet an ad arrives: giving --ads at all replaces the fill of 0
    // that a run without it has. The session counter survives the restart and reaches 2, while the
    // network starts over and offers an app-open ad again.
    auto r =
        Run("ad wait\nad close\nwait 8\nrestart\nframes 2\nexpect ads.counters.UserSession 2\nad wait\n"
            "expect adNetwork.card.format app_open\n",
            "--ads latency=0.25");
    EXPECT_EQ(r.code, 0) << r.output;
}

TEST_F(AdsScript, MisuseIsReportedWithItsLine) {
    struct Case {
        const char* what;
        std::string script;
        std::string extra;
        // The expected exit code is 2 where an argument or option value is refused, and 1 where a
        // well-formed command fails as it runs, such as closing when no ad is up.
        int code;
        const char* mentions;
    } cases[] = {
        {"a rate above 1", "ad fill 2\n", "", 2, "between 0 and 1"},
        {"closing with nothing on screen", "frames 1\nad close\n", "", 1,
         "line 2: ad close: no ad is on screen"},
        {"an unknown format", "ad wait popup\n", "", 2, "unknown format 'popup'"},
        {"a bad option", "frames 1\n", "--ads fill=3", 2, "--ads: fill is a share between 0 and 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = Run(c.script, c.extra);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
    }
}

}  // namespace
