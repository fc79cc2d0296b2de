/*
 * Converts the level resource to and from JSON and supplies the hex geometry for its cells.
 * Loading fetches the text by level number, parses it, and fills the board and then the level
 * information; saving builds the JSON and lays it out as content text. Readers throw on a bad
 * value, and outer steps add where it happened, until ParseLevelResource turns the exception into
 * nullopt and a message. Unlike descriptions, unknown keys are passed over here.
 */
#include "puzzle/levels/LevelResource.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/io/Resources.h"
#include "progress/store/RecordJson.h"
#include "puzzle/levels/ContentJson.h"

using Json = nlohmann::ordered_json;

namespace {
// Wide enough for one cell per line.
constexpr int kResourceLineWidth = 220;
}  // namespace

// The names must keep the order of kSteps, since DirectionBetween returns an index into that
// table.
const char* HexGeometry::DirectionName(int direction) {
    static constexpr const char* kNames[] = {"east", "north-east", "north-west",
                                             "west", "south-west", "south-east"};
    return direction >= 0 && direction < 6 ? kNames[direction] : "?";
}

engine::Vec3 HexGeometry::AxialToWorld(int q, int r) {
    // Each row shifts x by half a cell, so q 1, r 1 lies at 1.5 spacings. Dividing by 2.0 matters:
    // integer division would lose the half on odd rows.
    double x = kCellSpacing * (q + r / 2.0);
    // Rising r moves towards negative z.
    double z = -kRowStep * kCellSpacing * r;
    return {static_cast<float>(x), 0.0f, static_cast<float>(z)};
}

// Compares the offset between the two points with the world step of each direction. The steps are
// flat, so a height difference counts against the tolerance. Points that match no step give -1,
// and if the tolerance is wide enough for two steps, the lower index wins.
int HexGeometry::DirectionBetween(engine::Vec3 from, engine::Vec3 to, double tolerance) {
    for (int d = 0; d < 6; ++d) {
        engine::Vec3 step = AxialToWorld(kSteps[d].dq, kSteps[d].dr);
        double dx = (to.x - from.x) - step.x;
        double dy = to.y - from.y;
        double dz = (to.z - from.z) - step.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= tolerance) return d;
    }
    return -1;
}

// More lenient than ParsePieceIds: tokens that are empty or not whole integers are skipped, so "1
// x 3" gives 1 and 3 instead of an error.
std::vector<int> LevelCell::Slots() const {
    std::vector<int> ids;
    std::string_view rest = pieces;
    while (!rest.empty()) {
        std::size_t end = rest.find(' ');
        // For the last token `end` is npos, and substr then takes all that remains.
        std::string_view token = rest.substr(0, end);
        int value = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (!token.empty() && ec == std::errc() && ptr == token.data() + token.size()) ids.push_back(value);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return ids;
}

std::string LevelResourcePath(int levelNumber) {
    return "Level/Level " + std::to_string(levelNumber);
}

namespace {

// Follows the same rule as Number in LevelInformation.cpp: round to four decimals, then drop the
// fraction of whole values, so 1.00001 is written as 1.
Json Coordinate(double value) {
    double r = RoundForContent(value);
    if (r == std::trunc(r) && std::fabs(r) < 1e9) return Json(static_cast<long long>(r));
    return Json(r);
}

template <typename T>
void ReadKey(const Json& j, const char* key, T& field) {
    record_json::Read(j, key, field);
}

void ReadDouble(const Json& j, const char* key, double& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number())
        throw std::invalid_argument(std::string("\"") + key + "\": expected a number, found " +
                                    it->type_name());
    field = it->get<double>();
}

Json CellToJson(const LevelCell& c) {
    Json j = Json::object();
    j["id"] = c.id;
    j["grid"] = Json{{"x", c.grid.x}, {"y", c.grid.y}};
    j["q"] = c.q;
    j["r"] = c.r;
    j["position"] = Json{
        {"x", Coordinate(c.position.x)}, {"y", Coordinate(c.position.y)}, {"z", Coordinate(c.position.z)}};
    j["type"] = static_cast<int32_t>(c.type);
    j["lockNumber"] = c.lockNumber;
    j["requiredColor"] = c.requiredColor;
    j["pieces"] = c.pieces;
    j["neighbors"] = c.neighbors;
    return j;
}

LevelCell CellFromJson(const Json& j) {
    record_json::RequireObject(j, "cell");
    LevelCell c;
    ReadKey(j, "id", c.id);
    if (auto it = j.find("grid"); it != j.end()) {
        record_json::RequireObject(*it, "grid");
        ReadKey(*it, "x", c.grid.x);
        ReadKey(*it, "y", c.grid.y);
    }
    ReadKey(j, "q", c.q);
    ReadKey(j, "r", c.r);
    if (auto it = j.find("position"); it != j.end()) {
        record_json::RequireObject(*it, "position");
        // ReadDouble needs a double to fill, so the coordinates are narrowed to float afterwards.
        // A coordinate missing from a present position is 0.
        double x = 0, y = 0, z = 0;
        ReadDouble(*it, "x", x);
        ReadDouble(*it, "y", y);
        ReadDouble(*it, "z", z);
        c.position = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    // An absent type counts as 0. The number goes through PlatTypeFromInt so that an unknown one
    // is an error and never reaches the enum.
    int type = 0;
    ReadKey(j, "type", type);
    auto platType = PlatTypeFromInt(type);
    if (!platType)
        throw std::invalid_argument("\"type\": " + std::to_string(type) + " is not a cell type (0..7)");
    c.type = *platType;
    ReadKey(j, "lockNumber", c.lockNumber);
    ReadKey(j, "requiredColor", c.requiredColor);
    ReadKey(j, "pieces", c.pieces);
    ReadKey(j, "neighbors", c.neighbors);
    return c;
}

}  // namespace

// ordered_json keeps insertion order, so the order of these assignments is the key order of the
// file.
void to_json(Json& j, const LevelResource& v) {
    j = Json::object();
    j["format"] = v.format;
    Json board = Json::object();
    board["orientation"] = v.board.orientation;
    board["cellSpacing"] = Coordinate(v.board.cellSpacing);
    board["cellRadius"] = Coordinate(v.board.cellRadius);
    Json cells = Json::array();
    for (const LevelCell& c : v.board.cells) cells.push_back(CellToJson(c));
    board["cells"] = std::move(cells);
    j["board"] = std::move(board);
    j["levelInformation"] = v.levelInformation;
}

void from_json(const Json& j, LevelResource& v) {
    record_json::RequireObject(j, "level resource");
    ReadKey(j, "format", v.format);
    // Checked before the rest is read, so a board in another format is not interpreted by these
    // rules. If the key is absent, the value already in `v` is what gets checked.
    if (v.format != LevelResource::kFormat)
        throw std::invalid_argument("\"format\": " + std::to_string(v.format) +
                                    " is not the supported format " + std::to_string(LevelResource::kFormat));
    if (auto it = j.find("board"); it != j.end()) {
        record_json::RequireObject(*it, "board");
        ReadKey(*it, "orientation", v.board.orientation);
        ReadDouble(*it, "cellSpacing", v.board.cellSpacing);
        ReadDouble(*it, "cellRadius", v.board.cellRadius);
        if (auto cells = it->find("cells"); cells != it->end()) {
            if (!cells->is_array()) throw std::invalid_argument("\"cells\": expected an array");
            // Cells already in `v` are replaced, not added to.
            v.board.cells.clear();
            for (std::size_t i = 0; i < cells->size(); ++i) {
                try {
                    v.board.cells.push_back(CellFromJson((*cells)[i]));
                } catch (const std::exception& e) {
                    // Gives messages such as cell 4: "type": 9 is not a cell type (0..7).
                    throw std::invalid_argument("cell " + std::to_string(i) + ": " + e.what());
                }
            }
        }
    }
    if (auto it = j.find("levelInformation"); it != j.end()) {
        try {
            it->get_to(v.levelInformation);
        } catch (const std::exception& e) {
            throw std::invalid_argument(std::string("levelInformation: ") + e.what());
        }
    }
}

std::optional<LevelResource> ParseLevelResource(const std::string& text, std::string* error) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    try {
        // Filled as a local, so a resource left half read by an exception is dropped.
        LevelResource resource;
        from_json(doc, resource);
        return resource;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<LevelResource> LoadLevelResource(int levelNumber, std::string* error) {
    const std::string path = LevelResourcePath(levelNumber);
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        if (error) *error = "no resource \"" + path + "\"";
        return std::nullopt;
    }
    // The reason is collected locally so that the path can be put in front of it. `error` stays
    // untouched on success.
    std::string why;
    auto resource = ParseLevelResource(*text, &why);
    if (!resource && error) *error = "\"" + path + "\": " + why;
    return resource;
}

// Coordinates are rounded on the way out, so a resource parsed back from this text can differ from
// the one given in the fifth decimal.
std::string LevelResourceToText(const LevelResource& resource) {
    Json j;
    to_json(j, resource);
    return FormatContentJson(j, kResourceLineWidth);
}
