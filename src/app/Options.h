// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexstack::app {

struct Options {
    std::string command;  // "" (play), "sim", "levels", "notifications", ...
    bool headless = false;
    bool fast = false;
    bool dev = false;
    bool offline = false;  // the network reads "not reachable" whatever happens
    std::string script;
    std::string dataDir;
    std::string contentDir;
    std::string backendUrl;
    std::string ads;  // the simulated ad network: "fill=0.8,latency=2,revenue=0.002"
    std::optional<uint64_t> seed;
    int width = 540;
    int height = 960;
    std::vector<std::string> rest;  // the command's own arguments
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
std::string Usage();

// The syntax of a backend base address (--backend), as engine::net::ParseHttpUrl reads it: http://
// or https://, a host, an optional port from 1 to 65535, no spaces. Which addresses the backend
// client accepts (https, plain http to loopback) and whether the host answers is its own business.
bool IsBackendUrl(std::string_view url, std::string* why = nullptr);

}  // namespace hexstack::app
