// Request encoders: they write a body (and, for MessagePack, its content type) into a request. The
// client the game uses sends the login and event batches as MessagePack; every other record is a
// plain JSON object in both.
#pragma once

#include <vector>

#include "backend/core/RequestInfo.h"
#include "backend/wire/EventItem.h"
#include "backend/wire/JsonFields.h"
#include "backend/wire/LoginInfo.h"

namespace backend::wire {

class IPliqRequestResolver {
  public:
    virtual ~IPliqRequestResolver() = default;
    virtual void Resolve(RequestInfo& request, const std::vector<EventItem>& events) = 0;
    virtual void Resolve(RequestInfo& request, const LoginInfo& loginInfo) = 0;
    // Any other record: a plain JSON object.
    template <JsonRecord T>
    void Resolve(RequestInfo& request, const T& record) {
        request.SetBodyRaw(ToPlainJson(record));
    }
};

// MessagePack login and event batches.
class PliqRequestResolver : public IPliqRequestResolver {
  public:
    using IPliqRequestResolver::Resolve;
    void Resolve(RequestInfo& request, const std::vector<EventItem>& events) override;
    void Resolve(RequestInfo& request, const LoginInfo& loginInfo) override;
};

// JSON login and event batches.
class JsonRequestResolver : public IPliqRequestResolver {
  public:
    using IPliqRequestResolver::Resolve;
    void Resolve(RequestInfo& request, const std::vector<EventItem>& events) override;
    void Resolve(RequestInfo& request, const LoginInfo& loginInfo) override;
};

// The event batch as JSON text: [{"eventName": ..., "parameters": {name: value, ...}}, ...].
std::string EventsToJson(const std::vector<EventItem>& events);

}  // namespace backend::wire
