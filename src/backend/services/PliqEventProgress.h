// Ranking events of the progress kind (rankingType 2), looked up by a trigger point. Game base URL,
// a login needed; every call asks the server.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/EventData.h"
#include "backend/wire/EventFinishedData.h"
#include "backend/wire/UserData.h"

namespace backend {

class PliqEventProgress {
  public:
    // The event of this trigger point; nothing is called when the server has none (empty answer).
    static void GetEventData(const std::string& triggerPoint,
                             std::function<void(const wire::EventData&)> onEventExist, ErrorHandler onError);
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
