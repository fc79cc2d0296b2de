/*
 * Describes the Linux machine the game runs on, from system files, uname, sysconf and the
 * environment. DescribeDevice gathers the parts, and each lookup has a fallback, so a missing
 * source leaves a default instead of failing the whole. StableDeviceId is the one part that may
 * write to disk, when it has to make up an id and keep it.
 */
#include "platform/common/DeviceIdentity.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace platform {

namespace {

// Part of every derived id: changing this text gives each machine with a machine id a new device
// id.
constexpr const char* kIdKey = "hexstack device id v1";

// High half of the byte first: 0x3f becomes "3f", and 16 bytes become 32 digits.
std::string Hex(const unsigned char* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Empty when the file is missing, unreadable or empty, so callers need only one check.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

std::string OsName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            // 12 is the length of "PRETTY_NAME=". The quotes go only when both are there.
            std::string v = line.substr(12);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
    return "unknown";
}

// The first variable that names a language wins: "de_DE.UTF-8" gives "de". "C" and "POSIX" name
// none, so the next variable is tried.
std::string Language() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s.rfind("C.", 0) == 0 || s == "POSIX") continue;
        if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
            std::isalpha(static_cast<unsigned char>(s[1])))
            return std::string{static_cast<char>(std::tolower(s[0])), static_cast<char>(std::tolower(s[1]))};
    }
    return "en";
}

std::string ProcessorType() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string v = line.substr(colon + 1);
                v.erase(0, v.find_first_not_of(' '));
                return v;
            }
        }
    }
    return {};
}

int MemoryMB() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 4194304 pages of 4096 bytes
    // give 16384.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace

std::string StableDeviceId(const DeviceSources& sources) {
    std::string machineId = FirstLine(sources.machineIdPath);
    if (!machineId.empty()) {
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (HMAC(EVP_sha256(), kIdKey, static_cast<int>(std::char_traits<char>::length(kIdKey)),
                 reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), mac, &len))
            return Hex(mac, 16);
    }
    if (sources.dataDir.empty()) return {};
    std::string path = engine::Paths::Combine(sources.dataDir, "device-id");
    std::string kept = FirstLine(path);
    // A damaged or hand-edited file fails this test and is replaced by a new id.
    if (kept.size() == 32 && kept.find_first_not_of("0123456789abcdef") == std::string::npos) return kept;
    unsigned char random[16];
    // Without good random bytes the id stays empty, so that machines do not end up sharing one.
    if (RAND_bytes(random, sizeof random) != 1) return {};
    std::string id = Hex(random, sizeof random);
    std::string error;
    // The id still serves this run, but the next run will not find it and makes another.
    if (!engine::Files::WriteAtomic(path, id + "\n", true, &error))
        engine::Log::Warning("device: cannot keep the device id: " + error);
    return id;
}

engine::DeviceInfo DescribeDevice(const std::string& platformName, const DeviceSources& sources) {
    engine::DeviceInfo info;
    info.deviceId = StableDeviceId(sources);
    info.platformName = platformName;
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    info.model = product.empty() ? "PC" : product;
    info.operatingSystem = OsName();
    info.language = Language();
    info.appVersion = HEXSTACK_VERSION;
    info.deviceType = "Desktop";
    info.operatingSystemFamily = "Linux";
    info.processorType = ProcessorType();
    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell; that becomes 0.
    info.processorCount = cpus > 0 ? static_cast<int>(cpus) : 0;
    info.systemMemoryMB = MemoryMB();
    info.platformCode = 1;
    return info;
}

}  // namespace platform
