// The server's clock: real UTC shifted by a fixed offset (--clock-offset) and by whatever the tests
// have advanced it (/_dev/clock). Login answers carry its time as a tick count; tokens expire on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace devserver {

class Clock {
  public:
    explicit Clock(double offsetSeconds = 0) : offsetMicros_(static_cast<int64_t>(offsetSeconds * 1e6)) {}

    // Microseconds since 1970-01-01 00:00:00 UTC on the server's clock.
    int64_t NowUnixMicros() const;
    double NowSeconds() const { return static_cast<double>(NowUnixMicros()) / 1e6; }
    // 100-nanosecond units since 0001-01-01 00:00:00 UTC, as the wire carries times.
    int64_t NowTicks() const { return UnixMicrosToTicks(NowUnixMicros()); }
    // "2026-12-26T01:02:03.456Z"
    std::string NowIso() const;

    void Advance(double seconds) { advancedMicros_ += static_cast<int64_t>(seconds * 1e6); }

    static constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
    static int64_t UnixMicrosToTicks(int64_t micros) { return kUnixEpochTicks + micros * 10; }

  private:
    int64_t offsetMicros_;
    std::atomic<int64_t> advancedMicros_{0};
};

}  // namespace devserver
