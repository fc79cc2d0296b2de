// Facts about the device the game runs on (for tracking records, the support mail and the backend
// login). The platform installs its own; the default describes an unknown device honestly.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct DeviceInfo {
    std::string deviceId;  // stable per installation
    std::string model = "unknown";
    std::string operatingSystem = "unknown";
    std::string language = "en";  // two-letter code
    std::string country = "";     // two-letter code when known
    std::string appVersion = HEXSTACK_VERSION;
    std::string platformName = "unknown";  // "desktop", "headless", later "android"
    // For the backend's login description; "" or 0 where the platform cannot tell.
    std::string packageName = "com.hexstack.game";
    std::string deviceName;             // the user-visible name
    std::string deviceType;             // "Handheld", "Desktop", ...
    std::string operatingSystemFamily;  // "Linux", "Android", ...
    std::string processorType;
    int processorCount = 0;
    int systemMemoryMB = 0;
    int platformCode = 1;    // the backend's platform code: 1 Android and desktop, 2 iOS, 3 web
    std::string appKeyHash;  // the app's signing identity, for the tester upload ("" where there is none)
};

class Device {
  public:
    static void SetInfo(DeviceInfo info) { Slot() = std::move(info); }
    static const DeviceInfo& Info() { return Slot(); }

  private:
    static DeviceInfo& Slot() {
        static DeviceInfo info;
        return info;
    }
};

}  // namespace engine
