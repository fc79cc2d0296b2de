// The picture of the bot's report: win rate per level, one line per policy, drawn with the game's
// own software renderer and fonts into a PNG.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace hexstack::bot {

// `report` as BuildReport makes it. False with `error` when the fonts, the renderer or the file
// cannot be had.
bool DrawDifficultyChart(const nlohmann::ordered_json& report, const std::string& path, std::string* error);

}  // namespace hexstack::bot
