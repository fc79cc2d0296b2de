// The records of the login exchange as they travel, read and written here on their own (the server
// shares no code with the game's client, so it checks what the client really sends).
//
// MessagePack records are arrays whose element index is the field's key; the server reads them
// strictly: the exact element count, the exact types, UTF-8 strings, the shortest encodings and no
// bytes after the record. Every violation is an HttpError 400 naming the element.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace devserver {

struct LoginInfo {
    std::string appId;                  // 0
    std::string deviceId;               // 1
    std::string version;                // 2
    int64_t os = 0;                     // 3: 1 Android, 2 iOS, 3 web
    std::string pkName;                 // 4
    std::string sdkVersion;             // 5
    std::string deviceName;             // 6
    std::string deviceModel;            // 7
    std::string deviceType;             // 8
    std::string operatingSystemFamily;  // 9
    std::string processorType;          // 10
    int64_t processorCount = 0;         // 11
    int64_t systemMemorySize = 0;       // 12

    static constexpr int kElements = 13;
    static LoginInfo FromMsgPack(std::string_view body);
    static LoginInfo FromJson(std::string_view body);
    nlohmann::ordered_json ToJson() const;
};

struct LoginResponse {
    std::string accessToken;         // 0
    int64_t utcTime = 0;             // 1: ticks
    std::string userId;              // 2
    int64_t logBatchSize = 0;        // 3
    int64_t delayTimeSendScore = 0;  // 4
    int64_t delaySendTimePlay = 0;   // 5
    bool isTest = false;             // 6
    bool isNew = false;              // 7
    bool allowTracking = false;      // 8

    std::string ToMsgPack() const;
    nlohmann::ordered_json ToJson() const;
};

// {"StatusCode": status, "Message": message}
nlohmann::ordered_json ErrorMessageJson(int status, const std::string& message);

bool IsValidUtf8(std::string_view text);

}  // namespace devserver
