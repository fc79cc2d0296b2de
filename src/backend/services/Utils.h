// Formatting and random-text helpers of the backend client (no state).
#pragma once

#include <string>

#include "engine/time/DateTime.h"

namespace backend {

class Utils {
  public:
    // Seconds since 2000-01-01 00:00:00 UTC (the epoch is the year 2000, not 1970).
    static double ConvertToUnixTime(const engine::DateTime& time);
    static engine::DateTime ConvertFromUnixTime(double seconds);
    // Whole hours; minutes within the hour; seconds within the minute (fractions dropped).
    static int GetHours(double seconds);
    static int GetMinutes(double seconds);
    static int GetSeconds(double seconds);
    // "H:MM:00" from 60 minutes on (or -60 and below), else "MM:00".
    static std::string FormatTime(double minutes);
    // "H:MM:SS" from 3600 seconds on (or -3600 and below), else "MM:SS".
    static std::string FormatTimeSecond(double seconds);
    // `length` characters of "0-9A-Z" (without W) "a-z-._" drawn from a cryptographic source;
    // std::invalid_argument "Expected nonce to have positive length" for 0 or less.
    static std::string GenerateRandomString(int length);
    // SHA-256 of the text's UTF-8 bytes, 64 lower-case hex digits.
    static std::string GenerateSHA256NonceFromRawNonce(const std::string& rawNonce);
};

}  // namespace backend
