// What the server's tests send and read: a MessagePack LoginInfo built element by element (so a case
// can put any type anywhere), the login answer read back, and a plain HTTP client on loopback.
#pragma once

#include <httplib.h>
#include <signal.h>

#include <msgpack.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "support/DevServer.h"

namespace devserver_test {

struct Nil {};
using Element = std::variant<Nil, bool, int64_t, double, std::string>;

inline const char* kPackage = "com.hexstack.test";

// A valid 13-element login description for `deviceId`.
inline std::vector<Element> GoodLogin(const std::string& deviceId = "device-1") {
    return {std::string("hexstack-app"),
            deviceId,
            std::string("0.1.0"),
            int64_t{1},
            std::string(kPackage),
            std::string("1.2.1.1"),
            std::string("desk"),
            std::string("x86_64 PC"),
            std::string("Desktop"),
            std::string("Linux"),
            std::string("x86_64"),
            int64_t{8},
            int64_t{16000}};
}

inline std::string Pack(const std::vector<Element>& elements) {
    msgpack::sbuffer out;
    msgpack::packer<msgpack::sbuffer> pk(out);
    pk.pack_array(static_cast<uint32_t>(elements.size()));
    for (const Element& e : elements) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Nil>)
                    pk.pack_nil();
                else
                    pk.pack(v);
            },
            e);
    }
    return std::string(out.data(), out.size());
}

inline nlohmann::json LoginJson(const std::string& deviceId = "device-1") {
    return {{"appId", "hexstack-app"},   {"deviceId", deviceId},
            {"version", "0.1.0"},        {"os", 1},
            {"pkName", kPackage},        {"sdkVersion", "1.2.1.1"},
            {"deviceName", "desk"},      {"deviceModel", "x86_64 PC"},
            {"deviceType", "Desktop"},   {"operatingSystemFamily", "Linux"},
            {"processorType", "x86_64"}, {"processorCount", 8},
            {"systemMemorySize", 16000}};
}

struct LoginAnswer {
    std::string accessToken;
    int64_t utcTime = 0;
    std::string userId;
    int64_t logBatchSize = 0, delayTimeSendScore = 0, delaySendTimePlay = 0;
    bool isTest = false, isNew = false, allowTracking = false;
    size_t elements = 0;
};

// Reads the MessagePack login answer; `elements` stays 0 when it is not an array.
inline LoginAnswer ReadLoginAnswer(const std::string& body) {
    LoginAnswer a;
    msgpack::object_handle h = msgpack::unpack(body.data(), body.size());
    const msgpack::object& o = h.get();
    if (o.type != msgpack::type::ARRAY) return a;
    a.elements = o.via.array.size;
    if (a.elements < 9) return a;
    const msgpack::object* e = o.via.array.ptr;
    a.accessToken = e[0].as<std::string>();
    a.utcTime = e[1].as<int64_t>();
    a.userId = e[2].as<std::string>();
    a.logBatchSize = e[3].as<int64_t>();
    a.delayTimeSendScore = e[4].as<int64_t>();
    a.delaySendTimePlay = e[5].as<int64_t>();
    a.isTest = e[6].as<bool>();
    a.isNew = e[7].as<bool>();
    a.allowTracking = e[8].as<bool>();
    return a;
}

// Now on real UTC as a tick count (100 ns since 0001-01-01).
inline int64_t NowTicks() {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    return 621355968000000000LL + micros * 10;
}

// Headers the client puts on every main-loop request.
inline httplib::Headers ClientHeaders(const std::string& token = "") {
    httplib::Headers h{{"PackageName", kPackage}};
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return h;
}

class Http {
  public:
    explicit Http(const testing_support::DevServer& server) : client_("127.0.0.1", server.Port()) {
        // A server that hangs up must fail the request, not the test process.
        ::signal(SIGPIPE, SIG_IGN);
        client_.set_connection_timeout(5);
        client_.set_read_timeout(10);
    }
    httplib::Result Get(const std::string& path, httplib::Headers headers = ClientHeaders(),
                        const std::string& contentType = "application/json") {
        if (!contentType.empty()) headers.emplace("Content-Type", contentType);
        return client_.Get(path, headers);
    }
    httplib::Result Post(const std::string& path, const std::string& body, const std::string& contentType,
                         httplib::Headers headers = ClientHeaders()) {
        return client_.Post(path, headers, body, contentType);
    }
    // Logs in with MessagePack; the answer's token ("" when the login failed).
    LoginAnswer Login(const std::string& deviceId = "device-1") {
        auto res = Post("/api/auth/sdk/login", Pack(GoodLogin(deviceId)), "application/x-msgpack");
        if (!res || res->status != 200) return {};
        return ReadLoginAnswer(res->body);
    }

  private:
    httplib::Client client_;
};

}  // namespace devserver_test
