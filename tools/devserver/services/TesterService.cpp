// The tester upload: POST /api/tester/check/appinfo, the app's ad and attribution settings as a JSON
// object, stored as received in `tester_uploads`; "1".
#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

void TesterUpload(Call& call) {
    call.RequireQuery({});
    kit::JsonBody(call, kit::JsonKind::Object);
    call.state.db.Transaction([&](sqlite3* db) {
        Statement s(db, "INSERT INTO tester_uploads (request_id, at, user_id, body) VALUES (?1, ?2, ?3, ?4)");
        s.Bind(1, call.requestId)
            .Bind(2, call.state.clock.NowIso())
            .Bind(3, call.userId)
            .Bind(4, call.req.body)
            .Run();
    });
    kit::ReplyText(call, "1");
}

}  // namespace

void AddTesterRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS tester_uploads (
            id INTEGER PRIMARY KEY,
            request_id INTEGER NOT NULL,
            at TEXT NOT NULL,
            user_id TEXT NOT NULL,
            body TEXT NOT NULL);
    )sql");
    router.Add({"POST", "/api/tester/check/appinfo", Auth::Bearer, TesterUpload});
}

}  // namespace devserver
