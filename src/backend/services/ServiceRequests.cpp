/*
 * Wraps PliqService::Send for answers that several services read alike. Each sender asks for the
 * raw text and interprets it in its success handler, either as a yes-or-no confirmation or through
 * a reader that converts JSON into records. A reader that throws does so inside that handler,
 * before the caller's onSuccess is reached.
 */
#include "backend/services/ServiceRequests.h"

#include <stdexcept>

#include "backend/services/ServiceText.h"
#include "backend/wire/Formatters.h"

namespace backend::services {

void SendConfirmed(PliqService& client, RequestInfo request, Confirmation rule,
                   std::function<void()> onSuccess, ErrorHandler onError) {
    // onError is copied into the handler and passed to Send as well, so a refusal and a failed
    // request reach the same callback; moving it into either place could leave the other one
    // empty.
    client.Send<std::string>(
        std::move(request),
        [rule, onSuccess, onError](std::string text) {
            // " 1 " and "+1" confirm under IntegerOne but not under ExactlyOne. Text that is no
            // integer becomes 0 and so counts as a refusal.
            bool confirmed = rule == Confirmation::ExactlyOne ? text.size() == 1 && text[0] == '1'
                                                              : ParseInteger(text, true).value_or(0) == 1;
            if (confirmed) {
                if (onSuccess) onSuccess();
            } else if (onError) {
                onError(200, "");
            }
        },
        onError, true);
}

wire::LeaderboardInfo ReadLeaderboard(const std::string& text) {
    return wire::LeaderboardInfo::From(wire::FromGeneralJson<wire::LeaderboardInfoRaw>(text));
}

std::vector<wire::UserData> ReadRankingRows(const std::string& text) {
    auto rows = wire::JsonArrays::ArrayFromJson<std::string>(text);
    // Covers JSON that is not an array; an empty array is valid and gives no rows.
    if (!rows) throw std::invalid_argument("the answer is not a JSON array of rows");
    std::vector<wire::UserData> out;
    out.reserve(rows->size());
    for (const std::string& row : *rows) out.push_back(wire::UserData::FromRow(row));
    return out;
}

void GetLeaderboard(PliqService& client, const std::string& url,
                    std::function<void(const wire::LeaderboardInfo&)> onSuccess, ErrorHandler onError) {
    client.Send<std::string>(
        RequestInfo(url, "GET"),
        [onSuccess](std::string text) {
            wire::LeaderboardInfo info = ReadLeaderboard(text);
            if (onSuccess) onSuccess(info);
        },
        std::move(onError), true);
}

}  // namespace backend::services
