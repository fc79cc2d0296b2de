// Rewards that come by mail. A reward mail's `reward` is a JSON array of store items,
// [{"id": "c_1", "number": 50}, {"id": "b_1", "number": 2}]; its `rewardType` is free text. Claiming
// asks the server to mark the mail used first: only once it confirms do the items go into the player
// store, saved at once, so a mail the server refuses (used already, expired) pays nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/wire/MailBoxItem.h"
#include "progress/store/ItemValue.h"

class MailRewards {
  public:
    // The items of a reward text; nullopt unless it is a JSON array of 1 to 32 items whose ids are
    // store keys (c_1 to c_5, b_1 to b_3) and whose numbers are 1 to 1,000,000.
    static std::optional<std::vector<ItemValue>> ParseReward(const std::string& reward);

    // `onDone(claimed, code, message)`: true once the items are in the store; false with the
    // server's code and message, or with code 0 when nothing was sent (a mail marked used, a reward
    // that does not read, no player store).
    static void Claim(const backend::wire::MailBoxItem& mail,
                      std::function<void(bool claimed, long long code, const std::string& message)> onDone);
};
