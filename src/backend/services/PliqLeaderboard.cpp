/*
 * Each call builds one request to the game base URL and hands it to the shared helpers of
 * ServiceRequests.h, which bring the outcome to the caller's callbacks. The two reads differ only
 * in their path, while the score write fills a small record and goes out as a confirmed call.
 * Nothing is kept between calls, and without a client each method returns before it touches a
 * callback.
 */
#include "backend/services/PliqLeaderboard.h"

#include "backend/core/DomainHelper.h"
#include "backend/services/ServiceRequests.h"
#include "backend/wire/ScoreRequests.h"

namespace backend {

void PliqLeaderboard::GetLeaderBoardGlobal(std::function<void(const wire::LeaderboardInfo&)> onSuccess,
                                           ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    services::GetLeaderboard(*client, DomainHelper::domainGame + "/api/leaderboard/global",
                             std::move(onSuccess), std::move(onError));
}

void PliqLeaderboard::GetLeaderBoardInCountry(std::function<void(const wire::LeaderboardInfo&)> onSuccess,
                                              ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    services::GetLeaderboard(*client, DomainHelper::domainGame + "/api/leaderboard/country",
                             std::move(onSuccess), std::move(onError));
}

void PliqLeaderboard::UpdateScore(std::int64_t score, std::function<void()> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    wire::LeaderboardUpdateScoreRequest body;
    body.score = score;
    RequestInfo request(DomainHelper::domainGame + "/api/leaderboard/update", "POST");
    // Has to run before the send, because the request is moved away there. The form of the body is
    // left to the client's resolver instead of being fixed here.
    client->GetRequestResolver().Resolve(request, body);
    services::SendConfirmed(*client, std::move(request), services::Confirmation::ExactlyOne,
                            std::move(onSuccess), std::move(onError));
}

}  // namespace backend
