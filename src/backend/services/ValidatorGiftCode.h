// Gift-code redemption. Every failure reaches the one-argument error callback as a text: the
// server's refusal, "giftCode is blank!!" (nothing is sent), "Server error!" for an answer that is no
// gift-code record, or the transport's message.
#pragma once

#include <functional>
#include <string>

namespace backend {

class ValidatorGiftCode {
  public:
    // GET SDK base + "/api/giftcode/sdk/check/" + the code as an escaped path segment.
    static void RedeemGiftCode(const std::string& code,
                               std::function<void(const std::string& gift)> onSuccess,
                               std::function<void(const std::string& message)> onError);
};

}  // namespace backend
