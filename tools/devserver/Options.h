// The command line of hexstack-devserver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/AdsSettings.h"
#include "devserver/Faults.h"
#include "devserver/Http.h"

namespace devserver {

struct Options {
    int port = 0;            // 0: a free port, printed on the first line
    std::string db;          // the SQLite file
    double tokenTtl = 3600;  // seconds a token stays valid
    double clockOffset = 0;  // seconds the server's clock runs ahead of real UTC
    FaultPlan faults;
    std::string faultsText;
    std::vector<std::string> faultPaths;  // path prefixes faults apply to; empty: every service path
    uint64_t seed = 1;
    bool exitWithStdin = false;  // stop when standard input reaches its end
    std::vector<std::string> appIds;
    std::string configFile;
    LoginSettings login;
    AdsSettings ads;
    bool log = false;  // one line per request on stderr
    // A command on the database instead of serving (the words after the options: "mail add u000001
    // mail.json"); see Commands.h.
    std::vector<std::string> command;
};

std::string Usage();
// nullopt with `error` set on bad input; `help` set for --help.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error, bool* help);

}  // namespace devserver
