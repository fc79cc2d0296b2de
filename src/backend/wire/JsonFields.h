// The two JSON forms of the backend's records, driven by each record's field list.
//
// A record lists its public fields once, in declaration order:
//     template <class Self, class V> static void Fields(Self& self, V& v) {
//         v("StatusCode", self.StatusCode);
//         v("Message", self.Message);
//     }
// The plain form maps fields one to one onto members (maps are neither written nor read, an absent
// string is written as ""); the general form also carries maps as objects and writes absent values
// as null. Both readers ignore members that match no field and leave fields without a member at
// their initial values; a member of the wrong type fails the whole read (nlohmann's type_error). A
// field of type Json holds any value and is copied as it is.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace backend::wire {

using Json = nlohmann::ordered_json;

enum class JsonStyle { Plain, General };

struct FieldProbe {
    template <class F>
    void operator()(const char*, F&) {}
};

template <class T>
concept JsonRecord = requires(T& t, FieldProbe& p) {
    T::Fields(t, p);
};

template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class V>
struct IsVector<std::vector<V>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {};

template <JsonStyle S, class F>
Json ToJsonValue(const F& field);
template <JsonStyle S, class F>
void FromJsonValue(const Json& value, F& field);

template <JsonStyle S, JsonRecord T>
Json ToJsonObject(const T& record) {
    Json out = Json::object();
    auto write = [&out]<class F>(const char* name, const F& field) {
        if constexpr (IsStringMap<F>::value && S == JsonStyle::Plain)
            return;  // the plain form has no maps
        else
            out[name] = ToJsonValue<S>(field);
    };
    T::Fields(record, write);
    return out;
}

template <JsonStyle S, JsonRecord T>
void FromJsonObject(const Json& in, T& record) {
    if (!in.is_object()) throw Json::type_error::create(302, "a record must be a JSON object", &in);
    auto read = [&in]<class F>(const char* name, F& field) {
        if constexpr (IsStringMap<F>::value && S == JsonStyle::Plain)
            return;
        else {
            auto it = in.find(name);
            if (it != in.end()) FromJsonValue<S>(*it, field);
        }
    };
    T::Fields(record, read);
}

template <JsonStyle S, class F>
Json ToJsonValue(const F& field) {
    if constexpr (std::is_same_v<F, Json>) {
        return field;  // any value, written as it is
    } else if constexpr (std::is_same_v<F, std::string> || std::is_same_v<F, bool> ||
                         std::is_arithmetic_v<F>) {
        return Json(field);
    } else if constexpr (std::is_enum_v<F>) {
        return Json(static_cast<std::underlying_type_t<F>>(field));
    } else if constexpr (IsOptional<F>::value) {
        if (field) return ToJsonValue<S>(*field);
        if constexpr (std::is_same_v<F, std::optional<std::string>>) {
            if (S == JsonStyle::Plain) return Json("");
        }
        return Json(nullptr);
    } else if constexpr (IsVector<F>::value) {
        Json out = Json::array();
        for (const auto& item : field) out.push_back(ToJsonValue<S>(item));
        return out;
    } else if constexpr (IsStringMap<F>::value) {
        Json out = Json::object();
        for (const auto& [key, item] : field) out[key] = ToJsonValue<S>(item);
        return out;
    } else {
        static_assert(JsonRecord<F>, "a field must be a value, a list, a map or a record");
        return ToJsonObject<S>(field);
    }
}

template <JsonStyle S, class F>
void FromJsonValue(const Json& value, F& field) {
    if constexpr (std::is_same_v<F, Json>) {
        field = value;
    } else if constexpr (std::is_same_v<F, std::string>) {
        field = value.is_null() ? std::string() : value.get<std::string>();
    } else if constexpr (std::is_same_v<F, bool>) {
        field = value.get<bool>();
    } else if constexpr (std::is_integral_v<F>) {
        // An integer member must hold an integer that fits the field.
        if (!value.is_number_integer())
            throw Json::type_error::create(302, "an integer was expected", &value);
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<F>::max()))
                throw Json::out_of_range::create(406, "integer out of range", &value);
            field = static_cast<F>(v);
        } else {
            auto v = value.get<std::int64_t>();
            if (v < static_cast<std::int64_t>(std::numeric_limits<F>::min()) ||
                (v > 0 &&
                 static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<F>::max())))
                throw Json::out_of_range::create(406, "integer out of range", &value);
            field = static_cast<F>(v);
        }
    } else if constexpr (std::is_floating_point_v<F>) {
        field = value.get<F>();
    } else if constexpr (std::is_enum_v<F>) {
        std::underlying_type_t<F> raw{};
        FromJsonValue<S>(value, raw);
        field = static_cast<F>(raw);
    } else if constexpr (IsOptional<F>::value) {
        if (value.is_null()) {
            field.reset();
        } else {
            typename F::value_type v{};
            FromJsonValue<S>(value, v);
            field = std::move(v);
        }
    } else if constexpr (IsVector<F>::value) {
        field.clear();
        if (value.is_null()) return;
        if (!value.is_array()) throw Json::type_error::create(302, "an array was expected", &value);
        for (const auto& item : value) {
            typename F::value_type v{};
            FromJsonValue<S>(item, v);
            field.push_back(std::move(v));
        }
    } else if constexpr (IsStringMap<F>::value) {
        field.clear();
        if (value.is_null()) return;
        if (!value.is_object()) throw Json::type_error::create(302, "an object was expected", &value);
        for (const auto& [key, item] : value.items()) {
            typename F::mapped_type v{};
            FromJsonValue<S>(item, v);
            field[key] = std::move(v);
        }
    } else {
        static_assert(JsonRecord<F>, "a field must be a value, a list, a map or a record");
        FromJsonObject<S>(value, field);
    }
}

// Text forms.
template <JsonRecord T>
std::string ToPlainJson(const T& record) {
    return ToJsonObject<JsonStyle::Plain>(record).dump();
}
template <JsonRecord T>
std::string ToGeneralJson(const T& record) {
    return ToJsonObject<JsonStyle::General>(record).dump();
}
// Throws on text that is not JSON or does not fit the record.
template <JsonRecord T>
T FromPlainJson(const std::string& text) {
    T record{};
    FromJsonObject<JsonStyle::Plain>(Json::parse(text), record);
    return record;
}
template <JsonRecord T>
T FromGeneralJson(const std::string& text) {
    T record{};
    FromJsonObject<JsonStyle::General>(Json::parse(text), record);
    return record;
}

}  // namespace backend::wire
