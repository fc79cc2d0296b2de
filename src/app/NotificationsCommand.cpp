/*
 * Prints the pending notifications from the stored schedule as a tab-separated table under a
 * header row, reading the file directly without starting a game.
 */
#include "app/NotificationsCommand.h"

#include "platform/common/NotificationStore.h"

namespace hexstack::app {

namespace {

// Tabs and line breaks inside a text would break the columns.
std::string OneLine(std::string s) {
    // A character is swapped for one space, so the length stays the same and "a\r\nb" gets two
    // spaces in the middle.
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

int RunNotificationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty()) {
        err << "hexstack notifications: takes no arguments (use --data-dir DIR to pick the data folder)\n";
        return 2;
    }
    std::string path = platform::FileNotificationStore::DefaultPath();
    std::string error;
    auto pending = platform::FileNotificationStore::ReadFile(path, &error);
    if (!pending) {
        err << "hexstack notifications: cannot read " << path << ": " << error << "\n";
        return 1;
    }
    out << "id\tfire time\ttitle\ttext\n";
    // Rows keep the order ReadFile returned; an empty schedule prints the header alone and still
    // returns 0.
    for (const auto& n : *pending)
        out << n.id << '\t' << n.fireTime.ToText() << '\t' << OneLine(n.title) << '\t' << OneLine(n.text)
            << '\n';
    return 0;
}

}  // namespace hexstack::app
