/*
 * Runs the game without a window, driven by a script. RunHeadless reads the script, checks the
 * folders, applies the options and hands a HeadlessHost to the script runner. The host keeps its
 * platform and network services for its whole life, while StartWorld and StopWorld make and end
 * the world with its simulated services, so Restart can replace just those. ApplyCommonOptions
 * also serves the other ways of starting the program.
 */
#include "app/Headless.h"

#include <filesystem>
#include <iostream>
#include <thread>

#include "app/SetUpCheck.h"
#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/net/Http.h"
#include "shell/GameSetup.h"

namespace hexstack::app {

// An option that was not given leaves the engine's setting alone. The seed is tested for being
// present, not for its value, so a seed of 0 is still applied.
void ApplyCommonOptions(const Options& options) {
    if (!options.dataDir.empty()) engine::Paths::SetPersistentDataPath(options.dataDir);
    if (!options.contentDir.empty()) engine::Paths::SetContentPath(options.contentDir);
    if (options.seed) engine::Random::Seed(*options.seed);
}

namespace {

// Commands that need the headless platform itself (the engine's runner cannot see it).
void RegisterHostCommands() {
    engine::ScriptCommands::Register(
        "screenshot", "screenshot PATH", [](engine::ScriptHost& host, const engine::ScriptLine& line) {
            // The command's own name is args[0], so one path makes two arguments.
            if (line.args.size() != 2) return engine::ScriptResult::Error("usage: screenshot PATH");
            auto* headless = dynamic_cast<HeadlessHost*>(&host);
            if (!headless)
                return engine::ScriptResult::Error("screenshot: only headless runs draw off-screen");
            std::filesystem::path path(line.args[1]);
            std::error_code ec;
            // The error code only keeps this call from throwing; its value is not looked at.
            if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
            std::string error;
            if (!headless->platform().Screenshot(host.world(), path.string(), &error))
                return engine::ScriptResult::Error("screenshot " + line.args[1] + ": " + error);
            return engine::ScriptResult::Ok();
        });
}

}  // namespace

HeadlessHost::HeadlessHost(const Options& options) : options_(options) {
    RegisterHostCommands();
    // Made before StartWorld and not remade by Restart.
    network_ = std::make_unique<NetworkServices>(options_, "headless");
    platform::HeadlessPlatform::Options po;
    po.width = options.width;
    po.height = options.height;
    platform_ = std::make_unique<platform::HeadlessPlatform>(po);
    StartWorld();
}

HeadlessHost::~HeadlessHost() {
    StopWorld();
}

void HeadlessHost::StartWorld() {
    world_ = std::make_unique<engine::World>();
    // The services take a reference to the world, so the world is made first and StopWorld ends
    // them before it.
    services_ = std::make_unique<SimulatedServices>(*world_, options_);
    GameOptions game;
    game.dev = options_.dev;
    game.backendUrl = options_.backendUrl;
    game.headless = true;
    GameSetup::Install(*world_, game);
    // Pacing starts afresh with each world, so a restarted one does not hurry to make up for time
    // spent stopping and loading.
    paceStart_ = std::chrono::steady_clock::now();
    pacedFrames_ = 0;
}

void HeadlessHost::StopWorld() {
    // Without a world there is nothing to stop, so a repeated call does nothing.
    if (!world_) return;
    // The quit event goes out while the services still exist. Prefs are flushed last, so values
    // changed during the shutdown are written too.
    world_->SendAppQuit();
    services_.reset();
    world_.reset();
    engine::Prefs::Flush();
}

void HeadlessHost::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        platform_->AdvanceFrame();
        // Game time advances by the platform's fixed frame time, not by measured time, so a fast
        // run steps the world exactly as a paced one does.
        world_->Step(platform_->frameTime());
        if (options_.fast) {
            // A fast run outpaces the network: while a request is out, give the backend a few
            // milliseconds of real time per frame to answer, as a phone's frames would.
            engine::net::HttpEngine* http = engine::net::Http::Engine();
            if (http && http->InFlight() > 0) http->WaitForActivity(5);
        } else {
            // Keep to real time so a watcher sees what a player would.
            ++pacedFrames_;
            // Each due time is counted from the start, so delays do not pile up: at 60 frames a
            // second, frame 120 is due two seconds in. A frame that is already late is not slept
            // for, which lets the run catch up.
            auto due = paceStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(pacedFrames_ * platform_->frameTime()));
            std::this_thread::sleep_until(due);
        }
    }
}

bool HeadlessHost::Restart(std::string* error) {
    (void)error;
    StopWorld();
    // StopWorld has just flushed the prefs, so the new world starts from what was stored, as after
    // a real relaunch.
    engine::Prefs::Reload();
    StartWorld();
    return true;
}

void HeadlessHost::Print(const std::string& line) {
    // Flushes every line, so a program reading the output through a pipe gets it at once.
    std::cout << line << std::endl;
}

int RunHeadless(const Options& options) {
    // A missing or unreadable script ends the run here, before the folders are checked or a world
    // is made.
    if (options.script.empty()) {
        std::cerr << "hexstack: --headless needs --script FILE (see docs/scripting.md)\n";
        return 2;
    }
    std::string error;
    auto text = engine::Files::ReadAll(options.script, &error);
    if (!text) {
        std::cerr << "hexstack: cannot read the script '" << options.script << "': " << error << "\n";
        return 2;
    }
    if (!CheckFolders(options, true, DataFolderUse::kWrite, std::cerr)) return 2;
    ApplyCommonOptions(options);
    // Constructing the host already starts the world, so the options have to be applied first. Its
    // destructor stops the world after the script ends.
    HeadlessHost host(options);
    return engine::ScriptRunner::Run(host, *text, options.script, std::cerr);
}

}  // namespace hexstack::app
