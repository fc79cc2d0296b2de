// Helpers for the saved records' JSON: keys are the field names, absent keys keep the field's
// default, unknown keys are ignored. A present key of the wrong type or out of range throws, so a
// damaged save is reported as unreadable instead of being half-loaded (and a huge number never
// reaches an out-of-range conversion).
#pragma once

#include <cmath>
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

}  // namespace record_json
