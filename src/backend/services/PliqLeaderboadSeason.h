// Season leaderboards: time-limited events, each with its own leaderboard, rewards by rank range
// and a claim step. Game base URL, a login needed; every call asks the server. Answers that do not
// read as their records reach `onError` as 500; confirmations other than "1" as 200 and "".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/EventData.h"
#include "backend/wire/EventFinishedData.h"
#include "backend/wire/LeaderboardInfo.h"

namespace backend {

class PliqLeaderboadSeason {
  public:
    static void GetActiveEventsData(std::function<void(const std::vector<wire::EventData>&)> onSuccess,
                                    ErrorHandler onError);
    static void GetFinishEvents(std::function<void(const std::vector<wire::SeasonFinishedData>&)> onSuccess,
                                ErrorHandler onError);
    static void GetLeaderBoard(const std::string& eventId,
                               std::function<void(const wire::LeaderboardInfo&)> onSuccess,
                               ErrorHandler onError);
    static void UpdateScore(const std::string& eventId, std::int64_t score, std::function<void()> onSuccess,
                            ErrorHandler onError);
    static void ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                            ErrorHandler onError);
};

}  // namespace backend
