/*
 * Encodes event batches and login records into request bodies, as MessagePack bytes or JSON text
 * depending on the resolver; only the MessagePack one sets a content type here.
 */
#include "backend/wire/PliqRequestResolver.h"

namespace backend::wire {

namespace {

template <class T>
Bytes PackToBytes(const T& value) {
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, value);
    const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
    // The buffer frees its memory on return, so the bytes are copied out.
    return Bytes(data, data + buffer.size());
}

}  // namespace

void PliqRequestResolver::Resolve(RequestInfo& request, const std::vector<EventItem>& events) {
    request.SetBodyRaw(PackToBytes(events));
    request.SetMessagePackContentType();
}

void PliqRequestResolver::Resolve(RequestInfo& request, const LoginInfo& loginInfo) {
    request.SetBodyRaw(PackToBytes(loginInfo));
    request.SetMessagePackContentType();
}

std::string EventsToJson(const std::vector<EventItem>& events) {
    // Starting as an array makes an empty batch "[]" instead of "null".
    Json out = Json::array();
    for (const EventItem& e : events) out.push_back(e.ToJson());
    return out.dump();
}

void JsonRequestResolver::Resolve(RequestInfo& request, const std::vector<EventItem>& events) {
    request.SetBodyRaw(EventsToJson(events));
}

void JsonRequestResolver::Resolve(RequestInfo& request, const LoginInfo& loginInfo) {
    request.SetBodyRaw(ToPlainJson(loginInfo));
}

}  // namespace backend::wire
