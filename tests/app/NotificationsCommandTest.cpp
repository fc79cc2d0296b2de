// The real binary: a headless run moves its wall clock, goes to the background and leaves its
// reminders in the data folder; `hexstack notifications` lists them from another process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/HeadlessRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as separate processes and checks the reminders that a pause schedules,
// the clock commands that set their times, and the command that lists them. A script run moves the
// wall clock and pauses, which leaves the schedule in the test's data folder; a later listing
// process reads it from there. Both kinds of run are reduced to an exit code and the combined
// output, which the tests compare.
struct Outcome {
    int code;
    std::string out;  // stdout and stderr
};

// Thin wrappers over the base fixture's runs. List passes the data folder explicitly, since it is
// a new process that shares nothing with the script run except the files there.
class NotificationsCommand : public testing_support::HeadlessRunTest {
  protected:
    Outcome Execute(const std::string& args) {
        auto run = RunBinary(args);
        return Outcome{run.code, run.output};
    }
    Outcome Script(const std::string& text) {
        auto run = RunScript(text);
        return Outcome{run.code, run.output};
    }
    Outcome List() { return Execute("notifications --data-dir " + DataDir().string()); }
};

}  // namespace

TEST_F(NotificationsCommand, APauseAtSevenInTheEveningLeavesTwoRemindersToList) {
    fs::path dump = dir / "state.json";
    // The clock is set before the pause because the fire times are worked out from it: at 19:00
    // the first reminder falls two hours later, at 21:00, and the second on the next day at 12:30.
    // The pause is given twice, and the count of two further down shows that repeating it adds no
    // duplicates.
    Outcome run = Script(
        "wait 4\n"
        "clock SET \"2024-05-17 19:00:00\"\n"
        "expect energy.energy 5\n"
        "expect energy.setUp true\n"
        "expect energy.infinite.running false\n"
        "expect energy.infinite.minutes 0\n"
        "pause\n"
        "pause\n"
        "dump " +
        dump.string() +
        "\n"
        "expect notifications.pending[0].id 104\n"
        "expect notifications.pending[0].fireTime \"2024-05-17 21:00:00\"\n"
        "expect notifications.pending[1].id 106\n");
    // Stops here on failure, since parsing a dump that was never written would throw.
    ASSERT_EQ(run.code, 0) << run.out;

    std::ifstream in(dump);
    nlohmann::json doc = nlohmann::json::parse(in);
    ASSERT_TRUE(doc.contains("energy"));
    EXPECT_EQ(doc["energy"]["regenRate"], 1800) << "the packaged content's pace";
    EXPECT_FALSE(doc["energy"]["anchor"].get<std::string>().empty());
    EXPECT_EQ(doc["energy"]["infinite"]["start"], doc["energy"]["anchor"])
        << "no period: both clocks start at start-up";
    EXPECT_EQ(doc["notifications"]["pending"].size(), 2u) << "lives are full and 18:00 has passed";
    EXPECT_EQ(doc["notifications"]["askedForPermission"], true);
    EXPECT_EQ(doc["notifications"]["permission"], "granted");

    Outcome list = List();
    ASSERT_EQ(list.code, 0) << list.out;
    EXPECT_EQ(
        list.out,
        "id\tfire time\ttitle\ttext\n"
        "104\t2024-05-17 21:00:00\tYour hexes miss you\tOne more level? It only takes a minute.\n"
        "106\t2024-05-18 12:30:00\tWe kept your spot\tCome back and clear a level or two. The next tower is "
        "waiting.\n");
}

TEST_F(NotificationsCommand, ClockAdvanceMovesTheWallClockBothWays) {
    struct Row {
        const char* moves;
        const char* daily2;
    };
    // Reminder 104 fires two hours after the pause. From 12:00, 3600 seconds forward gives 13:00
    // and so 15:00; 7200 back gives 10:00 and so 12:00. In the last row the absolute SET overrides
    // the earlier advance, and the row also covers a lower-case verb, a fractional number and a
    // date and time without quotes.
    const Row rows[] = {
        {"clock ADVANCE 3600\n", "2024-05-17 15:00:00"},
        {"clock ADVANCE -7200\n", "2024-05-17 12:00:00"},
        {"clock advance 90.5\nclock SET 2024-05-17 15:00:00\n", "2024-05-17 17:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moves);
        // Each row is a run of its own that begins by setting noon, so the moves do not add up
        // from row to row.
        Outcome run = Script(std::string("wait 4\nclock SET \"2024-05-17 12:00:00\"\n") + row.moves +
                             "pause\nexpect notifications.pending[0].id 104\n"
                             "expect notifications.pending[0].fireTime \"" +
                             row.daily2 + "\"\n");
        EXPECT_EQ(run.code, 0) << run.out;
    }
}

TEST_F(NotificationsCommand, BadClockLinesStopTheScript) {
    struct Row {
        const char* line;
        const char* mentions;
    };
    // The second row has the right shape but names a day that does not exist, so the date itself
    // is checked and not just its pattern.
    const Row rows[] = {
        {"clock SET tomorrow", "yyyy-MM-dd HH:mm:ss"},
        {"clock SET \"2024-02-30 10:00:00\"", "yyyy-MM-dd HH:mm:ss"},
        {"clock ADVANCE soon", "number of seconds"},
        {"clock SPIN 1", "unknown verb 'SPIN'"},
        {"clock", "usage: clock"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        Outcome run = Script(std::string(row.line) + "\n");
        // Code 2 means the script was rejected as malformed, as opposed to 1 for an expectation
        // that failed.
        EXPECT_EQ(run.code, 2) << run.out;
        EXPECT_NE(run.out.find(row.mentions), std::string::npos) << run.out;
    }
}

TEST_F(NotificationsCommand, ListingAnEmptyOrUnreadableSchedule) {
    // No script has run yet, so there is no schedule: that counts as success and prints the header
    // alone.
    Outcome empty = List();
    EXPECT_EQ(empty.code, 0) << empty.out;
    EXPECT_EQ(empty.out, "id\tfire time\ttitle\ttext\n");

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next process reads it.
    std::ofstream(dir / "data" / "notifications.json") << "{ not json";
    Outcome bad = List();
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("cannot read"), std::string::npos) << bad.out;

    // The broken file is still in place, yet the result is the usage code 2 and not 1: the extra
    // argument is refused before the schedule matters.
    Outcome extra = Execute("notifications now --data-dir " + (dir / "data").string());
    EXPECT_EQ(extra.code, 2);
    EXPECT_NE(extra.out.find("takes no arguments"), std::string::npos) << extra.out;
}
