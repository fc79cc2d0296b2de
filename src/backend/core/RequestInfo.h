// One backend HTTP request: target, method, body and its content type, time-out, and the success
// handler of the background path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace backend {

using Bytes = std::vector<std::uint8_t>;

class RequestInfo {
  public:
    static constexpr const char* JSON_CONTENT_TYPE = "application/json";
    static constexpr const char* MESSAGE_PACK_CONTENT_TYPE = "application/x-msgpack";

    RequestInfo(std::string url, std::string method, std::function<void(const std::string&)> callback = {})
        : uri(std::move(url)), method(std::move(method)), callback(std::move(callback)) {}

    void SetContentType(std::string type) { contentType = std::move(type); }
    void SetMessagePackContentType() { contentType = MESSAGE_PACK_CONTENT_TYPE; }
    void SetTimeout(int seconds) { timeout = seconds; }
    void SetBodyRaw(Bytes bytes) { bodyRaw = std::move(bytes); }
    void SetBodyRaw(const std::string& text) { bodyRaw.assign(text.begin(), text.end()); }

    const std::string& GetApiUrl() const { return uri; }
    // The body as text for a JSON request with a body, else "".
    std::string GetDataString() const {
        if (contentType != JSON_CONTENT_TYPE || bodyRaw.empty()) return {};
        return std::string(bodyRaw.begin(), bodyRaw.end());
    }

    std::string uri;
    std::string method;
    std::function<void(const std::string&)> callback;
    Bytes bodyRaw;
    std::string contentType = JSON_CONTENT_TYPE;
    int timeout = 5;
};

}  // namespace backend
