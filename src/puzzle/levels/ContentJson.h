// The one layout for JSON files the tools write under content/: two-space indentation, and any
// object or array that fits on its line written on one line. Cells and table rows then read one per
// line, and the same record always gives the same bytes, so baked files diff and compare cleanly.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The text ends with a newline.
std::string FormatContentJson(const nlohmann::ordered_json& value, int lineWidth = 110);
