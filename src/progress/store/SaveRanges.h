// Values a save can hold but the game never writes (a hand-edited or damaged file that still
// parses): a negative level index, negative resource balances, a negative loss count. They are
// brought into range when the save is read, as the energy catch-up does for lives.
#pragma once

#include <string>

#include "progress/store/GameData.h"

// Repairs `data` in place. Returns what was changed, as one line for the log ("" when nothing).
std::string BringSaveIntoRange(GameData& data);
