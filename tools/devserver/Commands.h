// The command-line commands on the database (hexstack-devserver --db F GROUP VERB ARGS...): each
// service group registers its own with Router::AddCommand; they seed what the server will answer
// (mails, gift codes, the app-update answer, ...). A command may run while a server uses the same
// database: the server reads its state from the database on every request.
#pragma once

#include <iosfwd>

#include "devserver/Options.h"

namespace devserver {

// Runs options.command; the exit status (0 done, 1 failed, 2 unknown command or bad arguments).
int RunCommand(const Options& options, std::ostream& out, std::ostream& err);
// The commands' usage lines.
std::string CommandsUsage();

}  // namespace devserver
