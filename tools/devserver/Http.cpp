/*
 * Gives handlers their request checks and replies, and finds the route for a request. A failed
 * check throws HttpError, which ends the handler before it replies. JSON replies go through
 * DumpJson and then ReplyBytes, which sets both status and body. Router keeps routes in the order
 * they were added and tries exact paths before prefixes.
 */
#include "devserver/Http.h"

#include <algorithm>

namespace devserver {

std::string DumpJson(const nlohmann::ordered_json& body) {
    // Invalid UTF-8 in a string is written as the replacement character; the default handler would
    // throw instead.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Call::RequireContentType(const std::string& type) const {
    if (!req.has_header("Content-Type"))
        throw HttpError(415, "missing Content-Type header (expected " + type + ")");
    std::string value = req.get_header_value("Content-Type");
    // Without a ';' find gives npos and the whole value is kept. "application/json ;
    // charset=utf-8" is cut to "application/json " and then trimmed. The comparison is
    // case-sensitive.
    std::string bare = value.substr(0, value.find(';'));
    while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    if (bare != type) throw HttpError(415, "Content-Type is \"" + value + "\", expected " + type);
}

void Call::RequireNoBody() const {
    if (!req.body.empty()) throw HttpError(400, req.method + " " + req.path + " takes no body");
}

void Call::RequireQuery(const std::vector<std::string>& names) const {
    // This pass refuses extra names; the next one finds missing and repeated ones.
    for (const auto& [key, value] : req.params) {
        if (std::find(names.begin(), names.end(), key) == names.end())
            throw HttpError(400, "unknown query parameter \"" + key + "\"");
    }
    for (const std::string& name : names) {
        size_t n = req.get_param_value_count(name);
        if (n == 0) throw HttpError(400, "missing query parameter \"" + name + "\"");
        if (n > 1)
            throw HttpError(400, "query parameter \"" + name + "\" given " + std::to_string(n) + " times");
    }
}

void Call::RequireKnownApp(const std::string& appId) const {
    if (state.appIds.empty()) return;
    if (std::find(state.appIds.begin(), state.appIds.end(), appId) == state.appIds.end())
        throw HttpError(400, "unknown app id \"" + appId + "\"");
}

void Call::ReplyJson(const nlohmann::ordered_json& body, int status) {
    ReplyBytes(DumpJson(body), kJsonType, status);
}

void Call::ReplyBytes(std::string body, const std::string& contentType, int status) {
    res.status = status;
    res.set_content(std::move(body), contentType.c_str());
}

void Router::Add(Route route) {
    routes_.push_back(std::move(route));
}

// The pointer leads into routes_, so a later Add may invalidate it.
const Route* Router::Find(const std::string& method, const std::string& path, bool* pathKnown) const {
    *pathKnown = false;
    for (const Route& r : routes_) {
        if (r.prefix || r.path != path) continue;
        *pathKnown = true;
        if (r.method == method) return &r;
    }
    // A path known exactly but with another method stops here, so a prefix route cannot take it
    // over.
    if (*pathKnown) return nullptr;
    for (const Route& r : routes_) {
        // The path must be longer than the prefix, so "/api/mail/read/" alone does not match its
        // own prefix route. Among matching prefixes the first one added wins, not the longest.
        if (!r.prefix || path.size() <= r.path.size() || path.compare(0, r.path.size(), r.path) != 0)
            continue;
        *pathKnown = true;
        if (r.method == method) return &r;
    }
    return nullptr;
}

}  // namespace devserver
