// E-mail newsletter subscriptions. Subscribe, UnSubscribe and Delete succeed on the answer "1"; any
// other text is a failure with 200 and "". The address goes in as an escaped path segment.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backend/core/PliqService.h"
#include "backend/services/PliqUser.h"
#include "backend/wire/SendySubscribedStatus.h"

namespace backend {

class PliqSendy {
  public:
    // POST SDK base + "/api/sendy/subscribe/{address}" (+ "?name=" and the name when there is one);
    // the custom fields, when given, are the JSON body.
    static void Subscribe(const std::string& address, const std::string& name,
                          const std::optional<ValueMap>& customFields, std::function<void()> onSuccess,
                          ErrorHandler onFailure);
    static void UnSubscribe(const std::string& address, std::function<void()> onSuccess,
                            ErrorHandler onFailure);
    static void Delete(const std::string& address, std::function<void()> onSuccess, ErrorHandler onFailure);
    // An answer that is not an integer reaches `onFailure` as 500.
    static void CheckSubscribeStatus(const std::string& address,
                                     std::function<void(wire::SendySubscribedStatus)> onComplete,
                                     ErrorHandler onFailure);
};

}  // namespace backend
