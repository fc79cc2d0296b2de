// Login: POST /api/auth/sdk/login (MessagePack LoginInfo -> MessagePack LoginResponse) and
// POST /api/auth/login (the same records as JSON objects). A device is one user per app id: its
// first login creates the user (isNew), later ones find it. Each accepted login is a row of
// `logins` with the description as sent.
#include "devserver/Wire.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

// Carries the outcome of LoginUser to the reply: the stored id, and whether this very login
// created the row.
struct User {
    std::string id;
    bool isNew = false;
};

// Finds or creates the user, counts the login and writes the log row inside one Transaction
// callback. The time is read once beforehand, so created_at, last_login_at and the log row of a
// first login hold the same text.
User LoginUser(Call& call, const LoginInfo& info, const char* mode) {
    User user;
    std::string now = call.state.clock.NowIso();
    call.state.db.Transaction([&](sqlite3* db) {
        // The two columns form the UNIQUE key of `users`, so at most one row matches. The same
        // device under another app id is a different user.
        Statement find(db, "SELECT id FROM users WHERE app_id = ?1 AND device_id = ?2");
        find.Bind(1, info.appId).Bind(2, info.deviceId);
        if (find.Step()) {
            user.id = find.Text(0);
        } else {
            // The id comes from the row count: with 41 users stored, COUNT(*) + 1 is 42 and printf
            // pads it to u000042. RETURNING hands the id back without a second query.
            Statement add(db,
                          "INSERT INTO users (id, app_id, device_id, created_at, last_login_at, logins) "
                          "VALUES (printf('u%06d', (SELECT COUNT(*) + 1 FROM users)), ?1, ?2, ?3, ?3, 0) "
                          "RETURNING id");
            add.Bind(1, info.appId).Bind(2, info.deviceId).Bind(3, now);
            add.Step();
            user.id = add.Text(0);
            user.isNew = true;
        }
        // Runs for new and known users alike. This is why the insert starts logins at 0: a first
        // login ends at 1, not 2.
        Statement seen(db, "UPDATE users SET last_login_at = ?2, logins = logins + 1 WHERE id = ?1");
        seen.Bind(1, user.id).Bind(2, now).Run();
        // The log row refers to the user by id, so it comes after the branch that may insert that
        // user.
        Statement log(
            db,
            "INSERT INTO logins (request_id, at, user_id, mode, is_new, app_id, device_id, version, "
            "os, pk_name, sdk_version, device_name, device_model, device_type, os_family, "
            "processor_type, processor_count, memory_mb) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
        log.Bind(1, call.requestId).Bind(2, now).Bind(3, user.id).Bind(4, std::string_view(mode));
        log.Bind(5, int64_t{user.isNew}).Bind(6, info.appId).Bind(7, info.deviceId).Bind(8, info.version);
        log.Bind(9, info.os).Bind(10, info.pkName).Bind(11, info.sdkVersion).Bind(12, info.deviceName);
        log.Bind(13, info.deviceModel).Bind(14, info.deviceType).Bind(15, info.operatingSystemFamily);
        log.Bind(16, info.processorType).Bind(17, info.processorCount).Bind(18, info.systemMemorySize);
        log.Run();
    });
    return user;
}

// The content type, body, app id and package name are checked in this order before LoginUser, so a
// login refused here changes neither `users` nor `logins`.
void Login(Call& call, bool msgpack) {
    call.RequireContentType(msgpack ? kMsgPackType : kJsonType);
    LoginInfo info = msgpack ? LoginInfo::FromMsgPack(call.req.body) : LoginInfo::FromJson(call.req.body);
    call.RequireKnownApp(info.appId);
    std::string packageName = call.req.get_header_value("PackageName");
    // The package name arrives twice, in a header and in the login record, and the two must be
    // equal to the letter.
    if (packageName != info.pkName)
        throw HttpError(400, "PackageName header \"" + packageName +
                                 "\" differs from LoginInfo[4] pkName \"" + info.pkName + "\"");
    User user = LoginUser(call, info, msgpack ? "msgpack" : "json");
    // The login routes use Auth::None, so the user becomes known only here and is recorded on the
    // call.
    call.userId = user.id;

    // These settings belong to the server state, not to the user; only the token, the user id and
    // isNew depend on who logged in.
    const LoginSettings& s = call.state.login;
    LoginResponse answer;
    answer.accessToken = call.state.tokens.Issue(user.id);
    answer.utcTime = call.state.clock.NowTicks();
    answer.userId = user.id;
    answer.logBatchSize = s.logBatchSize;
    answer.delayTimeSendScore = s.delayTimeSendScore;
    answer.delaySendTimePlay = s.delaySendTimePlay;
    answer.isTest = s.isTest;
    answer.isNew = user.isNew;
    answer.allowTracking = s.allowTracking;
    if (msgpack)
        call.ReplyBytes(answer.ToMsgPack(), kMsgPackType);
    else
        call.ReplyJson(answer.ToJson());
}

}  // namespace

// Creates `users` before `logins`, which references it. IF NOT EXISTS keeps the rows of an
// existing database.
void AddAuthRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS users (
            id TEXT PRIMARY KEY,
            app_id TEXT NOT NULL,
            device_id TEXT NOT NULL,
            created_at TEXT NOT NULL,
            last_login_at TEXT NOT NULL,
            logins INTEGER NOT NULL,
            UNIQUE (app_id, device_id));
        CREATE TABLE IF NOT EXISTS logins (
            id INTEGER PRIMARY KEY,
            request_id INTEGER NOT NULL REFERENCES requests (id),
            at TEXT NOT NULL,
            user_id TEXT NOT NULL REFERENCES users (id),
            mode TEXT NOT NULL,
            is_new INTEGER NOT NULL,
            app_id TEXT NOT NULL, device_id TEXT NOT NULL, version TEXT NOT NULL, os INTEGER NOT NULL,
            pk_name TEXT NOT NULL, sdk_version TEXT NOT NULL, device_name TEXT NOT NULL,
            device_model TEXT NOT NULL, device_type TEXT NOT NULL, os_family TEXT NOT NULL,
            processor_type TEXT NOT NULL, processor_count INTEGER NOT NULL, memory_mb INTEGER NOT NULL);
    )sql");
    // No token is asked for, because a login is how a client gets one. The flag selects the format
    // of both the request and the reply.
    router.Add({"POST", "/api/auth/sdk/login", Auth::None, [](Call& call) { Login(call, true); }});
    router.Add({"POST", "/api/auth/login", Auth::None, [](Call& call) { Login(call, false); }});
}

}  // namespace devserver
