// Request shapes the backend services share: confirmations and the ranking answers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/LeaderboardInfo.h"
#include "backend/wire/UserData.h"

namespace backend::services {

enum class Confirmation {
    ExactlyOne,  // the answer text is exactly "1"
    IntegerOne   // the answer reads as the integer 1 (white space around it allowed)
};

// A main-loop request (login needed) whose answer confirms: success on "1", else 200 and "".
void SendConfirmed(PliqService& client, RequestInfo request, Confirmation rule,
                   std::function<void()> onSuccess, ErrorHandler onError);

// Answer readers; each throws when the text is not what it must be, which the request pipeline
// reports as 500 with the reason.
wire::LeaderboardInfo ReadLeaderboard(const std::string& text);
std::vector<wire::UserData> ReadRankingRows(const std::string& text);

// A GET of a leaderboard answer.
void GetLeaderboard(PliqService& client, const std::string& url,
                    std::function<void(const wire::LeaderboardInfo&)> onSuccess, ErrorHandler onError);

}  // namespace backend::services
