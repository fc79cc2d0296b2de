// The backend's base URLs by role. A source table (built-in values, replaced key by key by the
// remote configuration's `domains` map) and the active table derived from it for an environment.
// URLs are formed by plain concatenation of a base (no trailing slash) and a path starting with "/".
#pragma once

#include <map>
#include <string>

#include "backend/core/Environment.h"

namespace backend {

class DomainHelper {
  public:
    // Active, by role.
    static inline std::string domainSSO;
    static inline std::string domainPliq;
    static inline std::string domainGame;
    static inline std::string domainAds;
    static inline std::string domainAnalytic;
    static inline std::string domainSessionTime;
    static inline std::string domainPliqConfig;

    // Recomputes the active table from the sources.
    static void SetDomain(Environment environment);

    // Replaces sources from a remote `domains` map in the order "game", "pliqProd", "pliqDev", "sso",
    // "ads", "pliqAnalytic", "pliqSessionTime". A value that is not an http(s) URL, or is plain HTTP
    // to anything but a loopback address, keeps the previous source (with a log line). Throws
    // std::out_of_range at the first missing key; sources replaced before it stay replaced.
    static void ReplaceSources(const std::map<std::string, std::string>& domains);

    // Every source, the configuration base included, set to one base URL (a local server).
    static void UseOneBase(const std::string& base);
    // The built-in sources again.
    static void ResetSources();

    static std::string Source(const std::string& key);
};

}  // namespace backend
