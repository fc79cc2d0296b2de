// The engine's HTTP paths over libcurl, for every platform that has it (headless, desktop, later
// Android): a multi handle pumped once per frame for the main loop, and a small fixed pool of worker
// threads, each running one easy handle at a time, for background requests. Background completions
// wait in a queue until the main thread's next pump.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/Http.h"

namespace platform {

class NetworkMonitor;

class CurlHttp : public engine::net::HttpEngine {
  public:
    struct Options {
        int workers = 2;                      // background threads
        long connectTimeoutSeconds = 10;      // the built-in limit on opening a connection
        std::size_t maxBodyBytes = 16 << 20;  // a longer answer is cut off as a failure
    };
    // `monitor` (may be null) hears of every exchange: an answer means the network is there, no
    // answer that it may not be.
    explicit CurlHttp(Options options, std::shared_ptr<NetworkMonitor> monitor = nullptr);
    CurlHttp() : CurlHttp(Options{}) {}
    ~CurlHttp() override;

    std::unique_ptr<engine::net::HttpCall> Start(engine::net::HttpRequest request) override;
    void StartBackground(engine::net::HttpRequest request,
                         std::function<void(engine::net::HttpResponse)> onDone) override;
    void Pump() override;
    void WaitForActivity(int milliseconds) override;
    int InFlight() const override;

    struct Multi;  // the main-loop state, shared with the calls it made

  private:
    struct Job {
        engine::net::HttpRequest request;
        std::function<void(engine::net::HttpResponse)> onDone;
    };
    struct Done {
        engine::net::HttpResponse response;
        std::function<void(engine::net::HttpResponse)> onDone;
    };
    void WorkerLoop();

    Options options_;
    std::shared_ptr<NetworkMonitor> monitor_;
    std::shared_ptr<Multi> multi_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Done> done_;
    int backgroundPending_ = 0;  // queued or running, not yet handed to the main thread
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> workers_;
};

}  // namespace platform
