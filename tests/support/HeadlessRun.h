// The real game, headless, on a fresh data folder per test. Two ways to run it:
//   - RunScript / RunBinary: the hexstack binary as a separate process (exit code and output);
//   - StartHost: a HeadlessHost in this process on the virtual clock, for tests that look inside
//     the running game (host->world(), the services' Instance()).
// Every run uses DataDir(); WriteSave puts a save there for the next run to start from, and Dump
// reads back what a script's `dump` wrote into the test's folder. A parameterised suite derives
// from HeadlessRunBase<::testing::TestWithParam<P>>; everyone else from HeadlessRunTest.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Headless.h"
#include "app/Options.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "progress/store/GameData.h"
#include "progress/store/SaveFileFormat.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace testing_support {

template <class Base = ::testing::Test>
class HeadlessRunBase : public Base {
  protected:
    void SetUp() override {
        dir = folder_.path();
        std::filesystem::create_directories(DataDir());
        engine::Prefs::ResetForTests();
    }
    void TearDown() override {
        host.reset();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }

    // The data folder every run of this test uses.
    std::filesystem::path DataDir() const { return dir / "data"; }

    // The binary with `args`; stderr joins the output.
    CommandResult RunBinary(const std::string& args) {
        return RunCommand(std::string(HEXSTACK_BINARY) + " " + args);
    }
    // `script` saved as script.txt and run headless and fast on DataDir(), with `options` before
    // the script.
    CommandResult RunScript(const std::string& script, const std::string& options = "") {
        return RunScriptIn(DataDir(), script, options);
    }
    // The same on another data folder in this test's folder (a test with several players).
    CommandResult RunScriptIn(const std::filesystem::path& dataDir, const std::string& script,
                              const std::string& options = "") {
        std::filesystem::path file = dir / "script.txt";
        std::ofstream(file) << script;
        return RunBinary("--headless --fast --data-dir " + dataDir.string() + " " + options + " --script " +
                         file.string());
    }

    // The JSON a script dumped to `name` in this test's folder (DumpPath); null when it is missing
    // or not JSON, so the expectations on it fail rather than the test throwing.
    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(dir / name);
        if (!in) return nullptr;
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string DumpPath(const std::string& name) const { return (dir / name).string(); }

    // A save the next run starts from.
    void WriteSave(const GameData& data) { WriteSave(data, DataDir()); }
    void WriteSave(const GameData& data, const std::filesystem::path& dataDir) {
        std::filesystem::create_directories(dataDir);
        ASSERT_TRUE(engine::Files::WriteAtomic((dataDir / DataControl::FileName).string(),
                                               SaveFileFormat::Encode(data.ToJsonText()), false));
    }

    // Headless, fast, on DataDir(): the options StartHost is usually given.
    hexstack::app::Options HostOptions() const {
        hexstack::app::Options options;
        options.headless = options.fast = true;
        options.dataDir = DataDir().string();
        return options;
    }
    // The game in this process; advance it with host->RunSeconds.
    void StartHost(const hexstack::app::Options& options) {
        hexstack::app::ApplyCommonOptions(options);
        host = std::make_unique<hexstack::app::HeadlessHost>(options);
    }
    void StartHost() { StartHost(HostOptions()); }

    std::filesystem::path dir;  // this test's own folder (removed afterwards); DataDir() is in it
    std::unique_ptr<hexstack::app::HeadlessHost> host;

  private:
    TempDir folder_{"hexstack-run"};
};

using HeadlessRunTest = HeadlessRunBase<>;

}  // namespace testing_support
