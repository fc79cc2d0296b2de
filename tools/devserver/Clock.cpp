/*
 * Adds both shifts to the system time and formats the sum as UTC text.
 */
#include "devserver/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace devserver {

int64_t Clock::NowUnixMicros() const {
    auto real = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return real + offsetMicros_ + advancedMicros_.load();
}

std::string Clock::NowIso() const {
    int64_t micros = NowUnixMicros();
    std::time_t secs = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    ::gmtime_r(&secs, &tm);
    char text[96];
    // Milliseconds are cut, not rounded: 456789 microseconds print as .456. The tm fields count
    // years from 1900 and months from 0, hence the additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>((micros % 1000000) / 1000));
    return text;
}

}  // namespace devserver
