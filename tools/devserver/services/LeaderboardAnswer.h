// The leaderboard answer the permanent and the season boards share.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "devserver/Http.h"

namespace devserver {

// Rows per page of a leaderboard answer (its `limit`).
inline constexpr int64_t kLeaderboardLimit = 100;

// {"username", "avatar", "score", "rank", "limit", "leaderboard": [rows of page `page`]}; the rank
// and score are 0 while the player has no score on the board.
nlohmann::ordered_json LeaderboardAnswer(sqlite3* db, const std::string& board, const std::string& userId,
                                         int64_t page, const std::string& countryCode = "");
// The optional ?page=N of a leaderboard request (0 without it); 400 for anything else in the query.
int64_t LeaderboardPage(const Call& call);

}  // namespace devserver
