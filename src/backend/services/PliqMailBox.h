// The player's server-side inbox: count and list mails, mark one read, use (claim) it, answer one
// that asks for input, report a trigger point (which may make the server deliver mails), delete.
// Game base URL, a login needed; mails are JSON whatever the client's body encoding. Confirmations
// ("1", white space around it allowed) call the success callback; any other answer is 200 and "".
// Every operation does nothing, calling no callback, without a client.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/core/PliqService.h"
#include "backend/wire/MailBoxItem.h"
#include "backend/wire/MailNumnberInfo.h"

namespace backend {

class PliqMailBox {
  public:
    // An empty or unreadable answer counts 0.
    static void GetMailCount(std::function<void(long long)> onCount, ErrorHandler onError);
    // No record when the answer was empty; a failure in `onNumber` is logged.
    static void GetMailNumber(std::function<void(const std::optional<wire::MailNumnberInfo>&)> onNumber,
                              ErrorHandler onError);
    // The mails in answer order (an empty list for an empty answer).
    static void GetMails(std::function<void(const std::vector<wire::MailBoxItem>&)> onMails,
                         const std::string& lang, ErrorHandler onError);
    static void ReadMail(const std::string& mailId, std::function<void()> onSuccess, ErrorHandler onError);
    static void UseMail(const std::string& mailId, std::function<void()> onSuccess, ErrorHandler onError);
    static void SubmitInput(const std::string& mailId, const std::string& input,
                            std::function<void()> onSuccess, ErrorHandler onError);
    static void ActivatedTriggerPoint(const std::string& triggerPoint, std::function<void()> onSuccess,
                                      ErrorHandler onError);
    // POST "/api/mail/delete" with the ids as a JSON array of strings.
    static void DeleteMails(const std::vector<std::string>& mailIds, std::function<void()> onSuccess,
                            ErrorHandler onError);
};

}  // namespace backend
