#include "app/Desktop.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "app/Headless.h"
#include "app/NetworkServices.h"
#include "app/SimulatedServices.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/Vibrator.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/time/FramePacing.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/MixerAudioOutput.h"
#include "shell/GameSetup.h"

namespace hexstack::app {

namespace {

// While idle the loop still steps a few times a second, so per-frame displays (countdown clocks)
// stay current; a quarter second is below the engine's longest frame step, so game time keeps up.
constexpr double kHeartbeatSeconds = 0.25;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Puts the engine's outputs back to their silent defaults however the loop ends.
struct PlatformServices {
    ~PlatformServices() {
        engine::Fonts::SetRasterizer(nullptr);
        engine::Audio::SetOutput(nullptr);
        engine::Haptics::SetVibrator(nullptr);
    }
};

}  // namespace

void RunFrameLoop(engine::World& world, platform::DesktopWindow& window) {
    engine::DrawList list;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    struct LoopStats {
        Clock::time_point since;
        int frames = 0, presented = 0;
    } stats{last};
    for (;;) {
        engine::FrameDemand demand = engine::NextFrameDemand(world);
        double wait = 0;
        if (demand.seconds > 0 && !window.Shaking()) wait = std::min(demand.seconds, kHeartbeatSeconds);
        if (window.Pump(world, wait).quit) break;

        Clock::time_point frameStart = Clock::now();
        double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        world.Step(dt);
        engine::Renderer::Build(world, list);
        bool presented = window.Present(list, engine::Color::Black());

        // Every five seconds, in the debug log: how busy the loop was and why.
        ++stats.frames;
        stats.presented += presented ? 1 : 0;
        if (frameStart - stats.since > std::chrono::seconds(5)) {
            engine::Log::Debug("desktop: " + std::to_string(stats.frames) + " frames, " +
                               std::to_string(stats.presented) +
                               " presented in 5 s; now: " + engine::Describe(engine::NextFrameDemand(world)));
            stats = LoopStats{frameStart};
        }

        // Busy frames keep to 60 a second even where the display does not pace presents.
        if (engine::NextFrameDemand(world).seconds <= 0 || window.Shaking())
            std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                           std::chrono::duration<double>(kFrameSeconds)));
    }
    world.SendAppQuit();
}

int RunDesktop(const Options& options) {
    ApplyCommonOptions(options);
    std::string error;
    platform::DesktopWindow::Options wo;
    wo.width = options.width;
    wo.height = options.height;
    auto window = platform::DesktopWindow::Open(wo, &error);
    if (!window) {
        std::cerr
            << "hexstack: " << error << ".\n"
            << "To play without a window, run: hexstack --headless --script FILE (see docs/scripting.md)\n";
        return 2;
    }
    auto fonts = platform::TtfRasterizer::CreateDefault(&error);
    if (!fonts) {
        std::cerr << "hexstack: " << error << "\n";
        return 2;
    }
    PlatformServices services;
    engine::Fonts::SetRasterizer(fonts);
    std::shared_ptr<platform::MixerAudioOutput> audio = platform::MixerAudioOutput::Open(&error);
    if (audio)
        engine::Audio::SetOutput(audio);
    else
        engine::Log::Warning("playing without sound: " + error);
    engine::Haptics::SetVibrator(window->vibrator());

    NetworkServices network(options, "desktop");
    {
        engine::World world;
        SimulatedServices simulated(world, options);  // ads, analytics and attribution; ends before the world
        GameOptions game;
        game.dev = options.dev;
        game.backendUrl = options.backendUrl;
        game.headless = false;
        GameSetup::Install(world, game);

        RunFrameLoop(world, *window);
    }
    engine::Prefs::Flush();
    return 0;
}

}  // namespace hexstack::app
