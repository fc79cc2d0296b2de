/*
 * Runs the season leaderboard calls, all under one URL prefix and all dropped silently when there
 * is no client. The two event lists are fetched as text and decoded in their handlers, whereas the
 * leaderboard, score and claim calls leave the sending and the reading of the answer to shared
 * service helpers.
 */
#include "backend/services/PliqLeaderboadSeason.h"

#include <stdexcept>

#include "backend/core/DomainHelper.h"
#include "backend/services/RankingEvents.h"
#include "backend/services/ServiceRequests.h"
#include "backend/services/ServiceText.h"
#include "backend/wire/Formatters.h"
#include "backend/wire/ScoreRequests.h"

namespace backend {

namespace {

// The path must bring its own leading slash and any query, already escaped: "/events" gives the
// game base plus "/api/leaderboardseason/events".
std::string SeasonUrl(const std::string& path) {
    return DomainHelper::domainGame + "/api/leaderboardseason" + path;
}

}  // namespace

void PliqLeaderboadSeason::GetActiveEventsData(
    std::function<void(const std::vector<wire::EventData>&)> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // The final true makes the request need a login; without a token onError gets 403.
    client->Send<std::string>(
        RequestInfo(SeasonUrl("/events"), "GET"),
        [onSuccess](std::string text) {
            std::vector<wire::EventData> events = services::ReadEvents(text);
            if (onSuccess) onSuccess(events);
        },
        std::move(onError), true);
}

void PliqLeaderboadSeason::GetFinishEvents(
    std::function<void(const std::vector<wire::SeasonFinishedData>&)> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<std::string>(
        RequestInfo(SeasonUrl("/finishes"), "GET"),
        [onSuccess](std::string text) {
            auto raw = wire::JsonArrays::ArrayFromJson<wire::EventFinishedRawData>(text);
            // An empty array is a valid answer and gives onSuccess an empty list; only text that
            // does not read as an array ends here. Nothing in this handler catches the exception,
            // so it passes up to the code that delivers the answer.
            if (!raw) throw std::invalid_argument("the answer is not a JSON array of finished seasons");
            std::vector<wire::SeasonFinishedData> out;
            // The whole list is converted before the handler runs, so a failed entry means that
            // onSuccess is not called with part of it.
            for (const auto& e : *raw) out.push_back(wire::SeasonFinishedData::From(e));
            if (onSuccess) onSuccess(out);
        },
        std::move(onError), true);
}

void PliqLeaderboadSeason::GetLeaderBoard(const std::string& eventId,
                                          std::function<void(const wire::LeaderboardInfo&)> onSuccess,
                                          ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    services::GetLeaderboard(*client, SeasonUrl("/leaderboard?eventId=" + services::EscapeUrlPart(eventId)),
                             std::move(onSuccess), std::move(onError));
}

// Unlike the score calls of the other ranking kinds, this one takes a 64-bit score and reports its
// outcome to the caller's handlers.
void PliqLeaderboadSeason::UpdateScore(const std::string& eventId, std::int64_t score,
                                       std::function<void()> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    wire::LeaderboardSeasonUpdateScoreRequest body;
    body.eventId = eventId;
    body.score = score;
    RequestInfo request(SeasonUrl("/update"), "POST");
    // The body must be complete by now, since the resolver builds the request from it.
    client->GetRequestResolver().Resolve(request, body);
    services::SendConfirmed(*client, std::move(request), services::Confirmation::ExactlyOne,
                            std::move(onSuccess), std::move(onError));
}

void PliqLeaderboadSeason::ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                                       ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // The id is part of the path here, so it is escaped: a slash in "a/b" would otherwise start a
    // new path segment.
    services::SendConfirmed(*client,
                            RequestInfo(SeasonUrl("/claim/" + services::EscapeUrlPart(eventId)), "GET"),
                            services::Confirmation::ExactlyOne, std::move(onSuccess), std::move(onError));
}

}  // namespace backend
