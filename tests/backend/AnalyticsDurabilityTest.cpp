// The analytics journal across a killed process: the game logs events while offline, is killed with
// SIGKILL, starts again with the server up and sends every event exactly once.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backend/analytics/PliqEventQueues.h"
#include "support/DevServer.h"
#include "support/DevServerDb.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the game the
// test's own environment.
extern char** environ;

using testing_support::DevServer;
using testing_support::DevServerDb;
using testing_support::TempDir;

namespace {

// The game, headless and fast, on `data` with `script`; its pid.
pid_t StartGame(const TempDir& dir, const std::string& script, const std::vector<std::string>& extra) {
    std::string scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args = {HEXSTACK_BINARY, "--headless", "--fast", "--data-dir", dir / "data"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--script");
    args.push_back(scriptPath);
    // argv points into the strings of args, so it is filled only after the last push_back; a later
    // one could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string log = dir / "game.log";
    // Appending lets both runs of a test share one log without the second wiping the first.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the redirection of 1, or errors would go to the test's old output instead of the
    // log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawn returns its error code directly; any failure becomes pid -1, which the tests
    // check with ASSERT_GT.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A normal exit gives its code, a death by signal the negative signal number, so a SIGKILL cannot
// pass for an exit code.
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST(AnalyticsDurability, EventsLoggedOfflineSurviveAKillAndReachTheServerOnce) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    std::string marker = dir / "logged.json";
    // Offline (no backend): 200 events, a mark that they are logged, then a long wait to be killed in.
    pid_t game = StartGame(dir, "wait 1\nanalytics log durable 200\ndump " + marker + "\nwait 100000\n", {});
    ASSERT_GT(game, 0);
    bool logged = false;
    // 600 tries of 50 ms wait at most about 30 s of real time.
    for (int i = 0; i < 600 && !logged; ++i) {
        logged = std::filesystem::exists(marker);
        if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(game, SIGKILL);
    // The game is killed and reaped before the marker is checked, so a failure there leaves no
    // process behind.
    EXPECT_EQ(Wait(game), -SIGKILL);
    ASSERT_TRUE(logged) << testing_support::ReadFile(dir / "game.log");
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "data" / backend::PliqEventQueues::kJournalFile));

    DevServer server;
    ASSERT_TRUE(server.Running());
    // The same data folder, so this run finds the journal the killed one left.
    pid_t again = StartGame(dir, "wait 20\nquit\n", {"--backend", server.BaseUrl()});
    ASSERT_GT(again, 0);
    EXPECT_EQ(Wait(again), 0) << testing_support::ReadFile(dir / "game.log");
    DevServerDb db(server.DbPath());
    EXPECT_EQ(db.Number("SELECT count(*) FROM analytics_events WHERE name = 'durable'"), 200) << server.Log();
    // '$[2][1]' is the value of the third parameter, which differs from event to event; 200 rows
    // with 200 distinct values leave no room for a repeat or a gap.
    EXPECT_EQ(db.Number("SELECT count(DISTINCT json_extract(params, '$[2][1]')) FROM analytics_events WHERE "
                        "name = 'durable'"),
              200)
        << "each of the 200, once";
    EXPECT_EQ(db.Number("SELECT max(events) FROM analytics_batches"), 10) << "in full batches";
}
