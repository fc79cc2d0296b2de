/*
 * Builds login records from the engine's device data or from values the caller passes; each
 * constructor here trims the app id and leaves sdkVersion at its default.
 */
#include "backend/wire/LoginInfo.h"

#include "engine/platform/Device.h"

namespace backend::wire {

namespace {
constexpr int kWebPlatform = 3;
}

std::string TrimBlanks(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    // For " ab " first is 1 and last is 2, so two characters are kept.
    return text.substr(first, last - first + 1);
}

LoginInfo::LoginInfo(const std::string& appId) {
    const engine::DeviceInfo& device = engine::Device::Info();
    this->appId = TrimBlanks(appId);
    deviceId = device.deviceId;
    version = device.appVersion;
    os = device.platformCode;
    if (os != kWebPlatform) pkName = device.packageName;
    deviceName = device.deviceName;
    deviceModel = device.model;
    deviceType = device.deviceType;
    operatingSystemFamily = device.operatingSystemFamily;
    processorType = device.processorType;
    processorCount = device.processorCount;
    systemMemorySize = device.systemMemoryMB;
}

LoginInfo::LoginInfo(const std::string& appId, int platform) : LoginInfo(appId) {
    // The delegated constructor chose pkName by the device's own code, so it is chosen again for
    // the new one: 3 empties it, others take the package name.
    os = platform;
    pkName = platform == kWebPlatform ? std::string() : engine::Device::Info().packageName;
}

// The hardware fields keep their defaults, empty or 0.
LoginInfo::LoginInfo(const std::string& appId, const std::string& deviceId, const std::string& version,
                     int platform, const std::string& packageName)
    : appId(TrimBlanks(appId)), deviceId(deviceId), version(version), os(platform), pkName(packageName) {}

}  // namespace backend::wire
