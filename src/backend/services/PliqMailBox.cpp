/*
 * Turns each mailbox operation into one HTTP request on the current client. The reads go straight
 * to the client's typed Send and adapt its answer for the caller, while the operations that change
 * something pass through the local SendConfirmed, which reports plain success or failure. Ids,
 * language and input are escaped before they enter a URL, so text from a caller cannot change the
 * path or the query. No state is kept here, so a caller that wants a fresh list after a change has
 * to ask for it again.
 */
#include "backend/services/PliqMailBox.h"

#include "backend/core/DomainHelper.h"
#include "backend/services/ServiceRequests.h"
#include "backend/services/ServiceText.h"
#include "engine/io/Log.h"

namespace backend {

namespace {

// Fixes the confirmation rule for the whole mailbox in one place: the answer is read as an
// integer, so "1" followed by a line break still succeeds. The leaderboard's score update uses the
// stricter ExactlyOne instead.
void SendConfirmed(PliqService& client, RequestInfo request, std::function<void()> onSuccess,
                   ErrorHandler onError) {
    services::SendConfirmed(client, std::move(request), services::Confirmation::IntegerOne,
                            std::move(onSuccess), std::move(onError));
}

std::string MailUrl(const std::string& path) {
    return DomainHelper::domainGame + path;
}

}  // namespace

void PliqMailBox::GetMailCount(std::function<void(long long)> onCount, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<std::string>(
        RequestInfo(MailUrl("/api/mail/count/all"), "GET"),
        [onCount](std::string text) {
            // Text that does not parse becomes 0, so a caller cannot tell an unreadable answer
            // from an empty inbox; only errors raised by the request itself reach the error
            // callback.
            if (onCount) onCount(services::ParseInteger(text, true).value_or(0));
        },
        std::move(onError), true);
}

void PliqMailBox::GetMailNumber(std::function<void(const std::optional<wire::MailNumnberInfo>&)> onNumber,
                                ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<wire::MailNumnberInfo>(
        RequestInfo(MailUrl("/api/mail/mailnumber"), "GET"),
        [onNumber](std::optional<wire::MailNumnberInfo> info) {
            // An exception leaving a success handler would be turned into a 500 for the error
            // callback. Catching it here keeps a failure in the caller's own code from being
            // reported as a failed request.
            try {
                if (onNumber) onNumber(info);
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("PliqMailBox.GetMailNumber: ") + e.what());
            }
        },
        std::move(onError), true);
}

void PliqMailBox::GetMails(std::function<void(const std::vector<wire::MailBoxItem>&)> onMails,
                           const std::string& lang, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    client->Send<std::vector<wire::MailBoxItem>>(
        RequestInfo(MailUrl("/api/mail/all?lang=" + services::EscapeUrlPart(lang)), "GET"),
        [onMails](std::vector<wire::MailBoxItem> mails) {
            // The list belongs to this handler and is passed by reference, so a callback that
            // needs the mails after it returns must copy them.
            if (onMails) onMails(mails);
        },
        std::move(onError), true);
}

void PliqMailBox::ReadMail(const std::string& mailId, std::function<void()> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    SendConfirmed(*client, RequestInfo(MailUrl("/api/mail/read/" + services::EscapeUrlPart(mailId)), "GET"),
                  std::move(onSuccess), std::move(onError));
}

void PliqMailBox::UseMail(const std::string& mailId, std::function<void()> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    SendConfirmed(*client, RequestInfo(MailUrl("/api/mail/use/" + services::EscapeUrlPart(mailId)), "GET"),
                  std::move(onSuccess), std::move(onError));
}

void PliqMailBox::SubmitInput(const std::string& mailId, const std::string& input,
                              std::function<void()> onSuccess, ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // The id and the input are escaped separately, before the "?inputValue=" between them is
    // added. An input such as "a&b" therefore stays one value and does not start a second
    // parameter.
    SendConfirmed(*client,
                  RequestInfo(MailUrl("/api/mail/processInput/" + services::EscapeUrlPart(mailId) +
                                      "?inputValue=" + services::EscapeUrlPart(input)),
                              "GET"),
                  std::move(onSuccess), std::move(onError));
}

void PliqMailBox::ActivatedTriggerPoint(const std::string& triggerPoint, std::function<void()> onSuccess,
                                        ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    SendConfirmed(*client,
                  RequestInfo(MailUrl("/api/mail/activated/" + services::EscapeUrlPart(triggerPoint)), "GET"),
                  std::move(onSuccess), std::move(onError));
}

void PliqMailBox::DeleteMails(const std::vector<std::string>& mailIds, std::function<void()> onSuccess,
                              ErrorHandler onError) {
    PliqService* client = PliqService::GetInstance();
    if (!client) return;
    // Written by the JSON writer: ["a1","b2"] as before for plain ids, and an id holding a quote
    // still makes one string of the array.
    wire::Json ids = wire::Json::array();
    // An empty id list is not special: the array stays "[]" and the request is still sent.
    // Duplicate ids are passed on as they are.
    for (const std::string& id : mailIds) ids.push_back(id);
    RequestInfo request(MailUrl("/api/mail/delete"), "POST");
    request.SetContentType(RequestInfo::JSON_CONTENT_TYPE);
    // The indent of -1 gives compact text. The replace handler substitutes bytes that are not
    // valid UTF-8, where the default handler would throw out of this method before anything was
    // sent.
    request.SetBodyRaw(ids.dump(-1, ' ', false, wire::Json::error_handler_t::replace));
    SendConfirmed(*client, std::move(request), std::move(onSuccess), std::move(onError));
}

}  // namespace backend
