// Newsletter subscriptions by address. Answers are text: "1" when done, otherwise the reason
// ("Invalid email address.", "Email does not exist."), and the status as a number.
//
//   POST /api/sendy/subscribe/ADDRESS[?name=N]   optional JSON object of custom fields
//   GET  /api/sendy/unsubscribe/ADDRESS
//   GET  /api/sendy/subscribers/delete/ADDRESS
//   GET  /api/sendy/subscribers/status/ADDRESS   0 unknown, 1 subscribed, 2 unsubscribed
#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

using kit::Json;

// A plausibility test, not a full address grammar: one "@" with something on both sides, none of
// the listed separators, and at most 254 bytes. "a@b" passes (at is 1, and 2 < 3), while "@b",
// "a@" and "a@b@c" fail. The npos test must come first, because at + 1 would wrap to 0 without it.
bool IsAddress(const std::string& a) {
    size_t at = a.find('@');
    return at != std::string::npos && at > 0 && at + 1 < a.size() &&
           a.find('@', at + 1) == std::string::npos &&
           a.find_first_of(" \t\r\n,;<>\"") == std::string::npos && a.size() <= 254;
}

// Query and body are checked before the address, so a malformed body answers 400 even when the
// address is bad too. A bad address alone is an ordinary 200 answer carrying the reason as text.
void Subscribe(Call& call) {
    for (const auto& [key, value] : call.req.params)
        if (key != "name") throw HttpError(400, "unknown query parameter \"" + key + "\"");
    Json fields = Json::object();
    // The body is optional; without one an empty object is stored, since the column must not be
    // null.
    if (!call.req.body.empty()) fields = kit::JsonBody(call, kit::JsonKind::Object);
    const std::string& address = call.pathTail;
    if (!IsAddress(address)) return kit::ReplyText(call, "Invalid email address.");
    call.state.db.Transaction([&](sqlite3* db) {
        // Subscribing again overwrites the row: status 2 returns to 1, the user becomes the latest
        // caller, and name and fields are replaced, not merged with the old ones.
        Statement s(
            db,
            "INSERT INTO sendy_subscribers (address, user_id, name, fields, status, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, 1, ?5) ON CONFLICT (address) DO UPDATE SET user_id = ?2, name = ?3, "
            "fields = ?4, status = 1, updated_at = ?5");
        s.Bind(1, address).Bind(2, call.userId).Bind(3, call.Param("name")).Bind(4, DumpJson(fields));
        s.Bind(5, call.state.clock.NowIso()).Run();
    });
    kit::ReplyText(call, "1");
}

// Serves both unsubscribe, which keeps the row with status 2, and delete, which removes it.
void Change(Call& call, bool remove) {
    call.RequireNoBody();
    call.RequireQuery({});
    bool found = false;
    call.state.db.Transaction([&](sqlite3* db) {
        Statement s(db, remove
                            ? "DELETE FROM sendy_subscribers WHERE address = ?1"
                            : "UPDATE sendy_subscribers SET status = 2, updated_at = ?2 WHERE address = ?1");
        s.Bind(1, call.pathTail);
        // Only the UPDATE text has a ?2, so the time is bound for that case alone.
        if (!remove) s.Bind(2, call.state.clock.NowIso());
        s.Run();
        // sqlite3_changes reports on the connection's latest write, so it is read directly after
        // Run. An UPDATE counts matched rows even if nothing differs: unsubscribing twice answers
        // "1" both times, while a second delete finds no row.
        found = sqlite3_changes(db) > 0;
    });
    kit::ReplyText(call, found ? "1" : "Email does not exist.");
}

void Status(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    // Stays 0 when no row matches, which is also the answer after a delete.
    int64_t status = 0;
    call.state.db.Transaction([&](sqlite3* db) {
        Statement s(db, "SELECT status FROM sendy_subscribers WHERE address = ?1");
        s.Bind(1, call.pathTail);
        if (s.Step()) status = s.Int(0);
    });
    kit::ReplyText(call, std::to_string(status));
}

}  // namespace

void AddSendyRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS sendy_subscribers (
            address TEXT PRIMARY KEY,
            user_id TEXT NOT NULL,
            name TEXT NOT NULL,
            fields TEXT NOT NULL,
            status INTEGER NOT NULL,
            updated_at TEXT NOT NULL);
    )sql");
    router.Add(PrefixRoute("POST", "/api/sendy/subscribe/", Auth::Bearer, Subscribe));
    router.Add(
        PrefixRoute("GET", "/api/sendy/unsubscribe/", Auth::Bearer, [](Call& c) { Change(c, false); }));
    router.Add(
        PrefixRoute("GET", "/api/sendy/subscribers/delete/", Auth::Bearer, [](Call& c) { Change(c, true); }));
    router.Add(PrefixRoute("GET", "/api/sendy/subscribers/status/", Auth::Bearer, Status));
}

}  // namespace devserver
