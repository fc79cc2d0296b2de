/*
 * Issues bearer tokens and later tells whether a presented one is valid, expired or unknown. The
 * methods share one table under one mutex, and time comes from the server's clock, so moving that
 * clock forward ages the tokens.
 */
#include "devserver/Tokens.h"

#include <random>

namespace devserver {

namespace {

// Eight 32-bit words give eight hex digits each, lowest first: 64 digits. The device is shared, so
// calls take turns.
std::string RandomToken() {
    static std::mutex mutex;
    static std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::lock_guard<std::mutex> lock(mutex);
    std::string token;
    token.reserve(64);
    for (int i = 0; i < 8; ++i) {
        uint32_t word = device();
        for (int j = 0; j < 8; ++j, word >>= 4) token.push_back(hex[word & 0xF]);
    }
    return token;
}

}  // namespace

std::string Tokens::Issue(const std::string& userId) {
    std::string token = RandomToken();
    std::lock_guard<std::mutex> lock(mutex_);
    // Forget tokens that expired an hour ago so a long session does not grow the table; newer ones
    // stay so that their answer says "expired" rather than "unknown".
    int64_t forgetBefore = clock_.NowUnixMicros() - 3600LL * 1000000;
    for (auto it = tokens_.begin(); it != tokens_.end();)
        it = it->second.expiresAtMicros <= forgetBefore ? tokens_.erase(it) : std::next(it);
    tokens_[token] = Entry{userId, clock_.NowUnixMicros() + ttlMicros_};
    return token;
}

Tokens::Result Tokens::Verify(const std::string& token) {
    Result r;
    if (token.empty()) return r;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = tokens_.find(token);
    if (it == tokens_.end()) {
        r.check = Check::Unknown;
    } else if (it->second.expiresAtMicros <= clock_.NowUnixMicros()) {
        r.check = Check::Expired;
    } else {
        r.check = Check::Valid;
        r.userId = it->second.userId;
    }
    return r;
}

void Tokens::ExpireAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_.NowUnixMicros();
    // min leaves tokens already expired at their older time, so Issue still forgets them on
    // schedule; now itself counts as expired because Verify compares with <=.
    for (auto& [token, entry] : tokens_) entry.expiresAtMicros = std::min(entry.expiresAtMicros, now);
}

}  // namespace devserver
