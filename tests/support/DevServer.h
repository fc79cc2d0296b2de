// The real local backend server (tools/devserver) for a test: started on a free port of 127.0.0.1
// with a fresh database in a temporary folder, stopped and waited for by the destructor. The server
// watches its standard input, whose writing end only this object holds, so even a test process that
// crashes leaves no server running.
//
//   testing_support::DevServer server(testing_support::DevServerOptions().TokenTtl(60).Faults("502=once"));
//   ASSERT_TRUE(server.Running()) << server.Log();
//   client.SetBackend(server.BaseUrl());   // "http://127.0.0.1:PORT"
//
// Control routes of the server (see docs/backend.md) move its clock, expire tokens and change the
// faults while it runs; DevServerDb.h reads what it stored.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace testing_support {

struct DevServerOptions {
    int port = 0;            // 0: a free one, read from the server's first line
    double tokenTtl = 0;     // seconds; 0 keeps the server's default (an hour)
    double clockOffset = 0;  // the server's clock runs this many seconds ahead of real UTC
    std::string faults;      // --faults, e.g. "502=once,drop=0.1"
    std::string faultPaths;  // --fault-paths, e.g. "/api/auth/"
    uint64_t seed = 1;       // --seed of the fault draws
    std::vector<std::string> extraArgs;

    // DevServer server(DevServerOptions().TokenTtl(60).Faults("502=once"));
    DevServerOptions& Port(int v) { return port = v, *this; }
    DevServerOptions& TokenTtl(double v) { return tokenTtl = v, *this; }
    DevServerOptions& ClockOffset(double v) { return clockOffset = v, *this; }
    DevServerOptions& Faults(std::string v) { return faults = std::move(v), *this; }
    DevServerOptions& FaultPaths(std::string v) { return faultPaths = std::move(v), *this; }
    DevServerOptions& Seed(uint64_t v) { return seed = v, *this; }
    DevServerOptions& Args(std::vector<std::string> v) { return extraArgs = std::move(v), *this; }
};

class DevServer {
  public:
    explicit DevServer(DevServerOptions options = {}) : options_(std::move(options)) {
        dbPath_ = dir_ / "devserver.db";
        logPath_ = dir_ / "devserver.log";
        Start();
    }
    ~DevServer() { Stop(); }
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& DbPath() const { return dbPath_; }
    // What the server wrote on its standard error (one line per request, and its errors).
    std::string Log() const { return ReadFile(logPath_); }
    // The exit status of the last stop: 0 for a clean exit, -1 when it had to be killed.
    int ExitCode() const { return exitCode_; }

    // Stops the server (SIGTERM, then closing its input) and waits for it; kills it after 10 s.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        CloseFd(stdinWrite_);
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pid_t done = 0;
        while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (done == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            exitCode_ = -1;
        } else {
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        pid_ = -1;
    }

    // Ends it at once (SIGKILL), as a crash would: open connections close with no answer.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        CloseFd(stdinWrite_);
        ::waitpid(pid_, nullptr, 0);
        exitCode_ = -1;
        pid_ = -1;
    }

    // Starts it again on the same port with the same database (after Stop()); a first start on
    // port 0 picks the port that later starts keep.
    bool Start() {
        if (pid_ > 0) return true;
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return Failed("pipe");
        if (::pipe2(out, O_CLOEXEC) != 0) {
            CloseFd(in[0]);
            CloseFd(in[1]);
            return Failed("pipe");
        }
        std::vector<std::string> args = {HEXSTACK_DEVSERVER_BINARY,
                                         "--port",
                                         std::to_string(port_ > 0 ? port_ : options_.port),
                                         "--db",
                                         dbPath_,
                                         "--exit-with-stdin",
                                         "--log",
                                         "--seed",
                                         std::to_string(options_.seed)};
        if (options_.tokenTtl > 0) args.insert(args.end(), {"--token-ttl", Number(options_.tokenTtl)});
        if (options_.clockOffset != 0)
            args.insert(args.end(), {"--clock-offset", Number(options_.clockOffset)});
        if (!options_.faults.empty()) args.insert(args.end(), {"--faults", options_.faults});
        if (!options_.faultPaths.empty()) args.insert(args.end(), {"--fault-paths", options_.faultPaths});
        args.insert(args.end(), options_.extraArgs.begin(), options_.extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        pid_t pid = -1;
        int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        CloseFd(in[0]);
        CloseFd(out[1]);
        if (rc != 0) {
            CloseFd(in[1]);
            CloseFd(out[0]);
            return Failed("cannot start " + std::string(HEXSTACK_DEVSERVER_BINARY));
        }
        pid_ = pid;
        stdinWrite_ = in[1];
        std::string line = ReadLine(out[0], std::chrono::seconds(20));
        CloseFd(out[0]);
        const std::string prefix = "listening 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) {
            Stop();
            return Failed("the server did not start: first line \"" + line + "\"; log:\n" + Log());
        }
        port_ = std::stoi(line.substr(prefix.size()));
        return true;
    }

    // A port that was free a moment ago (for a test that must name the server's address before the
    // server exists: DevServerOptions().Port(DevServer::FreePort())).
    static int FreePort() {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        int port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
            port = ntohs(addr.sin_port);
        if (fd >= 0) ::close(fd);
        return port;
    }

  private:
    static void CloseFd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    static std::string Number(double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", v);
        return text;
    }
    static std::string ReadLine(int fd, std::chrono::seconds timeout) {
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return line;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char c;
            ssize_t n = ::read(fd, &c, 1);
            if (n <= 0 || c == '\n') return line;
            line.push_back(c);
        }
    }
    bool Failed(const std::string& why) {
        ADD_FAILURE() << "DevServer: " << why;
        return false;
    }

    DevServerOptions options_;
    TempDir dir_{"hexstack-devserver"};
    std::string dbPath_, logPath_;
    pid_t pid_ = -1;
    int port_ = 0;
    int stdinWrite_ = -1;
    int exitCode_ = -1;
};

}  // namespace testing_support
