/*
 * Serves ranking events of type 2. The lookup by trigger point builds its own request and turns
 * the raw answer into event data, while finished events, scores and rewards are passed on to one
 * shared RankingEvents object.
 */
#include "backend/services/PliqEventProgress.h"

#include "backend/core/DomainHelper.h"
#include "backend/services/RankingEvents.h"
#include "backend/services/ServiceText.h"

namespace backend {

namespace {

// Built on the first call and shared from then on; its 2 must match the rankingType in the lookup
// URL below.
const services::RankingEvents& Progress() {
    static const services::RankingEvents events(2);
    return events;
}

}  // namespace

void PliqEventProgress::GetEventData(const std::string& triggerPoint,
                                     std::function<void(const wire::EventData&)> onEventExist,
                                     ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    // With no client, neither handler runs.
    if (!client) return;
    // Unescaped, a trigger point such as "a&b" would end its parameter at "a". The final true
    // demands a login: without a token, onError gets 403 and nothing is sent.
    client->Send<wire::EventRawData>(
        RequestInfo(DomainHelper::domainGame + "/api/sdk/ranking/events?rankingType=2&triggerPoint=" +
                        services::EscapeUrlPart(triggerPoint),
                    "GET"),
        [onEventExist](std::optional<wire::EventRawData> raw) {
            if (!raw) return;
            wire::EventData event = wire::EventData::From(*raw);
            if (onEventExist) onEventExist(event);
        },
        std::move(onError), true);
}

void PliqEventProgress::GetFinishEvents(
    std::function<void(const std::vector<wire::EventFinishedData>&)> onSuccess, ErrorHandler onError) {
    Progress().GetFinishEvents(std::move(onSuccess), std::move(onError));
}

void PliqEventProgress::UpdateScoreAndGetLeaderBoard(
    const std::string& eventId, int score, std::function<void(const std::vector<wire::UserData>&)> onSuccess,
    ErrorHandler onError) {
    Progress().UpdateScoreAndGetLeaderBoard(eventId, score, std::move(onSuccess), std::move(onError));
}

void PliqEventProgress::ClaimReward(const std::string& eventId, std::function<void()> onSuccess,
                                    ErrorHandler onError) {
    Progress().ClaimReward(eventId, std::move(onSuccess), std::move(onError));
}

void PliqEventProgress::UpdateScore(const std::string& eventId, int score) {
    Progress().UpdateScore(eventId, score);
}

}  // namespace backend
