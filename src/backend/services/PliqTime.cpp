/*
 * Asks the server for its time, parses the answer as a tick count and hands it on as a DateTime.
 * Range errors and exceptions from the caller's success callback share one catch, so both arrive
 * at the failure callback as plain text.
 */
#include "backend/services/PliqTime.h"

#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "backend/services/ServiceText.h"

namespace backend {

void PliqTime::GetUTCTime(std::function<void(const engine::DateTime&)> onSuccess,
                          std::function<void(const std::string&)> onFailure) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    RequestInfo request(DomainHelper::domainPliq + "/api/time/utctime", "GET");
    client->Send<std::string>(
        request,
        [onSuccess, onFailure](std::string text) {
            std::optional<long long> ticks = services::ParseInteger(text);
            if (!ticks) return;
            try {
                // Tested before the DateTime is built: 0 and MaxTicks itself pass, while -1 throws
                // and ends in the catch below.
                if (*ticks < 0 || *ticks > engine::DateTime::MaxTicks)
                    throw std::out_of_range("the tick count " + text + " is not a date");
                if (onSuccess) onSuccess(engine::DateTime(static_cast<int64_t>(*ticks)));
            } catch (const std::exception& e) {
                if (onFailure) onFailure(e.what());
            }
        },
        [onFailure](long long, const std::string& message) {
            // The numeric error code is dropped, since this callback takes only a message.
            if (onFailure) onFailure(message);
        },
        true);
}

}  // namespace backend
