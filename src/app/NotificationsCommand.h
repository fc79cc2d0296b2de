// `hexstack notifications`: lists the local notifications scheduled in the data folder, for
// inspection (what the device would show, and when).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hexstack::app {

// One line per notification, by fire time: id, fire time, title, text, separated by tabs.
// Returns 0, or 1 when the schedule cannot be read, 2 for arguments it does not take.
int RunNotificationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hexstack::app
