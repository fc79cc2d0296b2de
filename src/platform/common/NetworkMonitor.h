// Network reachability as the engine reports it (engine::Network): reachable while the configured
// backend accepts connections. Real exchanges report their outcome (an answer: reachable; no answer:
// not reachable), and while it is not reachable a background thread tries a plain TCP connection to
// the backend every two seconds. Forced offline (--offline), it stays "not reachable" whatever happens.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class NetworkMonitor {
  public:
    struct Options {
        std::string backendUrl;  // "" = nothing to reach: the game runs offline
        bool forcedOffline = false;
        double probeSeconds = 2.0;
        bool probeThread = true;  // tests probe by hand with ProbeNow()
    };
    explicit NetworkMonitor(Options options);
    ~NetworkMonitor();
    NetworkMonitor(const NetworkMonitor&) = delete;
    NetworkMonitor& operator=(const NetworkMonitor&) = delete;

    void ReportAnswer();
    void ReportNoAnswer();
    // One probe now: a TCP connection to the backend's host and port, given up after a second.
    // Returns whether it connected (and so whether the network now reads reachable).
    bool ProbeNow();
    int probes() const { return probes_.load(); }

  private:
    void Loop();
    void Set(bool reachable);

    Options options_;
    std::string host_;
    int port_ = 0;
    std::atomic<int> probes_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
