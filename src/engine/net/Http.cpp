/*
 * Forwards requests to the installed transport engine and holds the URL parsing and the plain-HTTP
 * rule. The engine sits in a global shared pointer behind a mutex; Start, StartBackground and Pump
 * work on their own copy of it, so an uninstall during the call does not destroy the engine in
 * use. IsAllowedUrl builds on ParseHttpUrl for the parts and on IsLoopbackHost for the decision.
 */
#include "engine/net/Http.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/io/Log.h"

namespace engine::net {

namespace {

std::mutex gMutex;
std::shared_ptr<HttpEngine> gEngine;

HttpResponse NoTransport() {
    HttpResponse r;
    r.error = "no HTTP transport";
    return r;
}

std::shared_ptr<HttpEngine> Current() {
    // The lock ends with this function, so the engine runs without it and its callbacks can call
    // Http again without deadlock.
    std::lock_guard<std::mutex> lock(gMutex);
    return gEngine;
}

}  // namespace

void Http::Install(std::shared_ptr<HttpEngine> engine) {
    std::lock_guard<std::mutex> lock(gMutex);
    gEngine = std::move(engine);
}

void Http::Uninstall(const HttpEngine* engine) {
    std::lock_guard<std::mutex> lock(gMutex);
    // The comparison lets an old engine uninstall itself late without removing its replacement.
    if (gEngine.get() == engine) gEngine.reset();
}

HttpEngine* Http::Engine() {
    // The raw pointer keeps nothing alive; it is usable only while another owner holds the engine,
    // and is null when none is installed.
    return Current().get();
}

std::unique_ptr<HttpCall> Http::Start(HttpRequest request) {
    if (auto engine = Current()) return engine->Start(std::move(request));
    return std::make_unique<FinishedCall>(NoTransport());
}

void Http::StartBackground(HttpRequest request, std::function<void(HttpResponse)> onDone) {
    if (auto engine = Current()) {
        engine->StartBackground(std::move(request), std::move(onDone));
        return;
    }
    // Here the completion runs on the calling thread before StartBackground returns, so the caller
    // must be ready for it beforehand.
    if (onDone) onDone(NoTransport());
}

void Http::Pump() {
    if (auto engine = Current()) engine->Pump();
}

// parts is written only on success and may be null when only the verdict matters.
bool ParseHttpUrl(const std::string& url, UrlParts* parts) {
    auto sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no blanks or controls
    std::size_t start = sep + 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // User info ends at the last '@'. For "localhost@other" the host is "other", so the text
    // before it plays no part in the loopback test.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host, port;
    // An IPv6 address contains colons itself, so the port is looked for only after the bracket:
    // "[::1]:8080" gives "::1" and "8080".
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else {
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    int portNumber = scheme == "https" ? 443 : 80;
    if (!port.empty()) {
        // Five digits at most keep stoi within range; 70000 gets past this check and fails the
        // next one. An empty port, as in "host:", keeps the default.
        if (port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        portNumber = std::stoi(port);
        if (portNumber < 1 || portNumber > 65535) return false;
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (parts) *parts = UrlParts{scheme, host, portNumber};
    return true;
}

// Expects the host as ParseHttpUrl returns it, in lower case and without brackets.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts.
    int partsSeen = 0;
    std::size_t i = 0;
    int first = -1;
    while (i <= host.size()) {
        std::size_t dot = host.find('.', i);
        std::string part = host.substr(i, dot == std::string::npos ? std::string::npos : dot - i);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        int value = std::stoi(part);
        if (value > 255) return false;
        if (partsSeen == 0) first = value;
        ++partsSeen;
        if (dot == std::string::npos) break;
        i = dot + 1;
    }
    return partsSeen == 4 && first == 127;
}

bool IsAllowedUrl(const std::string& url, std::string* why) {
    UrlParts parts;
    if (!ParseHttpUrl(url, &parts)) {
        if (why) *why = "not an http or https URL";
        return false;
    }
    // ParseHttpUrl has lowered the scheme and let through only http and https, so this exact
    // comparison is enough.
    if (parts.scheme == "http" && !IsLoopbackHost(parts.host)) {
        if (why) *why = "plain HTTP is allowed only to loopback addresses";
        return false;
    }
    return true;
}

}  // namespace engine::net
