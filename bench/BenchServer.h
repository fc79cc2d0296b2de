// The local backend server for a benchmark run, and the game's HTTP stack pointed at it. Only for
// builds that have the server (HEXSTACK_DEVSERVER_BINARY).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/core/DomainHelper.h"
#include "engine/net/Http.h"
#include "platform/common/CurlHttp.h"
#include "platform/common/NetworkMonitor.h"

extern char** environ;

#ifdef HEXSTACK_DEVSERVER_BINARY
namespace bench_support {

// The local server for the run: its standard input is a pipe only we hold, so it ends with us.
class Server {
  public:
    Server() {
        dir_ = (std::filesystem::temp_directory_path() / "hexstack-bench-server-XXXXXX").string();
        if (::mkdtemp(dir_.data()) == nullptr) return;
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        std::string db = dir_ + "/devserver.db";
        std::vector<std::string> args = {HEXSTACK_DEVSERVER_BINARY, "--port", "0", "--db", db,
                                         "--exit-with-stdin"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        if (rc != 0) {
            pid_ = -1;
            return;
        }
        std::string line;
        char c;
        pollfd p{out[0], POLLIN, 0};
        while (::poll(&p, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        auto colon = line.rfind(':');
        if (colon != std::string::npos) base_ = "http://127.0.0.1:" + line.substr(colon + 1);
    }
    ~Server() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::close(stdin_);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& base() const { return base_; }

  private:
    std::string dir_, base_;
    pid_t pid_ = -1;
    int stdin_ = -1;
};

// The real HTTP client with a probed network monitor, installed for `base`; keep the result alive
// for the run.
inline std::shared_ptr<platform::CurlHttp> InstallHttp(const std::string& base) {
    platform::NetworkMonitor::Options mo;
    mo.backendUrl = base;
    mo.probeThread = false;
    auto monitor = std::make_shared<platform::NetworkMonitor>(mo);
    monitor->ProbeNow();
    auto http = std::make_shared<platform::CurlHttp>(platform::CurlHttp::Options{}, monitor);
    engine::net::Http::Install(http);
    backend::DomainHelper::UseOneBase(base);
    return http;
}

}  // namespace bench_support
#endif
