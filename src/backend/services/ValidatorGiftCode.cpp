/*
 * Checks a gift code, sends it to the server and sorts the outcome into one of two text callbacks.
 * A blank code is refused before a request is built. Otherwise the decoded record's code field
 * decides between the gift and the refusal message, and a missing record takes the error path.
 */
#include "backend/services/ValidatorGiftCode.h"

#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "backend/services/ServiceText.h"
#include "backend/wire/GiftCodeResult.h"
#include "engine/io/Log.h"

namespace backend {

namespace {

// An empty string counts as blank too, since the search then finds nothing.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

}  // namespace

void ValidatorGiftCode::RedeemGiftCode(const std::string& code,
                                       std::function<void(const std::string&)> onSuccess,
                                       std::function<void(const std::string&)> onError) {
    PliqService* client = PliqService::GetInstance();
    // This comes before the blank test, so without a client not even a blank code is reported.
    if (!client) return;
    if (IsBlank(code)) {
        engine::Log::Error("giftCode is null or empty!!");
        if (onError) onError("giftCode is blank!!");
        return;
    }
    // The code is not trimmed: " AB " goes out as "%20AB%20".
    RequestInfo request(DomainHelper::domainPliq + "/api/giftcode/sdk/check/" + services::EscapeUrlPart(code),
                        "GET");
    client->Send<wire::GiftCodeResult>(
        request,
        [onSuccess, onError](std::optional<wire::GiftCodeResult> answer) {
            try {
                // Thrown only to reach the catch below, which gives the caller "Server error!" in
                // place of this text.
                if (!answer) throw std::runtime_error("no gift-code record in the answer");
                // Only code 1 means refusal; with any other value the gift text goes to onSuccess.
                if (answer->code == 1) {
                    if (onError) onError(answer->result.message);
                } else if (onSuccess) {
                    onSuccess(answer->result.gift);
                }
            } catch (const std::exception&) {
                if (onError) onError("Server error!");
            }
        },
        [onError](long long, const std::string& message) {
            // The numeric status is dropped, as the caller's callback takes only a text.
            if (onError) onError(message);
        },
        true);
}

}  // namespace backend
