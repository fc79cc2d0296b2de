// GET /api/remote-config -> the analytics suite's remote values, a JSON object of texts.
//
// The desktop build's stand-in suite fetches its remote configuration here (the ad policy's
// "AdsConfig", the ad unit ids, the attribution tokens ...). The values live in the table
// `remote_config` and are set with the commands below; a running server answers with whatever the
// table holds at the moment of the request.
//
//   hexstack-devserver --db FILE config set NAME FILE   the value is the file's text
//   hexstack-devserver --db FILE config set-text NAME TEXT
//   hexstack-devserver --db FILE config unset NAME
//   hexstack-devserver --db FILE config list            one "NAME <bytes> bytes" line per value
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "devserver/services/Services.h"

namespace devserver {

namespace {

void GetRemoteConfig(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    call.state.db.Transaction([&](sqlite3* db) {
        Statement rows(db, "SELECT name, value FROM remote_config ORDER BY name");
        while (rows.Step()) values[rows.Text(0)] = rows.Text(1);
    });
    call.ReplyJson(values);
}

void Put(ServerState& state, const std::string& name, const std::string& value) {
    if (name.empty()) throw HttpError(400, "a remote value needs a name");
    std::string now = state.clock.NowIso();
    state.db.Transaction([&](sqlite3* db) {
        Statement put(db,
                      "INSERT INTO remote_config (name, value, updated_at) VALUES (?1, ?2, ?3) "
                      "ON CONFLICT (name) DO UPDATE SET value = ?2, updated_at = ?3");
        put.Bind(1, name).Bind(2, value).Bind(3, now).Run();
    });
}

int Set(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw HttpError(400, "config set needs NAME and FILE");
    std::ifstream in(args[1], std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) throw std::runtime_error("cannot read '" + args[1] + "'");
    Put(state, args[0], text.str());
    out << "config " << args[0] << ": " << text.str().size() << " bytes\n";
    return 0;
}

int SetText(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw HttpError(400, "config set-text needs NAME and TEXT");
    Put(state, args[0], args[1]);
    out << "config " << args[0] << ": " << args[1].size() << " bytes\n";
    return 0;
}

int Unset(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 1 || args[0].empty()) throw HttpError(400, "config unset needs NAME");
    state.db.Transaction([&](sqlite3* db) {
        Statement drop(db, "DELETE FROM remote_config WHERE name = ?1");
        drop.Bind(1, args[0]).Run();
    });
    out << "config " << args[0] << ": unset\n";
    return 0;
}

int List(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (!args.empty()) throw HttpError(400, "config list takes no arguments");
    state.db.Transaction([&](sqlite3* db) {
        Statement rows(db, "SELECT name, length(CAST(value AS BLOB)) FROM remote_config ORDER BY name");
        while (rows.Step()) out << rows.Text(0) << " " << rows.Int(1) << " bytes\n";
    });
    return 0;
}

}  // namespace

void AddRemoteConfigRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS remote_config (
            name TEXT PRIMARY KEY,
            value TEXT NOT NULL,
            updated_at TEXT NOT NULL);
    )sql");
    router.Add({"GET", "/api/remote-config", Auth::None, GetRemoteConfig});
    router.AddCommand(
        {{"config", "set"}, "config set NAME FILE        a remote value: the file's text", Set});
    router.AddCommand({{"config", "set-text"}, "config set-text NAME TEXT   a remote value: TEXT", SetText});
    router.AddCommand({{"config", "unset"}, "config unset NAME           no remote value of NAME", Unset});
    router.AddCommand(
        {{"config", "list"}, "config list                 the remote values' names and sizes", List});
}

}  // namespace devserver
