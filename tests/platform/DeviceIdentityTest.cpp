// The device id the backend sees: stable, app-specific, never the machine's own id.
#include <gtest/gtest.h>

#include "platform/common/DeviceIdentity.h"
#include "support/TempDir.h"

using platform::DeviceSources;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(DeviceIdentity, AMachineIdBecomesAStableKeyedHashOfIt) {
    TempDir dir;
    const std::string machineId = "4c4c4544004e4b10804bb4c04f564433";
    // The newline at the end is how the system's own file looks.
    WriteFile(dir.path() / "machine-id", machineId + "\n");
    DeviceSources sources{dir / "machine-id", dir / "data"};
    std::string id = platform::StableDeviceId(sources);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, machineId);
    // Not even the first eight characters of the machine's id may turn up anywhere in the result.
    EXPECT_EQ(id.find(machineId.substr(0, 8)), std::string::npos);
    EXPECT_EQ(platform::StableDeviceId(sources), id) << "stable";
    // Only the first digit differs, 5 for 4, and that must be enough to change the id.
    WriteFile(dir.path() / "machine-id", "5c4c4544004e4b10804bb4c04f564433\n");
    EXPECT_NE(platform::StableDeviceId(sources), id) << "another machine, another id";
}

TEST(DeviceIdentity, WithoutAMachineIdARandomIdIsKeptInTheDataFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "data");
    // The missing file forces the fallback to an id kept in the data folder.
    DeviceSources sources{dir / "no-such-file", dir / "data"};
    std::string id = platform::StableDeviceId(sources);
    ASSERT_EQ(id.size(), 32u);
    // The second call has to find this file to return the same id; the newline is not part of the
    // id.
    EXPECT_EQ(ReadFile(dir.path() / "data" / "device-id"), id + "\n");
    EXPECT_EQ(platform::StableDeviceId(sources), id) << "made once";
    // An empty data folder on the same machine gives a different id, so the fallback is random and
    // not derived from the machine.
    TempDir other;
    std::filesystem::create_directories(other.path() / "data");
    EXPECT_NE(platform::StableDeviceId(DeviceSources{dir / "no-such-file", other / "data"}), id);
}

TEST(DeviceIdentity, TheDescriptionNamesThisMachine) {
    TempDir dir;
    // With no machine id here either, the 32 characters checked at the end come from the fallback.
    engine::DeviceInfo info = platform::DescribeDevice("headless", DeviceSources{dir / "none", dir.str()});
    EXPECT_EQ(info.platformName, "headless");
    EXPECT_EQ(info.appVersion, HEXSTACK_VERSION);
    EXPECT_EQ(info.language.size(), 2u);
    EXPECT_GT(info.processorCount, 0);
    EXPECT_GT(info.systemMemoryMB, 0);
    EXPECT_FALSE(info.operatingSystem.empty());
    EXPECT_EQ(info.deviceId.size(), 32u);
}
