/*
 * Serves ranking events of type 1. The active-event lookup writes the player's rating into the
 * query as exact decimal text and reads the answer as a list, while the other calls are passed on
 * to one shared RankingEvents object.
 */
#include "backend/services/PliqEventTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "backend/core/DomainHelper.h"
#include "backend/services/RankingEvents.h"

namespace backend {

namespace {

const services::RankingEvents& Timeline() {
    static const services::RankingEvents events(1);
    return events;
}

// The rating in plain decimals, as few as read back the same ("1500", "12.5"); never an exponent.
std::string RatingText(double rating) {
    // NaN and infinity have no decimal form, so they are sent as 0.
    if (!std::isfinite(rating)) return "0";
    // The largest double has 309 digits before the point; with a sign, the point, 17 decimals and
    // the terminator that makes 329 characters, so 400 is enough.
    std::string text(400, '\0');
    // For 12.5, no decimals gives "12", which reads back as 12, and one decimal gives "12.5",
    // which matches and is returned. 1500 already matches with none.
    for (int decimals = 0; decimals <= 17; ++decimals) {
        int n = std::snprintf(text.data(), text.size(), "%.*f", decimals, rating);
        if (n > 0 && std::strtod(text.c_str(), nullptr) == rating)
            return text.substr(0, static_cast<std::size_t>(n));
    }
    // Reached by values too small for 17 decimals, such as 1e-20, which comes out as zeros.
    int n = std::snprintf(text.data(), text.size(), "%.17f", rating);
    return text.substr(0, static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

void PliqEventTimeline::GetActiveEventsData(
    double ratingPoint, std::function<void(const std::vector<wire::EventData>&)> onSuccess,
    ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // The rating needs no escaping because RatingText never writes an exponent, whose plus sign a
    // query may read as a space.
    client->Send<std::string>(
        RequestInfo(DomainHelper::domainGame +
                        "/api/sdk/ranking/events?rankingType=1&ratingPoint=" + RatingText(ratingPoint),
                    "GET"),
        [onSuccess](std::string text) {
            std::vector<wire::EventData> events = services::ReadEvents(text);
            if (onSuccess) onSuccess(events);
        },
        std::move(onError), true);
}

void PliqEventTimeline::GetFinishEvents(
    std::function<void(const std::vector<wire::EventFinishedData>&)> onSuccess, ErrorHandler onError) {
    Timeline().GetFinishEvents(std::move(onSuccess), std::move(onError));
}

void PliqEventTimeline::UpdateScoreAndGetLeaderBoard(
    const std::string& eventId, int score, std::function<void(const std::vector<wire::UserData>&)> onSuccess,
    ErrorHandler onError) {
    Timeline().UpdateScoreAndGetLeaderBoard(eventId, score, std::move(onSuccess), std::move(onError));
}

void PliqEventTimeline::ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                                    ErrorHandler onError) {
    Timeline().ClaimReward(eventId, std::move(onSuccess), std::move(onError));
}

void PliqEventTimeline::UpdateScore(const std::string& eventId, int score) {
    Timeline().UpdateScore(eventId, score);
}

}  // namespace backend
