// Playing in a window: the desktop platform and the frame loop.
#pragma once

#include "app/Options.h"

namespace engine {
class World;
}
namespace platform {
class DesktopWindow;
}

namespace hexstack::app {

// Runs the game in a window until it is closed; returns the exit code. On a machine without a
// display it says so and suggests the headless mode.
int RunDesktop(const Options& options);

// The window's frame loop: steps the world on the real clock, draws, presents when the picture
// changed and sleeps on events while nothing moves. When the window asks to quit (its close
// button, the system) it sends the app-quit event and returns.
void RunFrameLoop(engine::World& world, platform::DesktopWindow& window);

}  // namespace hexstack::app
