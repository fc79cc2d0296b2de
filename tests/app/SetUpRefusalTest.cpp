// Bad set-up and command-line edges, through the real binary where the exit code and what lands in
// the data folder matter: a bad folder stops the run with one line and exit code 2 before anything
// is written; a FIFO in the data folder never blocks the start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"
#include "support/HeadlessRun.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator gives entries in no set order. It throws when the folder is
// missing, so a vanished folder is not taken for an empty one.
std::vector<std::string> FolderNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int LineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class SetUpRefusal : public testing_support::HeadlessRunTest {
  protected:
    // The base set-up comes first because the lines after it write below dir. No entry called
    // "nope" is made, which lets the tests use that name for a missing folder.
    void SetUp() override {
        HeadlessRunBase::SetUp();  // makes the data folder
        fs::create_directories(dir / "empty");
        testing_support::WriteFile(dir / "a-file", "not a folder\n");
        testing_support::WriteFile(dir / "script.txt", "frames 3\n");
    }
    // Runs the binary; `{dir}` in `args` is the test's folder. Standard error only unless `merge`.
    testing_support::CommandResult Run(std::string args, bool stdoutToo = false) {
        // Searches from the start after each replacement, where 5 is the length of "{dir}". The
        // loop ends because the folder's own path does not contain that marker. `args` is a copy,
        // so the caller's text keeps its markers.
        for (std::size_t at; (at = args.find("{dir}")) != std::string::npos;)
            args.replace(at, 5, dir.string());
        // The order of the redirections matters: 2>&1 first sends standard error to the captured
        // output, and only then does standard output go to /dev/null. Swapped, both would be
        // thrown away.
        std::string redirect = stdoutToo ? " 2>&1" : " 2>&1 >/dev/null";
        return testing_support::RunCommand(
            "timeout 20 " + std::string(HEXSTACK_BINARY) + " " + args + redirect, false);
    }
};

}  // namespace

TEST_F(SetUpRefusal, BadFoldersStopTheRunWithOneLineAndWriteNothing) {
    struct Row {
        const char* what;
        const char* args;
        const char* says;
    };
    const Row rows[] = {
        {"a missing content folder",
         "--headless --fast --script {dir}/script.txt --data-dir {dir}/data --content {dir}/nope",
         "the content folder '{dir}/nope' does not exist"},
        {"an empty content folder",
         "--headless --fast --script {dir}/script.txt --data-dir {dir}/data --content {dir}/empty",
         "the content folder '{dir}/empty' is empty"},
        {"a content 'folder' that is a file",
         "--headless --fast --script {dir}/script.txt --data-dir {dir}/data --content {dir}/a-file",
         "the content folder '{dir}/a-file' is not a folder"},
        {"the window, a missing content folder", "--data-dir {dir}/data --content {dir}/nope",
         "the content folder '{dir}/nope' does not exist"},
        {"a data folder that is a file",
         "--headless --fast --script {dir}/script.txt --data-dir {dir}/a-file",
         "the data folder '{dir}/a-file' is not a folder"},
        {"the window, a data folder that is a file", "--data-dir {dir}/a-file",
         "the data folder '{dir}/a-file' is not a folder"},
        {"a data folder below a file",
         "--headless --fast --script {dir}/script.txt --data-dir {dir}/a-file/data",
         "the data folder '{dir}/a-file/data' cannot be"},
    };
    // The rows share one data folder, and it is checked after each run, so the trace names the
    // first row that left something behind.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto r = Run(row.args);
        EXPECT_EQ(r.code, 2) << r.output;
        std::string says = row.says;
        for (std::size_t at; (at = says.find("{dir}")) != std::string::npos;)
            says.replace(at, 5, dir.string());
        // rfind with position 0 is a starts-with test: the message must open the output, but more
        // may follow it. This is why the last row can give only the beginning of its message.
        EXPECT_EQ(r.output.rfind("hexstack: " + says, 0), 0u) << r.output;
        EXPECT_EQ(LineCount(r.output), 1) << r.output;
        EXPECT_TRUE(FolderNames(dir / "data").empty()) << "nothing written in the data folder";
        // The same file stands in for a content folder, a data folder and a parent folder, so its
        // text is compared to show that no run overwrote it.
        EXPECT_EQ(testing_support::ReadFile(dir / "a-file"), "not a folder\n");
    }
}

TEST_F(SetUpRefusal, LevelCheckOnABadContentFolderIsAUsageErrorNotLevelFaults) {
    for (const char* folder : {"nope", "empty", "a-file"}) {
        SCOPED_TRACE(folder);
        // Run captures standard error only, so the binary is started a second time below with the
        // streams the other way round. The message and the empty standard output are thus checked
        // separately.
        auto err = Run(std::string("levels --check --content {dir}/") + folder);
        EXPECT_EQ(err.code, 2);
        EXPECT_NE(err.output.find("the content folder '" + dir.string() + "/" + folder + "'"),
                  std::string::npos)
            << err.output;
        EXPECT_EQ(LineCount(err.output), 1) << err.output;
        auto out = testing_support::RunCommand(std::string(HEXSTACK_BINARY) + " levels --check --content " +
                                                   dir.string() + "/" + folder + " 2>/dev/null",
                                               false);
        EXPECT_EQ(out.output, "") << "no level faults on standard output";
    }
}

TEST_F(SetUpRefusal, FifosInTheDataFolderAreKeptAsideWithoutBlocking) {
    // Opening a FIFO for reading normally blocks until a writer opens the other end, and no writer
    // ever comes here. Code that opened one of these like a plain file would hang.
    for (const char* name : {"data.dat", "prefs.json", "notifications.json"})
        ASSERT_EQ(::mkfifo((dir / "data" / name).c_str(), 0644), 0) << name;
    // Replaces the fixture's short script. Level index 0 is what a new player has, so the expect
    // line shows that the game started afresh.
    testing_support::WriteFile(dir / "script.txt", "wait 5\nexpect store.LevelIndex 0\n");
    // `timeout` turns a hang into exit code 124; a start that does not block takes well under a second.
    auto r = Run("--headless --fast --script {dir}/script.txt --data-dir {dir}/data", true);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "data.dat")) << "a new player's save took its place";
    int keptFifos = 0;
    for (const auto& e : fs::directory_iterator(dir / "data")) {
        std::string name = e.path().filename().string();
        // symlink_status looks at the entry without opening it, so the test cannot block either.
        // The type check proves that the FIFO itself was moved aside, not replaced by a regular
        // file of that name. notifications.json is not counted; for it the test asks only that the
        // run succeeds.
        if (fs::is_fifo(e.symlink_status()) &&
            (name.starts_with("data.dat.bad-") || name.starts_with("prefs.json.bad-")))
            ++keptFifos;
    }
    EXPECT_EQ(keptFifos, 2) << "data.dat and prefs.json kept aside";
}

TEST_F(SetUpRefusal, ScriptLimitsAreStatedPlainly) {
    struct Row {
        const char* line;
        const char* says;
    };
    // The two limits agree at 60 frames per second: 100000000 / 60 = 1666666 whole seconds. The
    // first row would need 40000000 * 60 = 2400000000 frames, more than a signed 32-bit int can
    // hold. 2147483647 is the largest such int and gets the limit message, while the twenty-digit
    // number is too large even for 64 bits and is refused as a number.
    const Row rows[] = {
        {"wait 40000000", "wait takes at most 1666666 seconds (100000000 frames), not 40000000"},
        {"wait 1e300", "wait takes at most 1666666 seconds"},
        {"frames 2147483647", "frames takes at most 100000000 frames, not 2147483647"},
        {"frames 99999999999999999999", "frames needs a whole number >= 0"},
        {"drag 0.5,0.5 0.5,0.6 1e12", "drag takes at most 1666666 seconds"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        testing_support::WriteFile(dir / "script.txt", std::string(row.line) + "\n");
        auto r = Run("--headless --fast --script {dir}/script.txt --data-dir {dir}/data");
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(row.says), std::string::npos) << r.output;
    }
}

TEST(Options, EmptyArgumentsAndBadBackendAddressesAreRefused) {
    struct Row {
        std::vector<std::string> args;
        const char* error;  // "" when accepted
    };
    // The refused addresses each break one part: the scheme, the host, the port (99999 is above
    // 65535, -1 is negative), a space in the host, or an unclosed IPv6 bracket. The accepted ones
    // cover a path, a bracketed IPv6 host with a port, and a query straight after the host.
    const Row rows[] = {
        {{""}, "an empty argument (\"\") is neither an option nor a command"},
        {{"--headless", ""}, "an empty argument"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},
        {{"--content", ""}, "--content needs a value, not an empty text"},
        {{"--backend", ":::"}, "--backend needs an address like https://host[:port][/path], not ':::'"},
        {{"--backend", "example.org"}, "not an http:// or https:// address"},
        {{"--backend", "https://"}, "not an http:// or https:// address"},
        {{"--backend", "https://host:99999"}, "not an http:// or https:// address"},
        {{"--backend", "https://host:-1"}, "not an http:// or https:// address"},
        {{"--backend", "https://ho st"}, "not an http:// or https:// address"},
        {{"--backend", "https://[::1"}, "not an http:// or https:// address"},
        {{"--backend", "https://api.example.org"}, ""},
        {{"--backend", "http://127.0.0.1:8080/v1/"}, ""},
        {{"--backend", "http://[::1]:9000"}, ""},
        {{"--backend", "https://localhost?x=1"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.back());
        // The program name takes the first place, as in a real argv.
        std::vector<std::string> words = {"hexstack"};
        words.insert(words.end(), row.args.begin(), row.args.end());
        std::vector<char*> argv;
        // The pointers refer to the strings inside `words`, so the vector must be complete before
        // this loop. Adding a word later could move the strings and leave the pointers dangling.
        for (std::string& w : words) argv.push_back(w.data());
        std::string error;
        auto options = hexstack::app::ParseOptions(static_cast<int>(argv.size()), argv.data(), &error);
        if (*row.error == '\0') {
            ASSERT_TRUE(options) << error;
            EXPECT_EQ(options->backendUrl, row.args.back());
        } else {
            EXPECT_FALSE(options);
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
        }
    }
}
