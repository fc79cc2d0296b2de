// The `clock` script command: moves the virtual wall clock of a headless run, so scripts can play
// through hours of lives regenerating or a night of notifications in a few frames.
#pragma once

#include <memory>

#include "engine/time/Clock.h"

namespace platform {

// Registers `clock SET TIME` and `clock ADVANCE SECONDS` on `clock`. The command holds the clock
// weakly: once it is gone the command reports an error instead of touching freed memory.
void RegisterClockCommands(std::weak_ptr<engine::FakeClock> clock);

}  // namespace platform
