// A resource key and an amount: store entries, reward lines, prices, chest contents.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

struct ItemValue {
    std::string id;
    int number = 0;

    bool operator==(const ItemValue&) const = default;
};

void to_json(nlohmann::json& j, const ItemValue& v);
void to_json(nlohmann::ordered_json& j, const ItemValue& v);
void from_json(const nlohmann::json& j, ItemValue& v);
void from_json(const nlohmann::ordered_json& j, ItemValue& v);
