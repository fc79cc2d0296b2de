/*
 * Converts between engine dates and seconds, splits and prints durations, and makes random strings
 * and their SHA-256 hex form through OpenSSL. The duration helpers drop fractions through Whole
 * before any integer division or remainder, so the parts agree with each other. The date and
 * duration functions report no errors, while the two OpenSSL ones throw when the library fails.
 */
#include "backend/services/Utils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace backend {

namespace {

// Built on the first call and shared afterwards, so both conversions use the same starting point
// and undo each other up to rounding.
const engine::DateTime& Epoch2000() {
    static const engine::DateTime epoch(2000, 1, 1);
    return epoch;
}

// Whole units of a value, the fraction dropped toward zero (negative values stay negative).
long long Whole(double value) {
    return static_cast<long long>(std::trunc(value));
}

// The buffer fits three 20-character numbers, two colons and the terminator. A pattern with two
// fields ignores c.
std::string Format(const char* pattern, long long a, long long b, long long c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

}  // namespace

double Utils::ConvertToUnixTime(const engine::DateTime& time) {
    return (time - Epoch2000()).TotalSeconds();
}

engine::DateTime Utils::ConvertFromUnixTime(double seconds) {
    return Epoch2000().AddSeconds(seconds);
}

int Utils::GetHours(double seconds) {
    return static_cast<int>(Whole(seconds / 3600.0));
}

// The remainder removes full hours: 3725 seconds are 62 whole minutes, which gives 2, beside 1
// from GetHours and 5 from GetSeconds.
int Utils::GetMinutes(double seconds) {
    return static_cast<int>(Whole(seconds / 60.0) % 60);
}

int Utils::GetSeconds(double seconds) {
    return static_cast<int>(Whole(seconds) % 60);
}

std::string Utils::FormatTime(double minutes) {
    long long whole = Whole(minutes);
    // From an hour on the sign shows on the hours alone, as llabs strips it from the minutes:
    // -75.5 is cut to -75 and prints "-1:15:00".
    if (minutes >= 60 || minutes <= -60)
        return Format("%lld:%02lld:%02lld", whole / 60, std::llabs(whole % 60), 0);
    return Format("%02lld:%02lld", whole, 0);
}

std::string Utils::FormatTimeSecond(double seconds) {
    long long whole = Whole(seconds);
    if (seconds >= 3600 || seconds <= -3600)
        return Format("%lld:%02lld:%02lld", whole / 3600, std::llabs((whole / 60) % 60),
                      std::llabs(whole % 60));
    return Format("%02lld:%02lld", whole / 60, std::llabs(whole % 60));
}

std::string Utils::GenerateRandomString(int length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    static const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    while (static_cast<int>(out.size()) < length) {
        unsigned char bytes[16];
        if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no cryptographic random bytes");
        for (unsigned char b : bytes) {
            // The alphabet has exactly 64 characters, so a byte below 64 is an index as it stands
            // and each character is equally likely. About three bytes in four are dropped, which
            // is why the outer loop keeps drawing blocks of 16.
            if (static_cast<int>(out.size()) < length && b < 64) out += alphabet[b];
        }
    }
    return out;
}

std::string Utils::GenerateSHA256NonceFromRawNonce(const std::string& rawNonce) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(rawNonce.data(), rawNonce.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // Two digits per byte, high half first, keep leading zeros: 0x0A becomes "0a".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace backend
