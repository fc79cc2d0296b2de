/*
 * Runs one command-line command straight on the database, and lists the commands for the usage
 * text. RunCommand opens the database, creates the tables, lets the service groups register their
 * commands in a Router, picks the command whose words begin options.command and passes it the
 * remaining words. CommandsUsage goes through the same registration on a throwaway in-memory
 * database, because commands are known only after AddAllRoutes has run.
 */
#include "devserver/Commands.h"

#include <iostream>
#include <sstream>

#include "devserver/Http.h"

namespace devserver {

namespace {

// The routes' tables are created on the way, so a command works on a fresh database too.
struct CommandSetup {
    // Members are built in this order: tokens takes clock, and state keeps references to clock,
    // tokens and db. They must stay above state so that they exist before it and outlive it.
    Clock clock;
    Tokens tokens;
    Database db;
    Router router;
    ServerState state;
    explicit CommandSetup(const Options& o)
        : clock(o.clockOffset), tokens(clock, o.tokenTtl), state{clock,    tokens,
                                                                 db,       "",
                                                                 o.appIds, nlohmann::ordered_json::object(),
                                                                 o.login,  o.ads} {}
};

void AddRequestsTable(Database& db) {
    // The same table the server keeps (the services' tables may refer to it).
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS requests (
            id INTEGER PRIMARY KEY, at TEXT NOT NULL, method TEXT NOT NULL, path TEXT NOT NULL,
            query TEXT NOT NULL, headers TEXT NOT NULL, body BLOB NOT NULL, user_id TEXT,
            status INTEGER, fault TEXT, error TEXT);
    )sql");
}

}  // namespace

std::string CommandsUsage() {
    Router router;
    Database db;
    std::string error;
    std::ostringstream out;
    // If even the in-memory database cannot be opened, the result is an empty string and the
    // reason is dropped.
    if (db.Open(":memory:", &error)) {
        AddAllRoutes(router, db);
        for (const Command& c : router.commands()) out << "  " << c.usage << "\n";
    }
    return out.str();
}

int RunCommand(const Options& options, std::ostream& out, std::ostream& err) {
    CommandSetup setup(options);
    std::string error;
    if (!setup.db.Open(options.db, &error)) {
        err << "hexstack-devserver: cannot open " << options.db << ": " << error << "\n";
        return 1;
    }
    try {
        // requests is created first because the tables made by AddAllRoutes may refer to it.
        AddRequestsTable(setup.db);
        AddAllRoutes(setup.router, setup.db);
    } catch (const std::exception& e) {
        err << "hexstack-devserver: " << e.what() << "\n";
        return 1;
    }
    // Port 0 names no real port, so baseUrl stays empty then.
    setup.state.baseUrl = options.port > 0 ? "http://127.0.0.1:" + std::to_string(options.port) : "";
    const Command* best = nullptr;
    for (const Command& c : setup.router.commands()) {
        // A command with more words than were typed cannot match; skipping it also keeps the index
        // below within options.command.
        if (c.words.size() > options.command.size()) continue;
        bool match = true;
        for (size_t i = 0; i < c.words.size(); ++i) match = match && c.words[i] == options.command[i];
        // The longest match wins: given both "mail" and "mail add", the input "mail add u1" picks
        // the second and leaves "u1" as its argument. On equal length the first one registered
        // stays.
        if (match && (!best || c.words.size() > best->words.size())) best = &c;
    }
    if (!best) {
        {
            std::string words;
            for (const std::string& w : options.command) words += (words.empty() ? "" : " ") + w;
            err << "hexstack-devserver: unknown command '" << words << "'; the commands:\n";
        }
        for (const Command& c : setup.router.commands()) err << "  " << c.usage << "\n";
        return 2;
    }
    std::vector<std::string> args(options.command.begin() + static_cast<long>(best->words.size()),
                                  options.command.end());
    try {
        return best->run(setup.state, args, out);
    } catch (const HttpError& e) {
        err << "hexstack-devserver: " << e.what() << "\nusage: hexstack-devserver --db FILE " << best->usage
            << "\n";
        // Only a 400 counts as bad arguments (exit 2); any other HttpError status is a failure
        // (exit 1).
        return e.status() == 400 ? 2 : 1;
    } catch (const std::exception& e) {
        err << "hexstack-devserver: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace devserver
