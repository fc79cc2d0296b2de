// The ad network `hexstack sim` plays its ad moves on: the simulated network, every load filled
// (tests ask for other fill rates).
#pragma once

#include "puzzle/sim/Sim.h"

namespace hexstack::app {

SimAds SimulatedSimAds(double fill = 1.0);

}  // namespace hexstack::app
