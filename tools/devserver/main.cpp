// hexstack-devserver --db FILE [--port N] [options]   (--help lists them; docs/backend.md tells more)
// hexstack-devserver --db FILE COMMAND ...           (seeds the database: mails, gift codes, ...)
//
// Prints "listening 127.0.0.1:PORT" as its first line once it accepts connections, and nothing
// else on standard output. It stops cleanly (exit 0) on SIGTERM, SIGINT or SIGHUP, and, with
// --exit-with-stdin, when its standard input reaches its end: a parent that keeps the writing end
// of a pipe open and then dies (or closes it) leaves nothing running. Exit 1 when it cannot start
// or stops on an error, 2 on bad usage.
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "devserver/Commands.h"
#include "devserver/Options.h"
#include "devserver/Server.h"

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    auto options = devserver::ParseOptions(argc, argv, &error, &help);
    if (!options) {
        if (help) {
            std::cout << devserver::Usage() << "commands:\n" << devserver::CommandsUsage();
            return 0;
        }
        std::cerr << "hexstack-devserver: " << error << "\n" << devserver::Usage();
        return 2;
    }
    if (!options->command.empty()) return devserver::RunCommand(*options, std::cout, std::cerr);

    // A client that hangs up mid-answer must not kill the server.
    ::signal(SIGPIPE, SIG_IGN);
    // The stop signals are read from a descriptor by the main thread alone; every thread started
    // below inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    int servedFd = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd < 0 || servedFd < 0) {
        std::perror("hexstack-devserver: signalfd/eventfd");
        return 1;
    }

    devserver::Server server(*options);
    if (!server.Start(&error)) {
        std::cerr << "hexstack-devserver: " << error << "\n";
        return 1;
    }
    bool served = true;
    std::thread serving([&] {
        served = server.Serve();
        uint64_t one = 1;
        (void)!::write(servedFd, &one, sizeof one);
    });
    std::printf("listening 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);

    pollfd fds[3] = {{signalFd, POLLIN, 0}, {servedFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    nfds_t count = options->exitWithStdin ? 3 : 2;
    bool stoppedBySelf = false;
    for (;;) {
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) {
            signalfd_siginfo info{};
            (void)!::read(signalFd, &info, sizeof info);
            break;
        }
        if (fds[1].revents) {
            stoppedBySelf = true;
            break;
        }
        if (count == 3 && fds[2].revents) {
            char buffer[256];
            ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) break;  // the end of the input: the parent has gone
        }
    }
    server.Stop();
    serving.join();
    ::close(signalFd);
    ::close(servedFd);
    if (stoppedBySelf && !served) {
        std::cerr << "hexstack-devserver: the listening loop failed\n";
        return 1;
    }
    return 0;
}
