/*
 * Runs a local HTTP server in which httplib's worker threads bring requests to one function,
 * Dispatch. Start must succeed before Serve, which blocks until Stop ends the loop. A service
 * request gets a row in the requests table before faults, routing or its handler, and the same row
 * later takes the outcome. Errors travel as exceptions and become JSON answers in Dispatch. The
 * workers share the clock, tokens, database and fault plan; the fault paths, the stop flag and the
 * log output each have a mutex here.
 */
#include "devserver/Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "devserver/Wire.h"

namespace devserver {

namespace {

// 4 << 20 is 4,194,304 bytes (4 MiB); httplib itself refuses a larger body with 413.
constexpr size_t kMaxBody = 4 << 20;

std::string FaultMessage(int status) {
    if (status == 600) return "The server is under maintenance";
    return "Injected fault " + std::to_string(status);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "Bearer abc" -> "abc"; "" when the header is not a bearer one.
std::string BearerToken(const std::string& header) {
    size_t space = header.find(' ');
    if (space == std::string::npos || !EqualsNoCase(std::string_view(header).substr(0, space), "Bearer"))
        return "";
    // Several blanks after the scheme are skipped, and a header such as "Bearer " with nothing
    // behind the blank counts as no token.
    size_t start = header.find_first_not_of(' ', space);
    return start == std::string::npos ? "" : header.substr(start);
}

// The request's headers as a JSON object; the token never leaves the process.
std::string HeadersJson(const httplib::Headers& headers) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : headers) {
        // httplib files the connection's addresses among the headers; they were not sent.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        // The secret is replaced before the value is joined or stored; a scheme other than bearer
        // is hidden whole, its name included.
        std::string stored = value;
        if (EqualsNoCase(name, "Authorization"))
            stored = BearerToken(value).empty() ? "[withheld]" : "Bearer [withheld]";
        // A JSON object holds one value per name, so repeated headers are joined: X-A sent as 1
        // and then 2 is stored as "1, 2".
        if (out.contains(name))
            out[name] = out[name].get<std::string>() + ", " + stored;
        else
            out[name] = stored;
    }
    return DumpJson(out);
}

std::string QueryOf(const httplib::Request& req) {
    size_t q = req.target.find('?');
    return q == std::string::npos ? "" : req.target.substr(q + 1);
}

// Closes the connection a request came on without answering: the handler has no socket, so it is
// found among the process's open descriptors by its two ports. The descriptor stays open (httplib
// closes it); shutting it down leaves the client with a connection that ended with no answer.
// Calls `act(fd, peerPort)` for every connection accepted on `port` until it returns false.
template <typename Act>
void ForEachConnection(int port, Act act) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET)
            continue;
        if (ntohs(local.sin_port) != port) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;  // the listener
        if (!act(fd, static_cast<int>(ntohs(peer.sin_port)))) return;
    }
}

// The local port narrows the search to this server's connections and the peer port picks the one;
// returning false ends the walk at the match.
void DropConnection(const httplib::Request& req) {
    ForEachConnection(req.local_port, [&](int fd, int peerPort) {
        if (peerPort != req.remote_port) return true;
        ::shutdown(fd, SHUT_RDWR);
        return false;
    });
}

}  // namespace

// Members are built in the order Server.h declares them, not the order written here. options_ must
// come first because the others read it (the parameter has already been moved from), and clock_
// must precede tokens_, which keeps a reference to it.
Server::Server(Options options)
    : options_(std::move(options)),
      clock_(options_.clockOffset),
      tokens_(clock_, options_.tokenTtl),
      faults_(options_.faults, options_.seed),
      faultPaths_(options_.faultPaths),
      state_{clock_,         tokens_,     db_, "", options_.appIds, nlohmann::ordered_json::object(),
             options_.login, options_.ads} {}

Server::~Server() {
    Stop();
}

// The order matters: the config file and database come first, so a bad one fails before a port is
// taken, and the routes are in place before a request can arrive. On false, error holds the reason
// and Serve must not be called.
bool Server::Start(std::string* error) {
    if (!options_.configFile.empty()) {
        std::ifstream in(options_.configFile, std::ios::binary);
        if (!in) {
            *error = "cannot read " + options_.configFile;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto doc = nlohmann::ordered_json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            *error = options_.configFile + " is not a JSON object";
            return false;
        }
        state_.configAnswer = doc;
    }
    if (!db_.Open(options_.db, error)) {
        *error = "cannot open " + options_.db + ": " + *error;
        return false;
    }
    try {
        db_.ExecScript(R"sql(
            CREATE TABLE IF NOT EXISTS requests (
                id INTEGER PRIMARY KEY,
                at TEXT NOT NULL,
                method TEXT NOT NULL,
                path TEXT NOT NULL,
                query TEXT NOT NULL,
                headers TEXT NOT NULL,
                body BLOB NOT NULL,
                user_id TEXT,
                status INTEGER,
                fault TEXT,
                error TEXT);
        )sql");
        AddAllRoutes(router_, db_);
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }

    // A pool of eight workers; a request held by a delay keeps its worker for the whole delay.
    http_.new_task_queue = [] { return new httplib::ThreadPool(8); };
    http_.set_payload_max_length(kMaxBody);
    http_.set_keep_alive_max_count(1000);
    // Answers go out at once rather than waiting on the client's delayed acknowledgement.
    http_.set_tcp_nodelay(true);
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); };
    http_.Get(".*", dispatch);
    http_.Post(".*", dispatch);
    http_.Put(".*", dispatch);
    http_.Patch(".*", dispatch);
    http_.Delete(".*", dispatch);

    // Both branches give -1 on failure, which the test below catches. With port 0 the system picks
    // the number, so baseUrl can be set only after the bind.
    port_ = options_.port == 0 ? http_.bind_to_any_port("127.0.0.1")
                               : (http_.bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port_ <= 0) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        return false;
    }
    state_.baseUrl = "http://127.0.0.1:" + std::to_string(port_);
    return true;
}

bool Server::Serve() {
    return http_.listen_after_bind();
}

void Server::Stop() {
    {
        // Set under the mutex Hold waits with; otherwise a Hold that has just seen false and is
        // about to sleep would miss the notification and sleep out its delay.
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    http_.stop();
    // Connections kept alive between requests would each hold their worker (and so the exit) for
    // the keep-alive time; ending their reading side wakes them at once, while a request being
    // answered still writes its answer.
    if (port_ > 0) {
        ForEachConnection(port_, [](int fd, int) {
            ::shutdown(fd, SHUT_RD);
            return true;
        });
    }
}

bool Server::Hold(double seconds) {
    std::unique_lock<std::mutex> lock(stopMutex_);
    // wait_for returns the predicate's last value: true when stopping, false when the time ran
    // out, hence the negation. The predicate is tested before sleeping, so a Hold that starts
    // after Stop returns false at once.
    return !stopCv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

// Control can replace the list while workers read it, hence the lock. Prefixes are compared as
// plain text, not by path segment: "/log" also covers "/login".
bool Server::FaultsApply(const std::string& path) {
    std::lock_guard<std::mutex> lock(faultPathsMutex_);
    if (faultPaths_.empty()) return true;
    for (const std::string& prefix : faultPaths_)
        if (StartsWith(path, prefix)) return true;
    return false;
}

std::string Server::Authenticate(const httplib::Request& req) {
    if (!req.has_header("Authorization")) throw HttpError(401, "Unauthorized: no bearer token");
    std::string token = BearerToken(req.get_header_value("Authorization"));
    if (token.empty()) throw HttpError(401, "Unauthorized: not a bearer token");
    Tokens::Result r = tokens_.Verify(token);
    switch (r.check) {
        case Tokens::Check::Valid:
            return r.userId;
        case Tokens::Check::Expired:
            throw HttpError(401, "Unauthorized: the token has expired");
        // Missing would land here too, but cannot occur: an empty token was refused above.
        default:
            throw HttpError(401, "Unauthorized: unknown token");
    }
}

// The row starts with status, fault, error and user_id NULL; StoreOutcome fills them in later by
// the returned id.
int64_t Server::StoreRequest(const httplib::Request& req) {
    int64_t id = 0;
    db_.Transaction([&](sqlite3* db) {
        Statement add(db,
                      "INSERT INTO requests (at, method, path, query, headers, body) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        add.Bind(1, clock_.NowIso()).Bind(2, req.method).Bind(3, req.path).Bind(4, QueryOf(req));
        add.Bind(5, HeadersJson(req.headers)).BindBlob(6, req.body).Run();
        // SQLite keeps this value per connection, so it is read straight after the insert and
        // inside the same transaction.
        id = sqlite3_last_insert_rowid(db);
    });
    return id;
}

// Empty strings are stored as NULL, so "fault IS NOT NULL" finds the faulted requests. A missing
// status marks a request whose connection was ended without an answer.
void Server::StoreOutcome(int64_t id, std::optional<int> status, const std::string& fault,
                          const std::string& error, const std::string& userId) {
    db_.Transaction([&](sqlite3* db) {
        Statement set(db,
                      "UPDATE requests SET status = ?2, fault = ?3, error = ?4, user_id = ?5 WHERE id = ?1");
        set.Bind(1, id);
        if (status)
            set.Bind(2, int64_t{*status});
        else
            set.Bind(2, std::nullopt);
        set.BindOrNull(3, fault.empty() ? std::optional<std::string>() : fault);
        set.BindOrNull(4, error.empty() ? std::optional<std::string>() : error);
        set.BindOrNull(5, userId.empty() ? std::optional<std::string>() : userId);
        set.Run();
    });
}

void Server::LogLine(const std::string& line) {
    if (!options_.log) return;
    std::lock_guard<std::mutex> lock(logMutex_);
    std::cerr << line << std::endl;
}

void Server::Dispatch(const httplib::Request& req, httplib::Response& res) {
    if (StartsWith(req.path, "/_dev/")) {
        Control(req, res);
        return;
    }
    int64_t id = 0;
    try {
        id = StoreRequest(req);
    } catch (const std::exception& e) {
        res.status = 500;
        res.set_content(DumpJson(ErrorMessageJson(500, e.what())), kJsonType);
        LogLine(req.method + " " + req.path + " 500 " + e.what());
        return;
    }
    Call call(req, res, state_, id);
    std::string fault, error;
    try {
        if (FaultsApply(req.path)) {
            // Asked only when the path is covered, so other requests use up no decision. The delay
            // is served first; then drop, status and garbage are tested in that order.
            FaultDecision d = faults_.Next();
            // A server that stops while it holds a request goes away without answering it, as a
            // server that dies mid-request would.
            bool stopping = d.delaySeconds > 0 && !Hold(d.delaySeconds);
            if (d.drop || stopping) {
                // Stored first: the client may read the database as soon as the connection ends.
                StoreOutcome(id, std::nullopt, stopping ? "stopped" : "drop", "", "");
                DropConnection(req);
                LogLine(req.method + " " + req.path + (stopping ? " dropped (stopping)" : " dropped"));
                return;
            }
            if (d.status) {
                // Set before the throw so that the outcome row carries the fault's name beside the
                // error text.
                fault = d.Name();
                throw HttpError(d.status, FaultMessage(d.status));
            }
            if (d.garbage) {
                // Naming the fault is also what skips the routing below, so the garbage answer
                // goes out without the handler having run.
                fault = d.Name();
                call.ReplyBytes(std::move(d.garbageBody), kJsonType);
            }
        }
        bool pathKnown = false;
        if (fault.empty()) {
            const Route* route = router_.Find(req.method, req.path, &pathKnown);
            if (!route)
                throw pathKnown ? HttpError(405, req.method + " is not allowed on " + req.path)
                                : HttpError(404, "no such endpoint " + req.path);
            // Header, then token, then handler: a call to a bearer route that lacks both
            // PackageName and a token gets 400, not 401.
            if (route->needsPackageName && !req.has_header("PackageName"))
                throw HttpError(400, "missing PackageName header");
            if (route->auth == Auth::Bearer) call.userId = Authenticate(req);
            // The tail is what follows the route's own path: route "/a/" and request "/a/b/c" give
            // "b/c".
            if (route->prefix) call.pathTail = req.path.substr(route->path.size());
            route->handler(call);
        }
    } catch (const HttpError& e) {
        error = e.what();
        res.status = e.status();
        res.set_content(DumpJson(ErrorMessageJson(e.status(), e.what())), kJsonType);
    } catch (const std::exception& e) {
        error = e.what();
        res.status = 500;
        res.set_content(DumpJson(ErrorMessageJson(500, e.what())), kJsonType);
    }
    try {
        // A failure here only reaches the log: the answer is already made up and still goes out.
        StoreOutcome(id, res.status, fault, error, call.userId);
    } catch (const std::exception& e) {
        LogLine(std::string("cannot store the outcome: ") + e.what());
    }
    LogLine(req.method + " " + req.path + " " + std::to_string(res.status) +
            (error.empty() ? "" : " " + error));
}

void Server::Control(const httplib::Request& req, httplib::Response& res) {
    auto reply = [&](int status, const nlohmann::ordered_json& body) {
        res.status = status;
        res.set_content(DumpJson(body), kJsonType);
    };
    auto fail = [&](int status, const std::string& message) {
        reply(status, ErrorMessageJson(status, message));
    };
    if (req.path == "/_dev/health" && req.method == "GET") {
        reply(200, {{"ok", true}, {"utcTime", clock_.NowTicks()}});
    } else if (req.path == "/_dev/faults" && req.method == "POST") {
        std::string why;
        auto plan = FaultPlan::Parse(req.body, &why);
        if (!plan) return fail(400, why);
        faults_.Replace(*plan);
        // Without the parameter the old prefixes stay; with an empty one the list is cleared, so
        // faults apply to every service path again. "/a,,/b" gives two prefixes.
        if (req.has_param("paths")) {
            std::lock_guard<std::mutex> lock(faultPathsMutex_);
            faultPaths_.clear();
            std::stringstream list(req.get_param_value("paths"));
            for (std::string p; std::getline(list, p, ',');)
                if (!p.empty()) faultPaths_.push_back(p);
        }
        reply(200, {{"faults", req.body}});
    } else if (req.path == "/_dev/clock" && req.method == "POST") {
        char* end = nullptr;
        std::string text = req.get_param_value("advance");
        double seconds = std::strtod(text.c_str(), &end);
        // The whole text must be one finite number: "90" passes, while "90s" stops before its end,
        // and "inf" and "nan" parse but are not finite. An absent parameter arrives as "" and is
        // refused as well.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(seconds))
            return fail(400, "advance needs seconds, not \"" + text + "\"");
        // tokens_ reads this same clock, so moving it forward by the token life or more expires
        // the tokens issued before.
        clock_.Advance(seconds);
        reply(200, {{"utcTime", clock_.NowTicks()}});
    } else if (req.path == "/_dev/tokens/expire" && req.method == "POST") {
        tokens_.ExpireAll();
        reply(200, {{"expired", true}});
    } else {
        fail(404, "no such control " + req.method + " " + req.path);
    }
    LogLine(req.method + " " + req.path + " " + std::to_string(res.status) + " (control)");
}

}  // namespace devserver
