// Access tokens: random, held in memory only (never written to the database or a log), each valid
// for the token life from its issue on the server's clock.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "devserver/Clock.h"

namespace devserver {

class Tokens {
  public:
    Tokens(const Clock& clock, double ttlSeconds)
        : clock_(clock), ttlMicros_(static_cast<int64_t>(ttlSeconds * 1e6)) {}

    std::string Issue(const std::string& userId);

    enum class Check { Valid, Missing, Unknown, Expired };
    struct Result {
        Check check = Check::Missing;
        std::string userId;  // set when valid
    };
    // `token` is the bearer parameter ("" when the request carried none).
    Result Verify(const std::string& token);

    // Every token issued so far is expired from now on.
    void ExpireAll();

  private:
    struct Entry {
        std::string userId;
        int64_t expiresAtMicros;
    };
    const Clock& clock_;
    int64_t ttlMicros_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> tokens_;
};

}  // namespace devserver
