/*
 * Maps newsletter operations to requests on the SDK base URL, with the address as the last path
 * segment. The three changing operations share the local SendConfirmed and differ only in path,
 * verb and body, while the status check parses a number out of the answer itself. Public methods
 * test for a client first, because the local helper relies on one being there.
 */
#include "backend/services/PliqSendy.h"

#include <stdexcept>

#include "backend/core/DomainHelper.h"
#include "backend/services/ServiceRequests.h"
#include "backend/services/ServiceText.h"

namespace backend {

namespace {

// Precondition: a client exists. The instance is dereferenced without a test, so a new caller
// needs the same early return as the methods below.
void SendConfirmed(RequestInfo request, std::function<void()> onSuccess, ErrorHandler onFailure) {
    services::SendConfirmed(*PliqService::GetInstance(), std::move(request),
                            services::Confirmation::ExactlyOne, std::move(onSuccess), std::move(onFailure));
}

// The path must end in "/", since the escaped address is appended directly to it.
std::string AddressUrl(const std::string& path, const std::string& address) {
    return DomainHelper::domainPliq + path + services::EscapeUrlPart(address);
}

}  // namespace

void PliqSendy::Subscribe(const std::string& address, const std::string& name,
                          const std::optional<ValueMap>& customFields, std::function<void()> onSuccess,
                          ErrorHandler onFailure) {
    if (!PliqService::GetInstance()) return;
    std::string url = AddressUrl("/api/sendy/subscribe/", address);
    if (!name.empty()) url += "?name=" + services::EscapeUrlPart(name);
    RequestInfo request(url, "POST");
    // No map and an empty map differ: the first sends no body, the second sends "{}".
    if (customFields) {
        wire::Json body = wire::Json::object();
        // Assignment by key lets a later pair overwrite an earlier one: ("city", "A") followed by
        // ("city", "B") is sent as {"city":"B"}.
        for (const auto& [key, value] : *customFields) body[key] = value;
        request.SetBodyRaw(body.dump(-1, ' ', false, wire::Json::error_handler_t::replace));
    }
    SendConfirmed(std::move(request), std::move(onSuccess), std::move(onFailure));
}

void PliqSendy::UnSubscribe(const std::string& address, std::function<void()> onSuccess,
                            ErrorHandler onFailure) {
    if (!PliqService::GetInstance()) return;
    SendConfirmed(RequestInfo(AddressUrl("/api/sendy/unsubscribe/", address), "GET"), std::move(onSuccess),
                  std::move(onFailure));
}

void PliqSendy::Delete(const std::string& address, std::function<void()> onSuccess, ErrorHandler onFailure) {
    if (!PliqService::GetInstance()) return;
    SendConfirmed(RequestInfo(AddressUrl("/api/sendy/subscribers/delete/", address), "GET"),
                  std::move(onSuccess), std::move(onFailure));
}

void PliqSendy::CheckSubscribeStatus(const std::string& address,
                                     std::function<void(wire::SendySubscribedStatus)> onComplete,
                                     ErrorHandler onFailure) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<std::string>(
        RequestInfo(AddressUrl("/api/sendy/subscribers/status/", address), "GET"),
        [onComplete](std::string text) {
            std::optional<int> status = services::ParseInt(text, true);
            // Thrown out of the success handler, this is the pipeline's 500 with the message.
            if (!status)
                throw std::runtime_error("the subscription status \"" + text + "\" is not an integer");
            // The number is cast without comparing it with the named statuses, so a callback that
            // switches on it should have a default branch.
            if (onComplete) onComplete(static_cast<wire::SendySubscribedStatus>(*status));
        },
        onFailure, true);
}

}  // namespace backend
