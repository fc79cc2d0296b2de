/*
 * Reads and writes the hand-written JSON description of a level, and orders levels by the
 * difficulty text it holds. Parsing goes from the document down to its tables and tiles. The
 * helpers report a problem by throwing, and ParseLevelDescription alone turns the exception into
 * nullopt and a message. The post-game order does not use this strict path: it looks up just the
 * difficulty text, so a description with a fault in another table still sorts by its own
 * difficulty.
 */
#include "puzzle/levels/LevelDescription.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "progress/store/RecordJson.h"
#include "puzzle/levels/ContentJson.h"

using Json = nlohmann::ordered_json;

std::string LevelDescriptionPath(int levelNumber) {
    return "Data/AllData/Level " + std::to_string(levelNumber);
}

namespace {

// `j` must already be known to be an object, because key() throws on the iterator of an array.
// Callers therefore check the kind first.
void RequireKnownKeys(const Json& j, const char* record, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            throw std::invalid_argument(std::string(record) + " has the unknown key \"" + it.key() + "\"");
    }
}

// Shared by GridSize and GridPosition, which both have x and y. An absent coordinate leaves the
// value that `out` came in with.
template <typename T>
void ReadGrid(const Json& j, const char* what, T& out) {
    record_json::RequireObject(j, what);
    RequireKnownKeys(j, what, {"x", "y"});
    record_json::Read(j, "x", out.x);
    record_json::Read(j, "y", out.y);
}

// Position and type are required although TileInfo has defaults for them: a forgotten one would
// otherwise quietly describe a different cell. The other keys may be absent.
TileInfo TileFromJson(const Json& j) {
    record_json::RequireObject(j, "TileInfo");
    RequireKnownKeys(j, "TileInfo", {"position", "type", "scoreOpen", "requireColor", "preList"});
    TileInfo t;
    auto position = j.find("position");
    if (position == j.end()) throw std::invalid_argument("TileInfo has no \"position\"");
    ReadGrid(*position, "position", t.position);
    if (!j.contains("type")) throw std::invalid_argument("TileInfo has no \"type\"");
    record_json::Read(j, "type", t.type);
    record_json::Read(j, "scoreOpen", t.scoreOpen);
    record_json::Read(j, "requireColor", t.requireColor);
    record_json::Read(j, "preList", t.preList);
    return t;
}

// Each table row must be known too, so "progres" in a row is caught.
void CheckRows(const Json& j, const char* key, const char* record, std::initializer_list<const char*> known) {
    auto it = j.find(key);
    // An absent table is allowed, and a wrong kind is left to the typed read in FromJson, which
    // runs after these checks.
    if (it == j.end() || !it->is_array()) return;
    for (const Json& row : *it)
        if (row.is_object()) RequireKnownKeys(row, record, known);
}

LevelDescription FromJson(const Json& j) {
    record_json::RequireObject(j, "level description");
    RequireKnownKeys(j, "the description",
                     {"size", "controlledGenPieces", "winConditions", "unlockColorConditions", "columnRatios",
                      "colorAppearances", "matchRatios", "specialTile", "excludeTile", "levelDifficulty"});
    // The readers of UnlockColorCondition and MatchingRatio look up just their own keys, so
    // without this pass a misspelt key in a row would go unnoticed.
    CheckRows(j, "winConditions", "a WinCondition", {"target", "goalScore", "additionalRequirement"});
    CheckRows(j, "unlockColorConditions", "an UnlockColorCondition", {"progress", "newColor"});
    CheckRows(j, "columnRatios", "a ColumnRatio", {"progressToApply", "col1", "col2", "col3"});
    CheckRows(j, "matchRatios", "a MatchingRatio", {"ratio", "unlockAtProgress"});
    LevelDescription d;
    if (auto it = j.find("size"); it != j.end()) ReadGrid(*it, "size", d.size);
    record_json::Read(j, "controlledGenPieces", d.controlledGenPieces);
    record_json::Read(j, "winConditions", d.winConditions);
    record_json::Read(j, "unlockColorConditions", d.unlockColorConditions);
    record_json::Read(j, "columnRatios", d.columnRatios);
    record_json::Read(j, "colorAppearances", d.colorAppearances);
    record_json::Read(j, "matchRatios", d.matchRatios);
    if (auto it = j.find("specialTile"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("\"specialTile\": expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            try {
                d.specialTile.push_back(TileFromJson((*it)[i]));
            } catch (const std::exception& e) {
                // Adds the zero-based index to the message: a third tile without a type gives
                // specialTile 2: TileInfo has no "type".
                throw std::invalid_argument("specialTile " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    if (auto it = j.find("excludeTile"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("\"excludeTile\": expected an array");
        for (const Json& e : *it) {
            GridPosition p;
            ReadGrid(e, "excludeTile entry", p);
            d.excludeTile.push_back(p);
        }
    }
    record_json::Read(j, "levelDifficulty", d.levelDifficulty);
    return d;
}

Json Grid(int x, int y) {
    // A braced list of pairs that start with a string becomes a JSON object, not an array.
    return Json{{"x", x}, {"y", y}};
}

}  // namespace

std::optional<LevelDescription> ParseLevelDescription(const std::string& text, std::string* error) {
    // The false turns off parse exceptions; bad text comes back as a discarded value instead.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    try {
        return FromJson(doc);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string LevelDescriptionToText(const LevelDescription& d) {
    Json j = Json::object();
    j["size"] = Grid(d.size.x, d.size.y);
    j["controlledGenPieces"] = d.controlledGenPieces;
    j["winConditions"] = d.winConditions;
    j["unlockColorConditions"] = d.unlockColorConditions;
    j["columnRatios"] = d.columnRatios;
    j["colorAppearances"] = d.colorAppearances;
    j["matchRatios"] = d.matchRatios;
    // A default Json is null. Starting from an array makes an empty list come out as [], which
    // FromJson accepts, where null would fail its array check.
    Json tiles = Json::array();
    for (const TileInfo& t : d.specialTile) {
        tiles.push_back(Json{{"position", Grid(t.position.x, t.position.y)},
                             {"type", t.type},
                             {"scoreOpen", t.scoreOpen},
                             {"requireColor", t.requireColor},
                             {"preList", t.preList}});
    }
    j["specialTile"] = std::move(tiles);
    Json excluded = Json::array();
    for (const GridPosition& p : d.excludeTile) excluded.push_back(Grid(p.x, p.y));
    j["excludeTile"] = std::move(excluded);
    j["levelDifficulty"] = d.levelDifficulty;
    return FormatContentJson(j, 120);  // one special tile per line
}

std::optional<std::string> LoadLevelDifficultyText(int levelNumber) {
    std::optional<std::string> text = engine::Resources::LoadText(LevelDescriptionPath(levelNumber));
    if (!text) return std::nullopt;
    Json doc = Json::parse(*text, nullptr, false);
    // Unlike ParseLevelDescription this ignores unknown keys and the state of the other tables.
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("levelDifficulty");
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::vector<LevelPostEntry> LoadPostGameOrder(int first, int last) {
    std::vector<LevelPostEntry> entries;
    for (int n = first; n <= last; ++n) {
        std::optional<std::string> text = LoadLevelDifficultyText(n);
        // Only a text that could not be read is logged. One that is present but not a known
        // difficulty also becomes Easy, without a warning.
        if (!text)
            engine::Log::Warning("post-game: no difficulty for level " + std::to_string(n) + ", using Easy");
        entries.push_back({n, ParseLevelDifficulty(text.value_or(""))});
    }
    // Entries were added in level number order, and the stable sort keeps that order among equals.
    // Levels 40 Hard, 41 Easy, 42 Hard, 43 Easy come out as 41, 43, 40, 42.
    std::stable_sort(entries.begin(), entries.end(), [](const LevelPostEntry& a, const LevelPostEntry& b) {
        return static_cast<int>(a.difficulty) < static_cast<int>(b.difficulty);
    });
    return entries;
}
