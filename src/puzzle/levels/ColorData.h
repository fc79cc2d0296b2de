// The colour definitions: colour id i is the i-th entry of "Json/ColorData". Pieces, targets,
// colour locks and the generator's tables all name colours by these ids.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct ColorData {
    int idName = 0;                   // equals the colour id (its index)
    std::string name;                 // for designers and logs
    engine::Color mainColor;          // the piece
    engine::Color colorMaterialLock;  // the body of a colour lock that asks for this colour
    // The symbol shown on a colour lock (and available to pieces), so that colour is never the only
    // cue for a colour-blind player.
    std::string iconColorLock;

    bool operator==(const ColorData&) const = default;
};

// "#RRGGBBAA" or "#RRGGBB" (opaque).
std::optional<engine::Color> ParseHexColor(const std::string& text);
std::string FormatHexColor(engine::Color color);

// Parses the ColorData text ({"colors": [...]}); nullopt with the reason when it is not JSON, an
// entry lacks a field or a colour text does not parse.
std::optional<std::vector<ColorData>> ParseColorDatas(const std::string& text, std::string* error = nullptr);
// Loads "Json/ColorData" through engine::Resources.
std::optional<std::vector<ColorData>> LoadColorDatas(std::string* error = nullptr);

constexpr const char* kColorDataPath = "Json/ColorData";
