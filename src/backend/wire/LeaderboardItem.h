// One row of a leaderboard, parsed from the server's "|"-separated text: country code, country
// name, user id, user name, avatar, score, and optionally a seventh field that is "0" on the
// player's own row.
#pragma once

#include <cstdint>
#include <string>

namespace backend::wire {

struct LeaderboardItem {
    std::string countryCode;
    std::string country;
    std::string userId;
    std::string userName;
    std::string avatar;
    std::int64_t score = 0;  // 0 when the sixth field is not an integer
    bool isSelf = false;

    // Throws std::invalid_argument for a row of fewer than six fields.
    static LeaderboardItem FromRow(const std::string& row);
};

}  // namespace backend::wire
