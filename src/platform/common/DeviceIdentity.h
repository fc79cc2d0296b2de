// What the game may know about the machine it runs on. The device id is never the machine's raw id:
// it is an HMAC-SHA-256 of /etc/machine-id under a key of this game's own (stable, and useless for
// matching the machine across programs), or, where the machine has no id, a random id made once and
// kept in the data folder ("device-id").
#pragma once

#include <string>

#include "engine/platform/Device.h"

namespace platform {

struct DeviceSources {
    std::string machineIdPath = "/etc/machine-id";
    std::string dataDir;  // where a random id is kept when there is no machine id
};

std::string StableDeviceId(const DeviceSources& sources);
// The whole description for `platformName` ("desktop", "headless").
engine::DeviceInfo DescribeDevice(const std::string& platformName, const DeviceSources& sources);

}  // namespace platform
