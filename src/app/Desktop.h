// Playing in a window: the desktop platform and the frame loop.
#pragma once

#include "app/Options.h"

namespace hexstack::app {

// Runs the game in a window until it is closed; returns the exit code. On a machine without a
// display it says so and suggests the headless mode.
int RunDesktop(const Options& options);

}  // namespace hexstack::app
