// Ranking events of the timeline kind (rankingType 1), looked up by the player's rating. Game base
// URL, a login needed; every call asks the server.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/EventData.h"
#include "backend/wire/EventFinishedData.h"
#include "backend/wire/UserData.h"

namespace backend {

class PliqEventTimeline {
  public:
    static void GetActiveEventsData(double ratingPoint,
                                    std::function<void(const std::vector<wire::EventData>&)> onSuccess,
                                    ErrorHandler onError);
    static void GetFinishEvents(std::function<void(const std::vector<wire::EventFinishedData>&)> onSuccess,
                                ErrorHandler onError);
    static void UpdateScoreAndGetLeaderBoard(
        const std::string& eventId, int score,
        std::function<void(const std::vector<wire::UserData>&)> onSuccess, ErrorHandler onError);
    static void ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                            ErrorHandler onError);
    // No callbacks; dropped while the last upload is less than DelayTimeSendScore seconds ago.
    static void UpdateScore(const std::string& eventId, int score);
};

}  // namespace backend
