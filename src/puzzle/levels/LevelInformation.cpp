/*
 * Answers the score lookups on a level's tables, parses difficulty and piece texts, and converts
 * the level records to and from JSON. The conversions are written once as templates over the JSON
 * type; the overloads near the end forward to them, so json and ordered_json share the same fields
 * and checks. A LevelInformation reaches its nested records through those same overloads. Decimal
 * values are rounded on writing but not on reading, so a first round trip can change a value
 * slightly.
 */
#include "puzzle/levels/LevelInformation.h"

#include <charconv>
#include <cmath>

#include "progress/store/RecordJson.h"

LevelDifficulty ParseLevelDifficulty(std::string_view text) {
    return TryParseLevelDifficulty(text).value_or(LevelDifficulty::Easy);
}

// The match is exact, so "easy" gives nullopt here and Easy through ParseLevelDifficulty.
std::optional<LevelDifficulty> TryParseLevelDifficulty(std::string_view text) {
    if (text == "Easy") return LevelDifficulty::Easy;
    if (text == "Normal") return LevelDifficulty::Normal;
    if (text == "Hard") return LevelDifficulty::Hard;
    return std::nullopt;
}

std::string_view LevelDifficultyName(LevelDifficulty difficulty) {
    switch (difficulty) {
        case LevelDifficulty::Easy:
            return "Easy";
        case LevelDifficulty::Normal:
            return "Normal";
        case LevelDifficulty::Hard:
            return "Hard";
    }
    // Reached only by a value outside the three enumerators, such as one made by a cast.
    return "?";
}

// The output is cleared at the start and again on failure, so a caller never sees part of a stack.
// `error` is written on failure only.
bool ParsePieceIds(std::string_view text, std::vector<int>& ids, std::string* error) {
    ids.clear();
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        ids.clear();
        return false;
    };
    // Without this the loop would see one empty token and reject the empty cell.
    if (text.empty()) return true;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(' ', start);
        std::string_view token = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (token.empty())
            return fail("\"" + std::string(text) +
                        "\" has an empty token (a doubled, leading or trailing space)");
        int value = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // from_chars stops at the first character that does not fit, so "3x" yields 3 with `ptr`
        // short of the end, hence the second test. A number too large for int is caught by `ec`. A
        // minus sign is accepted, and whether the colour exists is not checked.
        if (ec != std::errc() || ptr != token.data() + token.size())
            return fail("\"" + std::string(text) + "\" has the token \"" + std::string(token) +
                        "\", which is not an integer");
        ids.push_back(value);
        if (end == std::string_view::npos) return true;
        // After a trailing space `start` equals the text's size, which substr allows; the next
        // round then finds an empty token and fails.
        start = end + 1;
    }
}

int LevelInformation::DesignedGoalScore() const {
    for (const WinCondition& c : condition)
        if (c.target == LevelTarget::Score) return c.goalScore;
    return -1;
}

std::optional<ColumnRatio> LevelInformation::GetColumnRatioInProgress(int score) const {
    // With thresholds listed as 100, 50, 0, a score of 60 skips the first row and returns the
    // second. Listed the other way round, the row for 0 would win at any score from 0 up. If no
    // threshold is reached the result is nullopt.
    for (const ColumnRatio& r : columnRatios)
        if (r.progressToApply <= score) return r;
    return std::nullopt;
}

std::optional<MatchingRatio> LevelInformation::GetMatchingRatioInProgress(int score) const {
    for (const MatchingRatio& r : matchRatios)
        if (r.unlockAtProgress <= score) return r;
    return std::nullopt;
}

std::vector<int> LevelInformation::GetUnlockedColor(int score) const {
    std::vector<int> colors;
    // A colour listed in two qualifying entries is returned twice.
    for (const UnlockColorCondition& u : unlockColorConditions)
        if (u.progress <= static_cast<float>(score)) colors.push_back(u.newColor);
    return colors;
}

std::optional<std::string> LevelInformation::GetControlledGenPieces(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= controlledGenPieces.size()) return std::nullopt;
    // The caller gets its own copy, so it stays valid after RemoveControlledGenPieces.
    return controlledGenPieces[static_cast<std::size_t>(index)];
}

void LevelInformation::RemoveControlledGenPieces(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= controlledGenPieces.size()) return;
    // Later entries move down by one: after index 0 is removed, the former entry 1 is at index 0.
    // Indices held by a caller must allow for that.
    controlledGenPieces.erase(controlledGenPieces.begin() + index);
}

// This also removes the noise of widening a float: 0.1f is about 0.1000000015 as a double and
// becomes 0.1 again. A value of -0.00001 rounds to negative zero, which the return line turns into
// plain zero.
double RoundForContent(double value) {
    double r = std::round(value * 10000.0) / 10000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0" in content
}

namespace {

// Whole numbers are written without a fraction, so hand-written and baked files look alike.
template <typename Json>
Json Number(double value) {
    // Rounding comes first, so 30.00001 is written as 30. The bound keeps the cast to long long in
    // range, and infinity and NaN fail it too; such values stay doubles.
    double r = RoundForContent(value);
    if (std::fabs(r) < 1e9 && r == std::trunc(r)) return Json(static_cast<long long>(r));
    return Json(r);
}

template <typename Json>
void ReadFloat(const Json& j, const char* key, float& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // is_number accepts integers as well as fractions. It has to, since Number writes a whole
    // float such as 50.0 as 50.
    if (!it->is_number())
        throw std::invalid_argument(std::string("\"") + key + "\": expected a number, found " +
                                    it->type_name());
    field = it->template get<float>();
}

template <typename Json>
void WriteVec2T(Json& j, engine::Vec2 v) {
    j = Json::object();
    j["x"] = Number<Json>(v.x);
    j["y"] = Number<Json>(v.y);
}

template <typename Json>
engine::Vec2 ReadVec2T(const Json& j) {
    record_json::RequireObject(j, "2D vector");
    engine::Vec2 v;
    ReadFloat(j, "x", v.x);
    ReadFloat(j, "y", v.y);
    return v;
}

// The assignment order is the key order in the file for ordered_json; plain json sorts its keys.
template <typename Json>
void Write(Json& j, const UnlockColorCondition& v) {
    j = Json::object();
    j["progress"] = Number<Json>(v.progress);
    j["newColor"] = v.newColor;
}

template <typename Json>
void Parse(const Json& j, UnlockColorCondition& v) {
    record_json::RequireObject(j, "UnlockColorCondition");
    ReadFloat(j, "progress", v.progress);
    record_json::Read(j, "newColor", v.newColor);
}

template <typename Json>
void Write(Json& j, const MatchingRatio& v) {
    j = Json::object();
    j["ratio"] = Number<Json>(v.ratio);
    j["unlockAtProgress"] = v.unlockAtProgress;
}

template <typename Json>
void Parse(const Json& j, MatchingRatio& v) {
    record_json::RequireObject(j, "MatchingRatio");
    ReadFloat(j, "ratio", v.ratio);
    record_json::Read(j, "unlockAtProgress", v.unlockAtProgress);
}

template <typename Json>
void Write(Json& j, const LevelInformation& v) {
    j = Json::object();
    // j["size"] creates the member as null, and WriteVec2T then replaces it with an object.
    WriteVec2T(j["size"], v.size);
    j["condition"] = v.condition;
    j["unlockColorConditions"] = v.unlockColorConditions;
    j["columnRatios"] = v.columnRatios;
    j["colorAppearances"] = v.colorAppearances;
    j["matchRatios"] = v.matchRatios;
    j["controlledGenPieces"] = v.controlledGenPieces;
    Json sizes = Json::array();
    for (engine::Vec2 s : v.sizeOfMap) {
        Json e;
        WriteVec2T(e, s);
        sizes.push_back(std::move(e));
    }
    j["sizeOfMap"] = std::move(sizes);
    j["maxcolorStart"] = v.maxcolorStart;
    j["levelDifficulty"] = static_cast<int32_t>(v.levelDifficulty);
}

// Fills `v` in place. Absent keys keep what `v` already held, so defaults apply only to a fresh
// record, and an exception can leave it partly filled.
template <typename Json>
void Parse(const Json& j, LevelInformation& v) {
    record_json::RequireObject(j, "LevelInformation");
    if (auto it = j.find("size"); it != j.end()) {
        try {
            v.size = ReadVec2T(*it);
        } catch (const std::exception& e) {
            throw std::invalid_argument(std::string("\"size\": ") + e.what());
        }
    }
    record_json::Read(j, "condition", v.condition);
    record_json::Read(j, "unlockColorConditions", v.unlockColorConditions);
    record_json::Read(j, "columnRatios", v.columnRatios);
    record_json::Read(j, "colorAppearances", v.colorAppearances);
    record_json::Read(j, "matchRatios", v.matchRatios);
    record_json::Read(j, "controlledGenPieces", v.controlledGenPieces);
    if (auto it = j.find("sizeOfMap"); it != j.end()) {
        if (!it->is_array())
            throw std::invalid_argument(std::string("\"sizeOfMap\": expected an array, found ") +
                                        it->type_name());
        // A present list replaces the old one instead of adding to it.
        v.sizeOfMap.clear();
        for (const auto& e : *it) {
            try {
                v.sizeOfMap.push_back(ReadVec2T(e));
            } catch (const std::exception& ex) {
                throw std::invalid_argument(std::string("\"sizeOfMap\": ") + ex.what());
            }
        }
    }
    record_json::Read(j, "maxcolorStart", v.maxcolorStart);
    // Read as a plain int so that a number outside the enum is refused before the cast. Starting
    // from the current value lets an absent key pass the range check unchanged.
    int difficulty = static_cast<int>(v.levelDifficulty);
    record_json::Read(j, "levelDifficulty", difficulty);
    if (difficulty < 0 || difficulty > 2)
        throw std::invalid_argument("\"levelDifficulty\": " + std::to_string(difficulty) +
                                    " is not 0, 1 or 2");
    v.levelDifficulty = static_cast<LevelDifficulty>(difficulty);
}

}  // namespace

// The JSON library finds these overloads by the argument's type, which is how the vectors of
// records in Write and Parse get converted.
void to_json(nlohmann::json& j, const UnlockColorCondition& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const UnlockColorCondition& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, UnlockColorCondition& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, UnlockColorCondition& v) {
    Parse(j, v);
}

RECORD_JSON_FIELDS(ColumnRatio, progressToApply, col1, col2, col3)

void to_json(nlohmann::json& j, const MatchingRatio& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const MatchingRatio& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, MatchingRatio& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, MatchingRatio& v) {
    Parse(j, v);
}

void to_json(nlohmann::json& j, const LevelInformation& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const LevelInformation& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, LevelInformation& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, LevelInformation& v) {
    Parse(j, v);
}

void WriteVec2(nlohmann::ordered_json& j, engine::Vec2 v) {
    WriteVec2T(j, v);
}
void WriteVec2(nlohmann::json& j, engine::Vec2 v) {
    WriteVec2T(j, v);
}
engine::Vec2 ReadVec2(const nlohmann::json& j) {
    return ReadVec2T(j);
}
engine::Vec2 ReadVec2(const nlohmann::ordered_json& j) {
    return ReadVec2T(j);
}
