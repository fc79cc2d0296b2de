// What the other service groups read of a player's profile (the leaderboards show names, avatars
// and countries from the user properties).
#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace devserver {

// A stored property as text (a JSON string as its text, any other value as its JSON), or nullopt.
std::optional<std::string> PropertyText(sqlite3* db, const std::string& userId, const std::string& name);
void SetPropertyValue(sqlite3* db, const std::string& userId, const std::string& name,
                      const nlohmann::ordered_json& value, const std::string& at);

}  // namespace devserver
