// The device and app description sent at login. MessagePack: a 13-element array, key = position;
// JSON: an object with the field names.
#pragma once

#include <string>

#include "backend/wire/MsgPackFields.h"

namespace backend::wire {

struct LoginInfo {
    static constexpr const char* kTypeName = "backend::wire::LoginInfo";
    static constexpr const char* kSdkVersion = "1.2.1.1";

    std::string appId;
    std::string deviceId;
    std::string version;
    int os = 1;
    std::string pkName;
    std::string sdkVersion = kSdkVersion;
    std::string deviceName;
    std::string deviceModel;
    std::string deviceType;
    std::string operatingSystemFamily;
    std::string processorType;
    int processorCount = 0;
    int systemMemorySize = 0;

    LoginInfo() = default;
    // Every device field read from the platform; `os` is the platform's own code.
    explicit LoginInfo(const std::string& appId);
    // The same with `os` replaced by `platform` (no package name on a web build, code 3).
    LoginInfo(const std::string& appId, int platform);
    LoginInfo(const std::string& appId, const std::string& deviceId, const std::string& version, int platform,
              const std::string& packageName);

    // App id, device id and version all present.
    bool IsValid() const { return !appId.empty() && !deviceId.empty() && !version.empty(); }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("appId", s.appId);
        v("deviceId", s.deviceId);
        v("version", s.version);
        v("os", s.os);
        v("pkName", s.pkName);
        v("sdkVersion", s.sdkVersion);
        v("deviceName", s.deviceName);
        v("deviceModel", s.deviceModel);
        v("deviceType", s.deviceType);
        v("operatingSystemFamily", s.operatingSystemFamily);
        v("processorType", s.processorType);
        v("processorCount", s.processorCount);
        v("systemMemorySize", s.systemMemorySize);
    }
    template <class Self, class V>
    static void Keys(Self& s, V& v) {
        v(s.appId);
        v(s.deviceId);
        v(s.version);
        v(s.os);
        v(s.pkName);
        v(s.sdkVersion);
        v(s.deviceName);
        v(s.deviceModel);
        v(s.deviceType);
        v(s.operatingSystemFamily);
        v(s.processorType);
        v(s.processorCount);
        v(s.systemMemorySize);
    }
};

// Blanks (spaces, tabs, line breaks) trimmed from both ends.
std::string TrimBlanks(const std::string& text);

}  // namespace backend::wire
