// The "ui" section of the headless dump: the open screens from back to front, each with its close
// control, its texts and its buttons (label, whether a press would count and would reach it), and
// the screen catalog of the scene. Registering it also registers the catalog's script command.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

nlohmann::json DumpUi(engine::World& world);
void RegisterUiDumpSection();
