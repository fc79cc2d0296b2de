/*
 * Reads the colour table and converts colours to and from hex text. LoadColorDatas fetches the
 * text and ParseColorDatas checks it entry by entry. One bad entry rejects the whole table,
 * because ids are positions in the list and dropping an entry would shift every id after it.
 */
#include "puzzle/levels/ColorData.h"

#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "progress/store/RecordJson.h"

std::optional<engine::Color> ParseHexColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    // from_chars stops at the first character that is not a hex digit, so "#12G456" parses as 0x12
    // and is caught by the `ptr` test.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    // Six digits carry no alpha, so an opaque one is appended: "#FF8000" gives 0xFF8000, then
    // 0xFF8000FF.
    if (text.size() == 7) value = (value << 8) | 0xFF;
    return engine::Color::FromRGBA8(value);
}

// Writes eight digits even for an opaque colour, so "#FF8000" comes back as "#FF8000FF".
std::string FormatHexColor(engine::Color color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%08X", static_cast<unsigned>(color.ToRGBA8()));
    return buffer;
}

std::optional<std::vector<ColorData>> ParseColorDatas(const std::string& text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<ColorData>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    auto list = doc.find("colors");
    if (list == doc.end() || !list->is_array()) return fail("no \"colors\" array");
    std::vector<ColorData> colors;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        const std::string where = "colour " + std::to_string(i) + ": ";
        // Exceptions thrown while reading an entry become an error text that names its index.
        try {
            record_json::RequireObject(e, "colour");
            ColorData c;
            record_json::Read(e, "idName", c.idName);
            record_json::Read(e, "name", c.name);
            record_json::Read(e, "iconColorLock", c.iconColorLock);
            // Pairs each key with the field it fills, so both colours are required and pass the
            // same checks.
            for (auto [key, field] : {std::pair{"mainColor", &c.mainColor},
                                      std::pair{"colorMaterialLock", &c.colorMaterialLock}}) {
                auto it = e.find(key);
                if (it == e.end() || !it->is_string())
                    return fail(where + "\"" + key + "\" is not a \"#RRGGBBAA\" text");
                auto color = ParseHexColor(it->template get<std::string>());
                if (!color)
                    return fail(where + "\"" + key + "\" " + it->dump() + " is not a \"#RRGGBBAA\" text");
                *field = *color;
            }
            colors.push_back(std::move(c));
        } catch (const std::exception& ex) {
            return fail(where + ex.what());
        }
    }
    return colors;
}

std::optional<std::vector<ColorData>> LoadColorDatas(std::string* error) {
    auto text = engine::Resources::LoadText(kColorDataPath);
    if (!text) {
        if (error) *error = std::string("no resource \"") + kColorDataPath + "\"";
        return std::nullopt;
    }
    std::string why;
    auto colors = ParseColorDatas(*text, &why);
    // Puts the resource path in front of the parser's reason; `error` may be null.
    if (!colors && error) *error = std::string("\"") + kColorDataPath + "\": " + why;
    return colors;
}
