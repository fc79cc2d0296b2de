// The "ui" section of the headless dump: the open screens from back to front, each with its texts
// and its buttons (label, whether a press would count).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class World;
}

nlohmann::json DumpUi(engine::World& world);
void RegisterUiDumpSection();
