// GET /api/config?appId=..&deviceId=..&platform=..  -> the remote configuration as JSON.
//
// The default answer points every role's base URL at this server, so a client that applies the
// `domains` map keeps talking to it; --config FILE lays its members over the default (a test may
// give a map that lacks a role on purpose). In domain values "{base}" stands for this server's
// base URL.
#include <charconv>

#include "devserver/services/Services.h"

namespace devserver {

namespace {

const char* kDomainRoles[] = {"sso", "pliqProd", "pliqDev", "game", "ads", "pliqAnalytic", "pliqSessionTime"};

nlohmann::ordered_json Answer(const ServerState& state) {
    nlohmann::ordered_json domains = nlohmann::ordered_json::object();
    for (const char* role : kDomainRoles) domains[role] = state.baseUrl;
    nlohmann::ordered_json answer{{"environment", 0},
                                  {"data", ""},
                                  {"enableLogError", false},
                                  {"eventTypes", nlohmann::ordered_json::object()},
                                  {"domains", domains}};
    for (auto it = state.configAnswer.begin(); it != state.configAnswer.end(); ++it)
        answer[it.key()] = it.value();
    if (answer["domains"].is_object()) {
        for (auto& value : answer["domains"]) {
            if (!value.is_string()) continue;
            std::string text = value.get<std::string>();
            for (size_t at; (at = text.find("{base}")) != std::string::npos;)
                text.replace(at, 6, state.baseUrl);
            value = text;
        }
    }
    return answer;
}

void GetConfig(Call& call) {
    call.RequireNoBody();
    call.RequireContentType(kJsonType);
    call.RequireQuery({"appId", "deviceId", "platform"});
    std::string appId = call.Param("appId");
    if (appId.empty()) throw HttpError(400, "missing app id (appId is empty)");
    call.RequireKnownApp(appId);
    std::string platform = call.Param("platform");
    int code = 0;
    auto [end, ec] = std::from_chars(platform.data(), platform.data() + platform.size(), code);
    if (ec != std::errc() || end != platform.data() + platform.size() || code < 1 || code > 3)
        throw HttpError(400, "platform is \"" + platform + "\", not 1, 2 or 3");
    // The device id may be empty: a platform that cannot name the device still gets its configuration.
    call.ReplyJson(Answer(call.state));
}

}  // namespace

void AddConfigRoutes(Router& router, Database&) {
    router.Add({"GET", "/api/config", Auth::None, GetConfig});
}

}  // namespace devserver
