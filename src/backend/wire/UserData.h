// One row of a ranking event's leaderboard, parsed from "userId|userName|avatar|score[|...]"; a row
// with more than four fields is the player's own.
#pragma once

#include <string>

namespace backend::wire {

struct UserData {
    std::string userId;
    std::string userName;
    std::string avatar;
    int score = 0;  // 0 when the fourth field is not an integer
    bool isSelf = false;

    // Throws std::invalid_argument for a row of fewer than four fields.
    static UserData FromRow(const std::string& row);
};

}  // namespace backend::wire
