// A leaderboard answer: the player's own name, avatar, score and rank, the list's size limit, and the
// rows. Read with the general JSON reader into the raw record (rows as text), then converted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/wire/LeaderboardItem.h"

namespace backend::wire {

struct LeaderboardInfoRaw {
    static constexpr const char* kTypeName = "backend::wire::LeaderboardInfoRaw";

    std::string username;
    std::string avatar;
    std::int64_t score = 0;
    int rank = 0;
    int limit = 0;
    std::vector<std::string> leaderboard;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("username", s.username);
        v("avatar", s.avatar);
        v("score", s.score);
        v("rank", s.rank);
        v("limit", s.limit);
        v("leaderboard", s.leaderboard);
    }
};

struct LeaderboardInfo {
    std::string username;
    std::string avatar;
    std::int64_t score = 0;
    int rank = 0;
    int limit = 0;
    std::vector<LeaderboardItem> leaderboard;

    // Copies the player's fields and parses every row in order (throws on a row that is too short).
    static LeaderboardInfo From(const LeaderboardInfoRaw& raw);
};

}  // namespace backend::wire
