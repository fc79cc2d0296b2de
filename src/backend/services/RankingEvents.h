// What the two ranking-event services (timeline, rankingType 1; progress, rankingType 2) share:
// finished events, the leaderboard after a score, claims and the throttled score upload.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/EventData.h"
#include "backend/wire/EventFinishedData.h"
#include "backend/wire/UserData.h"

namespace backend::services {

// A bare JSON array of raw event records, each converted; throws when the text holds no array.
std::vector<wire::EventData> ReadEvents(const std::string& text);

class RankingEvents {
  public:
    explicit RankingEvents(int rankingType) : rankingType_(rankingType) {}

    void GetFinishEvents(std::function<void(const std::vector<wire::EventFinishedData>&)> onSuccess,
                         ErrorHandler onError) const;
    void UpdateScoreAndGetLeaderBoard(const std::string& eventId, int score,
                                      std::function<void(const std::vector<wire::UserData>&)> onSuccess,
                                      ErrorHandler onError) const;
    void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, ErrorHandler onError) const;
    // Dropped, silently, while the last upload is less than DelayTimeSendScore ago.
    void UpdateScore(const std::string& eventId, int score) const;

  private:
    std::string Type() const { return std::to_string(rankingType_); }
    int rankingType_;
};

}  // namespace backend::services
