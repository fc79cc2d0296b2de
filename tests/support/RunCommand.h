// Runs a shell command (the game's binary, mostly) and collects its exit code and output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct CommandResult {
    int code = -1;       // the exit code; -1 when the command could not run or was killed
    std::string output;  // what it wrote (stdout, plus stderr unless the command redirects it)
};

// `command` runs through the shell; stderr joins stdout unless `mergeStderr` is false.
inline CommandResult RunCommand(const std::string& command, bool mergeStderr = true) {
    CommandResult r;
    FILE* pipe = ::popen((command + (mergeStderr ? " 2>&1" : "")).c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
