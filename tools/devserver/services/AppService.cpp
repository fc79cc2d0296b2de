// The app-update check: POST /api/app/getUpdate (no token; the check runs before the login may have
// finished) with {"appId", "os", "version", "lang", "sdkVersion"}. The answer set from the command
// line is offered to every app whose version is older than the offered one (or to all, when the
// answer names no version); everyone else, and everyone while no answer is set, gets an empty body:
// nothing to update.
//
//   hexstack-devserver --db F app update set FILE.json   {"forceUpdate": 0|1, "version": "1.2.0",
//                                                         "message": "...", "link": "..."}
//   hexstack-devserver --db F app update clear
//   hexstack-devserver --db F app update show
#include <iostream>

#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

using kit::Json;

// Compares dotted versions part by part: numbers as numbers, anything else as text; a missing part
// counts as 0 ("1.2" == "1.2.0").
int CompareVersions(const std::string& a, const std::string& b) {
    // Splits at every dot and keeps empty pieces: "1..2" becomes "1", "", "2", and an empty
    // version becomes one empty part.
    auto parts = [](const std::string& v) {
        std::vector<std::string> out;
        size_t start = 0;
        for (;;) {
            size_t dot = v.find('.', start);
            out.push_back(v.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return out;
    };
    std::vector<std::string> pa = parts(a), pb = parts(b);
    // Goes by the longer version, so extra parts count: "1.2.1" is newer than "1.2", whose missing
    // third part reads as "0".
    size_t n = std::max(pa.size(), pb.size());
    for (size_t i = 0; i < n; ++i) {
        std::string x = i < pa.size() ? pa[i] : "0", y = i < pb.size() ? pb[i] : "0";
        auto nx = kit::WholeNumber(x), ny = kit::WholeNumber(y);
        // Comparing as numbers puts "1.10" after "1.9"; as text the order would be reversed. Equal
        // parts fall through to the next pair.
        if (nx && ny) {
            if (*nx != *ny) return *nx < *ny ? -1 : 1;
        } else if (x != y) {
            // Reached when at least one side is not a whole number; then both are compared as
            // text, character by character.
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// Returns no value when no update is set, which callers must tell apart from an update with empty
// fields. The row is copied into JSON, so the result stays usable after the transaction.
std::optional<Json> StoredUpdate(Database& database) {
    std::optional<Json> answer;
    database.Transaction([&](sqlite3* db) {
        Statement find(db, "SELECT force_update, version, message, link FROM app_update WHERE id = 1");
        // Leaves only the lambda; `answer` stays unset and the function returns it that way.
        if (!find.Step()) return;
        answer = Json{{"forceUpdate", find.Int(0)},
                      {"version", find.Text(1)},
                      {"message", find.Text(2)},
                      {"link", find.Text(3)}};
    });
    return answer;
}

// Checks the entire request before looking up the update, so a malformed request gets its error
// even while no update is on offer.
void GetUpdate(Call& call) {
    Json body = kit::JsonBody(call, kit::JsonKind::Object);
    const std::string where = "GetUpdateAppRequest";
    kit::OnlyMembers(body, {"appId", "os", "version", "lang", "sdkVersion"}, where);
    std::string appId = kit::StringMember(body, "appId", where, true);
    int64_t os = kit::IntegerMember(body, "os", where, true);
    std::string version = kit::StringMember(body, "version", where, true);
    // "lang" and "sdkVersion" are read for the check alone; their values have no influence on the
    // answer.
    kit::StringMember(body, "lang", where, true);
    kit::StringMember(body, "sdkVersion", where, true);
    if (appId.empty()) throw HttpError(400, "GetUpdateAppRequest appId is empty");
    call.RequireKnownApp(appId);
    if (os < 1 || os > 3) throw HttpError(400, "GetUpdateAppRequest os must be 1, 2 or 3");
    if (version.empty()) throw HttpError(400, "GetUpdateAppRequest version is empty");
    std::optional<Json> update = StoredUpdate(call.state.db);
    if (!update) return kit::ReplyEmpty(call);
    std::string offered = (*update)["version"].get<std::string>();
    // With "1.2.0" on offer, a client at "1.2" or "1.3" gets the empty body and one at "1.1.9"
    // gets the update. An offer without a version skips the comparison and goes to everyone.
    if (!offered.empty() && CompareVersions(version, offered) >= 0) return kit::ReplyEmpty(call);
    call.ReplyJson(*update);
}

// Replaces the update on offer as a whole: all four fields are written each time, so members left
// out of the file do not keep their earlier values.
int SetUpdate(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 1) throw HttpError(400, "app update set needs one FILE.json");
    Json file = kit::ReadJsonFile(args[0]);
    if (!file.is_object()) throw HttpError(400, args[0] + " must hold a JSON object");
    const std::string where = args[0];
    kit::OnlyMembers(file, {"forceUpdate", "version", "message", "link"}, where);
    int64_t force = kit::IntegerMember(file, "forceUpdate", where, false, 0);
    // The value is read as 64 bits, so the narrower range has to be checked here.
    if (force < INT32_MIN || force > INT32_MAX) throw HttpError(400, where + " forceUpdate must fit an int");
    std::string version = kit::StringMember(file, "version", where, false);
    std::string message = kit::StringMember(file, "message", where, false);
    std::string link = kit::StringMember(file, "link", where, false);
    std::string now = state.clock.NowIso();
    state.db.Transaction([&](sqlite3* db) {
        // The row has the fixed id 1, so a second set hits the conflict and updates it. The
        // numbered parameters let both halves of the statement share one set of bound values.
        Statement set(db,
                      "INSERT INTO app_update (id, force_update, version, message, link, set_at) "
                      "VALUES (1, ?1, ?2, ?3, ?4, ?5) ON CONFLICT (id) DO UPDATE SET force_update = ?1, "
                      "version = ?2, message = ?3, link = ?4, set_at = ?5");
        set.Bind(1, force).Bind(2, version).Bind(3, message).Bind(4, link).Bind(5, now).Run();
    });
    // Prints what was read back from the database rather than the input. The dereference relies on
    // the row written just above.
    out << "app update set: " << DumpJson(*StoredUpdate(state.db)) << "\n";
    return 0;
}

int ClearUpdate(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (!args.empty()) throw HttpError(400, "app update clear takes no arguments");
    // Deletes without a condition, as the table holds one row at most. Clearing when nothing is
    // set succeeds with the same message.
    state.db.Transaction([](sqlite3* db) { Statement(db, "DELETE FROM app_update").Run(); });
    out << "app update cleared: nothing to update\n";
    return 0;
}

int ShowUpdate(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (!args.empty()) throw HttpError(400, "app update show takes no arguments");
    std::optional<Json> update = StoredUpdate(state.db);
    out << (update ? DumpJson(*update) : std::string("nothing to update")) << "\n";
    return 0;
}

}  // namespace

void AddAppRoutes(Router& router, Database& db) {
    // CHECK (id = 1) together with the primary key limits the table to a single row, which the
    // upsert in SetUpdate and the lookup in StoredUpdate rely on.
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS app_update (
            id INTEGER PRIMARY KEY CHECK (id = 1),
            force_update INTEGER NOT NULL,
            version TEXT NOT NULL,
            message TEXT NOT NULL,
            link TEXT NOT NULL,
            set_at TEXT NOT NULL);
    )sql");
    // The handler keeps no copy of the update: each request reads the row again, so it answers
    // with whatever the commands below last stored.
    router.Add({"POST", "/api/app/getUpdate", Auth::None, GetUpdate});
    router.AddCommand({{"app", "update", "set"},
                       "app update set FILE.json   the update on offer: {\"forceUpdate\": 0|1, \"version\", "
                       "\"message\", \"link\"}",
                       SetUpdate});
    router.AddCommand(
        {{"app", "update", "clear"}, "app update clear           nothing to update", ClearUpdate});
    router.AddCommand(
        {{"app", "update", "show"}, "app update show            the update on offer", ShowUpdate});
}

}  // namespace devserver
