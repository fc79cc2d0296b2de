/*
 * Turns JSON texts into plain structs of whole numbers without letting bad input stop the game.
 * Each Parse method opens its text through Open, then fills one field per key through Reader::Int,
 * which answers 0 for what it cannot use. Problems travel as strings in a list the caller owns;
 * LoadResource supplies that list for two of the Load methods and logs it afterwards. The popup
 * settings skip this path and come straight from PopupConfig.
 */
#include "puzzle/levels/ConfigLoader.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "ui/home/PopupConfig.h"

namespace {

using Json = nlohmann::json;

struct Reader {
    const Json* doc = nullptr;
    std::vector<std::string>* warnings = nullptr;
    std::string source;

    void Warn(const std::string& text) {
        if (warnings) warnings->push_back(text);
    }
    // An absent key gives 0 silently, while a value of the wrong kind gives 0 and a warning.
    // Floats without a fraction are accepted: 5.0 reads as 5, but 5.5 warns. The 2e9 bound keeps
    // the cast inside int, whose limit is 2147483647.
    int Int(const char* key) {
        if (!doc) return 0;
        auto it = doc->find(key);
        if (it == doc->end()) return 0;
        if (it->is_number_integer()) {
            auto v = it->get<long long>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        } else if (it->is_number_float()) {
            double d = it->get<double>();
            if (d == std::trunc(d) && std::fabs(d) < 2e9) return static_cast<int>(d);
        }
        Warn(source + ": \"" + key + "\" is not a whole number (" + it->dump() + "), reading 0");
        return 0;
    }
};

// The Reader keeps a pointer to `doc`, so the caller's `doc` must outlive it. On failure that
// pointer stays null, which gives one warning for the whole text instead of one per key.
Reader Open(const std::string& text, const std::string& source, Json& doc,
            std::vector<std::string>* warnings) {
    Reader r{nullptr, warnings, source};
    // With exceptions turned off by the last argument, broken text comes back as a discarded
    // value, tested next.
    doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        r.Warn(source + " is not a JSON object; every value reads 0");
        return r;
    }
    r.doc = &doc;
    return r;
}

template <typename T>
T LoadResource(const char* path, T (*parse)(const std::string&, std::vector<std::string>*)) {
    std::vector<std::string> warnings;
    std::optional<std::string> text = engine::Resources::LoadText(path);
    T value{};
    if (!text)
        warnings.push_back(std::string("no resource \"") + path + "\"; every value reads 0");
    else
        value = parse(*text, &warnings);
    for (const std::string& w : warnings) engine::Log::Warning("config: " + w);
    return value;
}

}  // namespace

GameConfig ConfigLoader::ParseGameConfig(const std::string& text, std::vector<std::string>* warnings) {
    Json doc;
    Reader r = Open(text, GameConfigPath, doc, warnings);
    GameConfig c;
    c.GameMaxColor = r.Int("GameMaxColor");
    c.MaxColor = r.Int("MaxColor");
    c.MinColor = r.Int("MinColor");
    c.MaxPieces = r.Int("MaxPieces");
    c.MinPieces = r.Int("MinPieces");
    return c;
}

ColumnRatio ConfigLoader::ParseColumnRatio(const std::string& text, std::vector<std::string>* warnings) {
    Json doc;
    Reader r = Open(text, ColumnRatioPath, doc, warnings);
    ColumnRatio c;
    c.progressToApply = r.Int("progressToApply");
    c.col1 = r.Int("col1");
    c.col2 = r.Int("col2");
    c.col3 = r.Int("col3");
    return c;
}

GameConfig ConfigLoader::LoadGameConfig() {
    return LoadResource<GameConfig>(GameConfigPath, &ParseGameConfig);
}

ColumnRatio ConfigLoader::LoadColumnRatio() {
    return LoadResource<ColumnRatio>(ColumnRatioPath, &ParseColumnRatio);
}

PopupConfig ConfigLoader::LoadPopupConfig() {
    return PopupConfig::Load();
}
