/*
 * Decides what engine::Network reports by pushing outcomes through one function, Set, whether they
 * come from a finished exchange or from a TCP probe. The background thread reads that same state
 * back and probes only while it says unreachable, so a good exchange quiets it and a failed one
 * wakes it. The mutex covers only the stop flag and the waiting; the host and port are fixed
 * before the thread starts.
 */
#include "platform/common/NetworkMonitor.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "engine/io/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/Network.h"

namespace platform {

namespace {

// A TCP connection to host:port within `timeoutMs`, closed at once.
bool CanConnect(const std::string& host, int port, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
    bool ok = false;
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the poll below bounds the
        // wait.
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            // A refused connection also makes the socket writable, so a result of 1 only means the
            // attempt has ended; SO_ERROR tells how.
            if (::poll(&p, 1, timeoutMs) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

}  // namespace

NetworkMonitor::NetworkMonitor(Options options) : options_(std::move(options)) {
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    engine::net::UrlParts parts;
    // With an empty or unparsable address port_ stays 0, which ProbeNow and the thread start take
    // as nothing to probe.
    if (!options_.backendUrl.empty() && engine::net::ParseHttpUrl(options_.backendUrl, &parts)) {
        host_ = parts.host;
        port_ = parts.port;
    } else if (!options_.backendUrl.empty()) {
        engine::Log::Warning("network: '" + options_.backendUrl +
                             "' is not a backend address; playing offline");
    }
    if (options_.forcedOffline) engine::Log::Info("network: offline (--offline)");
    if (options_.probeThread && !options_.forcedOffline && port_ != 0)
        thread_ = std::thread([this] { Loop(); });
}

NetworkMonitor::~NetworkMonitor() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    // After the join, so a probe still in flight cannot set the state back to reachable.
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
}

void NetworkMonitor::Set(bool reachable) {
    // Applied here so that neither a reported answer nor a probe can override forced offline.
    if (options_.forcedOffline) reachable = false;
    engine::Network::SetReachability(reachable ? engine::NetworkReachability::ReachableViaLocalArea
                                               : engine::NetworkReachability::NotReachable);
    if (!reachable) wake_.notify_all();
}

void NetworkMonitor::ReportAnswer() {
    Set(true);
}

void NetworkMonitor::ReportNoAnswer() {
    Set(false);
}

bool NetworkMonitor::ProbeNow() {
    if (options_.forcedOffline || port_ == 0) return false;
    ++probes_;
    bool ok = CanConnect(host_, port_, 1000);
    Set(ok);
    return ok;
}

void NetworkMonitor::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!engine::Network::IsReachable()) {
            lock.unlock();
            ProbeNow();
            lock.lock();
            // A stop signalled during the probe found nobody waiting; without this check the
            // destructor would sit out a whole probe interval.
            if (stopping_) break;
        }
        wake_.wait_for(lock, std::chrono::duration<double>(options_.probeSeconds));
    }
}

}  // namespace platform
