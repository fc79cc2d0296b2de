/*
 * Keeps two tables of base URLs: a source table by key, filled from BuiltIn on first use, and the
 * active role fields that requests read. SetDomain copies the one into the other. ReplaceSources,
 * UseOneBase and ResetSources change only the source table, so the active fields keep their old
 * URLs until SetDomain runs again.
 */
#include "backend/core/DomainHelper.h"

#include <stdexcept>
#include <vector>

#include "engine/io/Log.h"
#include "engine/net/Http.h"

namespace backend {

namespace {

// The shipped build has no public backend yet: its built-in addresses name nothing (".invalid"
// never resolves), so without --backend the client simply finds no network.
std::map<std::string, std::string> BuiltIn() {
    return {
        {"sso", "https://sso.hexstack.invalid"},
        {"pliqProd", "https://sdk.hexstack.invalid"},
        {"pliqDev", "https://dev.hexstack.invalid"},
        {"game", "https://game.hexstack.invalid"},
        {"ads", "https://ads.hexstack.invalid"},
        {"pliqAnalytic", "https://analytics.hexstack.invalid"},
        {"pliqSessionTime", "https://session.hexstack.invalid"},
        {"config", "https://config.hexstack.invalid"},
    };
}

// The table is built at the first call, so code that asks for it during static initialisation
// still finds it filled.
std::map<std::string, std::string>& Sources() {
    static std::map<std::string, std::string> sources = BuiltIn();
    return sources;
}

std::string StripSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

void DomainHelper::SetDomain(Environment environment) {
    auto& s = Sources();
    if (environment == Environment::Development) {
        const std::string& dev = s["pliqDev"];
        domainSSO = domainPliq = domainGame = domainAds = domainAnalytic = domainSessionTime = dev;
    } else {
        domainSSO = s["sso"];
        domainPliq = s["pliqProd"];
        domainGame = s["game"];
        domainAds = s["ads"];
        domainAnalytic = s["pliqAnalytic"];
        domainSessionTime = s["pliqSessionTime"];
    }
    // The configuration base is the same in both environments, so it is set outside the branch.
    domainPliqConfig = s["config"];
}

void DomainHelper::ReplaceSources(const std::map<std::string, std::string>& domains) {
    // "config" is not in this list, so a remote map cannot move the address the configuration
    // itself comes from.
    static const std::vector<std::string> order = {"game", "pliqProd",     "pliqDev",        "sso",
                                                   "ads",  "pliqAnalytic", "pliqSessionTime"};
    for (const std::string& key : order) {
        auto it = domains.find(key);
        if (it == domains.end()) throw std::out_of_range("the domains have no '" + key + "'");
        std::string why;
        if (!engine::net::IsAllowedUrl(it->second, &why)) {
            engine::Log::Warning("Pliq: domain '" + key + "' kept; '" + it->second + "' refused: " + why);
            continue;
        }
        Sources()[key] = StripSlash(it->second);
    }
}

void DomainHelper::UseOneBase(const std::string& base) {
    std::string url = StripSlash(base);
    for (auto& [key, value] : Sources()) value = url;
}

void DomainHelper::ResetSources() {
    Sources() = BuiltIn();
}

std::string DomainHelper::Source(const std::string& key) {
    auto it = Sources().find(key);
    return it == Sources().end() ? std::string() : it->second;
}

}  // namespace backend
