// What a service handler sees: the request, helpers that check it strictly (each failure is an
// HttpError), the reply, and the server's shared state. Handlers are registered in a routing table
// by method and exact path; each service group adds its routes from its own file (services/).
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "devserver/AdsSettings.h"
#include "devserver/Clock.h"
#include "devserver/Database.h"
#include "devserver/HttpError.h"
#include "devserver/Tokens.h"

namespace devserver {

inline constexpr const char* kJsonType = "application/json";
inline constexpr const char* kMsgPackType = "application/x-msgpack";

// What the login answer carries besides the token, the time and the user (--login-answer).
struct LoginSettings {
    int64_t logBatchSize = 10;
    int64_t delayTimeSendScore = 20;
    int64_t delaySendTimePlay = 0;
    bool allowTracking = true;
    bool isTest = false;
};

// The state every handler shares; it outlives every request.
struct ServerState {
    Clock& clock;
    Tokens& tokens;
    Database& db;
    std::string baseUrl;                  // "http://127.0.0.1:PORT", set once the port is bound
    std::vector<std::string> appIds;      // accepted app ids; empty accepts any non-empty one
    nlohmann::ordered_json configAnswer;  // members laid over the default configuration answer
    LoginSettings login;
    AdsSettings ads;  // the in-house ads routes
};

class Call {
  public:
    Call(const httplib::Request& req, httplib::Response& res, ServerState& state, int64_t requestId)
        : req(req), res(res), state(state), requestId(requestId) {}

    const httplib::Request& req;
    httplib::Response& res;
    ServerState& state;
    const int64_t requestId;  // the row of this request in the requests table
    std::string userId;       // the bearer's user on routes that need a token
    std::string pathTail;     // on a prefix route, the decoded rest of the path after the prefix

    // 415 unless the Content-Type header is exactly `type` (parameters such as a charset aside).
    void RequireContentType(const std::string& type) const;
    // 400 when a body came with a request that takes none.
    void RequireNoBody() const;
    // 400 unless the query carries exactly these parameters, each once.
    void RequireQuery(const std::vector<std::string>& names) const;
    std::string Param(const std::string& name) const { return req.get_param_value(name); }
    // 400 for an app id the server was not told to accept (--app-id).
    void RequireKnownApp(const std::string& appId) const;

    void ReplyJson(const nlohmann::ordered_json& body, int status = 200);
    void ReplyBytes(std::string body, const std::string& contentType, int status = 200);
};

enum class Auth { None, Bearer };

struct Route {
    std::string method;  // "GET", "POST"
    std::string path;    // exact, without the query (a prefix ending in "/" when `prefix`)
    Auth auth = Auth::None;
    std::function<void(Call&)> handler;
    bool needsPackageName = true;  // false for plain downloads (the creatives), sent without it
    // The route takes every longer path that starts with `path` ("/api/mail/read/" takes
    // "/api/mail/read/m000001"); the rest, decoded, is Call::pathTail (it may hold "/": clients
    // send an id as one escaped segment). Made with PrefixRoute().
    bool prefix = false;
};

// A command run from the command line on the database (hexstack-devserver --db F mail add ...):
// `words` name it, the arguments that follow go to `run`, which prints what it did on `out` and
// returns the exit status (throwing HttpError or std::exception is a failure with that message).
struct Command {
    std::vector<std::string> words;  // {"mail", "add"}
    std::string usage;               // "mail add USER FILE.json   a mail for USER ..."
    std::function<int(ServerState& state, const std::vector<std::string>& args, std::ostream& out)> run;
};

// A route for every path under `path` (a prefix ending in "/").
inline Route PrefixRoute(std::string method, std::string path, Auth auth,
                         std::function<void(Call&)> handler) {
    Route r{std::move(method), std::move(path), auth, std::move(handler)};
    r.prefix = true;
    return r;
}

class Router {
  public:
    void Add(Route route);
    // The route for this method and path; `pathKnown` tells a wrong method (405) from an unknown
    // path (404) when there is none.
    const Route* Find(const std::string& method, const std::string& path, bool* pathKnown) const;
    const std::vector<Route>& routes() const { return routes_; }

    void AddCommand(Command command) { commands_.push_back(std::move(command)); }
    const std::vector<Command>& commands() const { return commands_; }

  private:
    std::vector<Route> routes_;
    std::vector<Command> commands_;
};

// Every service group registers its routes (and creates its tables) here; see services/Services.cpp.
void AddAllRoutes(Router& router, Database& db);

std::string DumpJson(const nlohmann::ordered_json& body);

}  // namespace devserver
