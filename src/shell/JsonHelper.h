// Bare JSON arrays through a wrapper object {"Items": [...]}, the shape our record reader expects
// at the top level. T needs to_json/from_json (nlohmann-json).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

template <typename T>
struct JsonArrayWrapper {
    std::vector<T> Items;
};

class JsonHelper {
  public:
    // Parses a bare array by wrapping it as {"Items": ...}; nullopt when it does not parse.
    template <typename T>
    static std::optional<std::vector<T>> ArrayFromJson(const std::string& json) {
        return FromJsonString<T>("{\"Items\":" + json + "}");
    }
    // {"Items":[...]} with the wrapper stripped: the first 9 characters and the last one.
    template <typename T>
    static std::string ArrayToJsonString(const std::vector<T>& array) {
        std::string wrapped = ArrayToJsonString(array, false);
        return wrapped.size() >= 10 ? wrapped.substr(9, wrapped.size() - 10) : std::string("[]");
    }
    // The wrapped form.
    template <typename T>
    static std::string ArrayToJsonString(const std::vector<T>& array, bool prettyPrint) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : array) items.push_back(item);
        nlohmann::json wrapper;
        wrapper["Items"] = items;
        return prettyPrint ? wrapper.dump(4) : wrapper.dump();
    }
    // The Items of a wrapped form; nullopt when it does not parse or has no Items array.
    template <typename T>
    static std::optional<std::vector<T>> FromJsonString(const std::string& json) {
        auto doc = nlohmann::json::parse(json, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
        auto it = doc.find("Items");
        if (it == doc.end() || !it->is_array()) return std::nullopt;
        try {
            return it->get<std::vector<T>>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
};
