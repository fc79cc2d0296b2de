// The permanent leaderboard, global and per country. Game base URL, a login needed; no cache:
// every call asks the server. An answer that does not read as a leaderboard reaches `onError` as 500.
#pragma once

#include <cstdint>
#include <functional>

#include "backend/core/PliqService.h"
#include "backend/wire/LeaderboardInfo.h"

namespace backend {

class PliqLeaderboard {
  public:
    static void GetLeaderBoardGlobal(std::function<void(const wire::LeaderboardInfo&)> onSuccess,
                                     ErrorHandler onError);
    static void GetLeaderBoardInCountry(std::function<void(const wire::LeaderboardInfo&)> onSuccess,
                                        ErrorHandler onError);
    // Success on the answer "1", else 200 and "".
    static void UpdateScore(std::int64_t score, std::function<void()> onSuccess, ErrorHandler onError);
};

}  // namespace backend
