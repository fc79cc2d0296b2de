// HTTP for the game, in two paths (the platform implements both, over libcurl):
//
// - the main-loop path: Start() hands back a call that moves on only when the engine is pumped,
//   once per frame, so a frame never waits for the network; a routine waits on it like on any other
//   wait: co_await engine::WaitUntil(done) where done reads call->done();
// - the background path: StartBackground() runs the whole exchange on a small fixed pool of worker
//   threads; its completion runs on the main thread, in the pump of a later frame.
//
// Plain http:// is allowed only to loopback addresses; any other plain-HTTP URL is refused (with a
// log line) and fails like a request that got no answer. TLS certificate and host checks stay on.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string body;                                          // sent only when not empty
    long timeoutSeconds = 0;                                   // whole exchange; 0 = no limit of our own
    std::size_t maxBodyBytes = 0;  // a longer answer fails ("answer too long"); 0: the transport's own limit
};

struct HttpResponse {
    bool answered = false;  // an HTTP status line arrived
    long status = 0;        // 0 without an answer
    std::string reason;     // the status line's reason phrase ("Not Found")
    std::string body;
    std::string error;  // the transport's error text; "" for a clean exchange
};

// A main-loop request in flight. Releasing it aborts the request.
class HttpCall {
  public:
    virtual ~HttpCall() = default;
    virtual bool done() const = 0;
    // Valid once done().
    virtual const HttpResponse& response() const = 0;
};

class HttpEngine {
  public:
    virtual ~HttpEngine() = default;
    virtual std::unique_ptr<HttpCall> Start(HttpRequest request) = 0;
    virtual void StartBackground(HttpRequest request, std::function<void(HttpResponse)> onDone) = 0;
    // Main thread, once per frame: moves main-loop calls on and runs finished background completions.
    // Never blocks.
    virtual void Pump() = 0;
    // Waits up to `milliseconds` for network activity. For tools and tests that step a virtual clock
    // against a real server; the game never calls it.
    virtual void WaitForActivity(int milliseconds) { (void)milliseconds; }
    // Main-loop calls and background requests not yet completed.
    virtual int InFlight() const = 0;
};

// The installed engine. With none, every request fails at once with "no HTTP transport".
class Http {
  public:
    static void Install(std::shared_ptr<HttpEngine> engine);
    static void Uninstall(const HttpEngine* engine);  // only when it is the installed one
    static HttpEngine* Engine();

    static std::unique_ptr<HttpCall> Start(HttpRequest request);
    static void StartBackground(HttpRequest request, std::function<void(HttpResponse)> onDone);
    static void Pump();  // the world calls it at the start of every frame
};

// A call that is finished from the start (a refused URL, no transport).
class FinishedCall : public HttpCall {
  public:
    explicit FinishedCall(HttpResponse response) : response_(std::move(response)) {}
    bool done() const override { return true; }
    const HttpResponse& response() const override { return response_; }

  private:
    HttpResponse response_;
};

// The parts of an absolute http(s) URL the policy needs.
struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // lower case, without brackets for IPv6
    int port = 0;        // the scheme's default when the URL names none
};
// Nullopt-like: false when `url` is not an absolute http:// or https:// URL with a host.
bool ParseHttpUrl(const std::string& url, UrlParts* parts);
bool IsLoopbackHost(const std::string& host);
// https:// anywhere, http:// only to loopback. `why` says what is wrong when it is not.
bool IsAllowedUrl(const std::string& url, std::string* why = nullptr);

}  // namespace engine::net
