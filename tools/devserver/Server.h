// The server: binds 127.0.0.1, owns the state the handlers share, and runs every request through
// the same steps: store it, meet the injected faults, find its route, check the bearer token, run
// the handler, store the outcome. Paths under /_dev/ are the test controls (faults, clock, tokens,
// health); they are neither stored nor faulted.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "devserver/Clock.h"
#include "devserver/Database.h"
#include "devserver/Faults.h"
#include "devserver/Http.h"
#include "devserver/Options.h"
#include "devserver/Tokens.h"

namespace devserver {

class Server {
  public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the database and binds the port; false with the reason when either fails.
    bool Start(std::string* error);
    int Port() const { return port_; }
    // Serves until Stop(); false when the listening loop failed.
    bool Serve();
    // Safe from any thread; wakes requests held by a delay.
    void Stop();

  private:
    void Dispatch(const httplib::Request& req, httplib::Response& res);
    void Control(const httplib::Request& req, httplib::Response& res);
    bool FaultsApply(const std::string& path);
    std::string Authenticate(const httplib::Request& req);
    // Holds the request for `seconds`; false when the server is stopping.
    bool Hold(double seconds);
    int64_t StoreRequest(const httplib::Request& req);
    void StoreOutcome(int64_t id, std::optional<int> status, const std::string& fault,
                      const std::string& error, const std::string& userId);
    void LogLine(const std::string& line);

    Options options_;
    Clock clock_;
    Tokens tokens_;
    Database db_;
    Faults faults_;
    std::mutex faultPathsMutex_;
    std::vector<std::string> faultPaths_;
    Router router_;
    ServerState state_;
    httplib::Server http_;
    int port_ = -1;

    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::mutex logMutex_;
};

}  // namespace devserver
