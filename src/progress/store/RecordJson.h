// The saved records' JSON: keys are the field names, absent keys keep the field's default, unknown
// keys are ignored. A present key of the wrong type or out of range throws, so a damaged save is
// reported as unreadable instead of being half-loaded (and a huge number never reaches an
// out-of-range conversion).
//
// A record lists its fields once, in its .cpp, and gets both directions for both JSON types from
// that list:
//
//   RECORD_JSON_FIELDS(LoseLevelData, level, numLose)
//
// defines to_json/from_json for nlohmann::json and nlohmann::ordered_json (declared in the record's
// header). Writing puts the keys in list order, which is the declaration order (the ordered type
// keeps it in the file); reading goes through ReadField. The list must name every field of the
// record: a static_assert counts them. Enumerations are stored as their number, floats as their
// shortest round-trip digits.
//
// nlohmann-json's own type macros are not used: in the version we build on they cover only the
// sorted type, and their reading converts 2.5 to an int and lets 1e20 wrap, where a save must be
// refused.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace record_json {

// Throws when a nested record is not a JSON object.
template <typename Json>
void RequireObject(const Json& j, const char* recordName) {
    if (!j.is_object())
        throw std::invalid_argument(std::string(recordName) + " is not a JSON object but " + j.type_name());
}

// A JSON number that is a whole value within int range (3 and 3.0 both read as 3).
template <typename Json>
int ToInt(const Json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        if (j.is_number_unsigned()) {
            auto u = j.template get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
        } else {
            auto i = j.template get<int64_t>();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return static_cast<int>(i);
        }
        throw std::invalid_argument("number " + j.dump() + " is outside the int range");
    }
    if (j.is_number_float()) {
        double d = j.template get<double>();
        if (std::isfinite(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max() && d == std::trunc(d))
            return static_cast<int>(d);
        throw std::invalid_argument("number " + j.dump() + " is not a whole int");
    }
    throw std::invalid_argument(std::string("expected a number, found ") + j.type_name());
}

template <typename Json, typename T>
void Read(const Json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        if constexpr (std::is_same_v<T, int>) {
            field = ToInt(*it);
        } else if constexpr (std::is_same_v<T, std::vector<int>>) {
            if (!it->is_array())
                throw std::invalid_argument(std::string("expected an array, found ") + it->type_name());
            std::vector<int> values;
            values.reserve(it->size());
            for (const auto& e : *it) values.push_back(ToInt(e));
            field = std::move(values);
        } else {
            it->get_to(field);
        }
    } catch (const std::exception& e) {
        throw std::invalid_argument(std::string("\"") + key + "\": " + e.what());
    }
}

// The float written as its shortest round-trip digits: the double nearest to those digits prints
// back as the same digits, so the text stays short and reads back to the same float.
inline double ShortestFloatAsDouble(float f) {
    char buf[64];
    auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, written.ptr, d);
    return d;
}

// A number within the float range; `current` when the key is absent.
template <typename Json>
float ReadFloat(const Json& j, const char* key, float current) {
    auto it = j.find(key);
    if (it == j.end()) return current;
    if (!it->is_number())
        throw std::invalid_argument(std::string("\"") + key + "\": expected a number, found " +
                                    it->type_name());
    double d = it->template get<double>();
    // Below the midpoint between the largest float and 2^128 the value rounds to a finite float.
    constexpr double kFloatLimit = 0x1.ffffffp127;
    if (!std::isfinite(d) || !(std::fabs(d) < kFloatLimit))
        throw std::invalid_argument(std::string("\"") + key + "\": number " + it->dump() +
                                    " is outside the float range");
    return static_cast<float>(d);
}

// One field of a record, either way.
template <typename Json, typename T>
void WriteField(Json& j, const char* key, const T& field) {
    if constexpr (std::is_enum_v<T>)
        j[key] = static_cast<std::underlying_type_t<T>>(field);
    else if constexpr (std::is_same_v<T, float>)
        j[key] = ShortestFloatAsDouble(field);
    else
        j[key] = field;
}

template <typename Json, typename T>
void ReadField(const Json& j, const char* key, T& field) {
    if constexpr (std::is_enum_v<T>) {
        auto number = static_cast<std::underlying_type_t<T>>(field);
        Read(j, key, number);
        field = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, float>) {
        field = ReadFloat(j, key, field);
    } else {
        Read(j, key, field);
    }
}

// The number of fields of an aggregate record: the most initializers it accepts.
namespace detail {
struct AnyField {
    template <typename T>
    operator T() const;  // only named in unevaluated checks
};
template <typename T, typename... Given>
consteval std::size_t CountFields() {
    if constexpr (requires { T{Given{}..., AnyField{}}; })
        return CountFields<T, Given..., AnyField>();
    else
        return sizeof...(Given);
}
}  // namespace detail

template <typename T>
consteval std::size_t FieldCount() {
    static_assert(std::is_aggregate_v<T>, "a record is a plain struct");
    return detail::CountFields<T>();
}

}  // namespace record_json

#define RECORD_JSON_WRITE_ONE(field) ::record_json::WriteField(j, #field, v.field);
#define RECORD_JSON_READ_ONE(field) ::record_json::ReadField(j, #field, v.field);
#define RECORD_JSON_NAME_ONE(field) #field,

// Both directions of `Type` from its field list (see the top of this file). Use once per record, at
// namespace scope in the record's .cpp.
#define RECORD_JSON_FIELDS(Type, ...)                                                                   \
    static_assert(::record_json::FieldCount<Type>() ==                                                  \
                      std::initializer_list<const char*>{                                               \
                          NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RECORD_JSON_NAME_ONE, __VA_ARGS__))} \
                          .size(),                                                                      \
                  "RECORD_JSON_FIELDS(" #Type ", ...) must name every field of the record");            \
    namespace {                                                                                         \
    template <typename Json>                                                                            \
    void WriteRecord(Json& j, const Type& v) {                                                          \
        j = Json::object();                                                                             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RECORD_JSON_WRITE_ONE, __VA_ARGS__))                   \
    }                                                                                                   \
    template <typename Json>                                                                            \
    void ReadRecord(const Json& j, Type& v) {                                                           \
        ::record_json::RequireObject(j, #Type);                                                         \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(RECORD_JSON_READ_ONE, __VA_ARGS__))                    \
    }                                                                                                   \
    }                                                                                                   \
    void to_json(nlohmann::json& j, const Type& v) {                                                    \
        WriteRecord(j, v);                                                                              \
    }                                                                                                   \
    void to_json(nlohmann::ordered_json& j, const Type& v) {                                            \
        WriteRecord(j, v);                                                                              \
    }                                                                                                   \
    void from_json(const nlohmann::json& j, Type& v) {                                                  \
        ReadRecord(j, v);                                                                               \
    }                                                                                                   \
    void from_json(const nlohmann::ordered_json& j, Type& v) {                                          \
        ReadRecord(j, v);                                                                               \
    }
