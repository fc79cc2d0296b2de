/*
 * Turns ranking-event calls into HTTP requests on the shared PliqService client, with the object's
 * rankingType in each URL. The calls that take callbacks read the text answer in a success handler
 * and pass the result on, while the score upload ignores its answer. Each method fetches the
 * client anew and, when there is none, returns without running a callback. ReadEvents stands
 * apart: it only converts text to records and sends nothing.
 */
#include "backend/services/RankingEvents.h"

#include <stdexcept>

#include "backend/core/DomainHelper.h"
#include "backend/services/ServiceRequests.h"
#include "backend/services/ServiceText.h"
#include "backend/wire/Formatters.h"
#include "backend/wire/ScoreRequests.h"

namespace backend::services {

std::vector<wire::EventData> ReadEvents(const std::string& text) {
    auto raw = wire::JsonArrays::ArrayFromJson<wire::EventRawData>(text);
    // A literal null or a single object ends up here. Text that is not JSON, the empty text
    // included, already throws inside ArrayFromJson, and an empty array passes as an empty list.
    if (!raw) throw std::invalid_argument("the answer is not a JSON array of events");
    std::vector<wire::EventData> out;
    for (const wire::EventRawData& e : *raw) out.push_back(wire::EventData::From(e));
    return out;
}

void RankingEvents::GetFinishEvents(
    std::function<void(const std::vector<wire::EventFinishedData>&)> onSuccess, ErrorHandler onError) const {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<std::string>(
        RequestInfo(DomainHelper::domainGame + "/api/sdk/ranking/finishes?rankingType=" + Type(), "GET"),
        [onSuccess](std::string text) {
            auto raw = wire::JsonArrays::ArrayFromJson<wire::EventFinishedRawData>(text);
            if (!raw) throw std::invalid_argument("the answer is not a JSON array of finished events");
            std::vector<wire::EventFinishedData> out;
            for (const auto& e : *raw) out.push_back(wire::EventFinishedData::From(e));
            // Decoding comes before this test, so a malformed answer throws even when the caller
            // gave no onSuccess.
            if (onSuccess) onSuccess(out);
        },
        std::move(onError), true);
}

// Sends the score and reads the leaderboard from the same answer, without asking IsAllowSendScore.
// A score of 50 gives "?score=50&rankingType=1" for type 1 and "?rankingType=2&score=50" for type
// 2.
void RankingEvents::UpdateScoreAndGetLeaderBoard(
    const std::string& eventId, int score, std::function<void(const std::vector<wire::UserData>&)> onSuccess,
    ErrorHandler onError) const {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // The two event kinds name their parameters in different orders; both are sent as they are.
    std::string path = "/api/sdk/ranking/leaderboard/" + EscapeUrlPart(eventId) +
                       (rankingType_ == 1 ? "?score=" + std::to_string(score) + "&rankingType=1"
                                          : "?rankingType=" + Type() + "&score=" + std::to_string(score));
    client->Send<std::string>(
        RequestInfo(DomainHelper::domainGame + path, "POST"),
        [onSuccess](std::string text) {
            std::vector<wire::UserData> rows = ReadRankingRows(text);
            if (onSuccess) onSuccess(rows);
        },
        std::move(onError), true);
}

void RankingEvents::ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                                ErrorHandler onError) const {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // ExactlyOne makes the claim strict: an answer of "1" followed by a line break goes to
    // onError.
    SendConfirmed(*client,
                  RequestInfo(DomainHelper::domainGame + "/api/sdk/ranking/claim/" + EscapeUrlPart(eventId) +
                                  "?rankingType=" + Type(),
                              "GET"),
                  Confirmation::ExactlyOne, std::move(onSuccess), std::move(onError));
}

void RankingEvents::UpdateScore(const std::string& eventId, int score) const {
    PliqService* client = PliqService::GetInstance();
    // Leaving here also skips ResetTimeSendScore, so a dropped score does not prolong the wait.
    if (!client || !client->IsAllowSendScore()) return;  // a skipped score is not kept for later
    wire::EventScoreUpdateData data;
    data.eventId = eventId;
    data.score = score;
    RequestInfo request(DomainHelper::domainGame + "/api/sdk/ranking/updatescore?rankingType=" + Type(),
                        "POST");
    // The record has to be resolved into the request before Send is given that request.
    client->GetRequestResolver().Resolve(request, data);
    // Both handlers are empty, so the caller learns neither of success nor of failure.
    client->Send<std::string>(request, SuccessHandler<std::string>{}, ErrorHandler{}, true);
    client->ResetTimeSendScore();
}

}  // namespace backend::services
