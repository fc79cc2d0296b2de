// The player's profile: user properties and custom data per user, the invite code, link and count,
// and install-referrer reports.
//
//   POST /api/user/set                 JSON object name -> value; each value replaces the stored one
//   POST /api/user/set/custom/data     JSON object key -> value; merged key by key, null removes a key
//   GET  /api/user/properties?fields=a,b    the profile (all standard fields and "data" when empty)
//   GET  /api/user/get/custom/data?keys=a,b the custom data of these keys (all when empty)
//   GET  /api/user/inviteCode | inviteCount | inviteLink     text answers
//   GET  /api/user/log/referrer?referrer=R  stored; "inviteCode=CODE" credits the code's owner
//
// Values are kept as JSON text, so they come back with their JSON types. "name" and "avatar" must be
// text without "|" (the leaderboards' rows are "|"-separated); the server refuses anything else.
#include <algorithm>
#include <cctype>
#include <random>

#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"
#include "devserver/services/UserProfile.h"

namespace devserver {

namespace {

using kit::Json;

// Both the default field list and the allow-list of GetProperties, so a name added here becomes
// readable and also appears in the answer when no fields are asked for. SetProperties does not
// consult it: other non-empty names are stored as well. The order here is the order in which a
// full profile is read.
const std::vector<std::string>& PresetNames() {
    static const std::vector<std::string> names = {"name",       "avatar",     "facebookId", "email",
                                                   "firebaseId", "lang",       "userType",   "fcmToken",
                                                   "scene",      "deviceName", "pliqid",     "receiveData"};
    return names;
}

// Empty pieces are dropped: "a,,b" gives a and b, and "," gives an empty list, which GetProperties
// and GetCustomDataRoute treat like a missing list, meaning everything. Spaces are kept as part of
// a piece.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        // For the last piece end is text.size(), so start becomes size + 1 and the loop ends. With
        // "a," start first lands on 2, equal to the size, where find is still valid and the empty
        // tail is skipped.
        start = end + 1;
    }
    return out;
}

// The whole body is checked before the transaction opens, so one refused property means that none
// of the request's properties is stored. Unlike in SetCustomData, a null is not a removal here; it
// is stored as the JSON value null.
void SetProperties(Call& call) {
    Json body = kit::JsonBody(call, kit::JsonKind::Object);
    for (const auto& [key, value] : body.items()) {
        if (key.empty()) throw HttpError(400, "a property name is empty");
        if (key == "name" || key == "avatar") {
            if (!value.is_string()) throw HttpError(400, "property \"" + key + "\" must be text");
            if (value.get<std::string>().find('|') != std::string::npos)
                throw HttpError(400, "property \"" + key + "\" must not contain \"|\"");
        }
    }
    // Taken once, so all properties of one request carry the same updated_at.
    std::string now = call.state.clock.NowIso();
    call.state.db.Transaction([&](sqlite3* db) {
        for (const auto& [key, value] : body.items()) SetPropertyValue(db, call.userId, key, value, now);
    });
    kit::ReplyText(call, "1");
}

// The merge is one level deep: with {"a": {"x": 1}, "b": null} the stored "a" is replaced whole,
// including any other members it had, and "b" is deleted. Keys not named in the body stay as they
// are.
void SetCustomData(Call& call) {
    Json body = kit::JsonBody(call, kit::JsonKind::Object);
    for (const auto& [key, value] : body.items())
        if (key.empty()) throw HttpError(400, "a custom data key is empty");
    std::string now = call.state.clock.NowIso();
    call.state.db.Transaction([&](sqlite3* db) {
        for (const auto& [key, value] : body.items()) {
            if (value.is_null()) {
                // Deleting a key that was never stored matches no row, so a repeated removal is
                // harmless.
                Statement drop(db, "DELETE FROM user_custom_data WHERE user_id = ?1 AND key = ?2");
                drop.Bind(1, call.userId).Bind(2, key).Run();
            } else {
                Statement set(db,
                              "INSERT INTO user_custom_data (user_id, key, value, updated_at) "
                              "VALUES (?1, ?2, ?3, ?4) "
                              "ON CONFLICT (user_id, key) DO UPDATE SET value = ?3, updated_at = ?4");
                set.Bind(1, call.userId).Bind(2, key).Bind(3, DumpJson(value)).Bind(4, now).Run();
            }
        }
    });
    kit::ReplyText(call, "1");
}

// An empty key list means no filter. Asked keys that are not stored are simply left out of the
// result, and the rows are visited in key order, not in the order asked. It opens no transaction
// itself, so GetProperties can call it inside its own.
Json CustomData(sqlite3* db, const std::string& userId, const std::vector<std::string>& keys) {
    Json out = Json::object();
    Statement rows(db, "SELECT key, value FROM user_custom_data WHERE user_id = ?1 ORDER BY key");
    rows.Bind(1, userId);
    while (rows.Step()) {
        std::string key = rows.Text(0);
        if (!keys.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        out[key] = Json::parse(rows.Text(1), nullptr, false);
    }
    return out;
}

// The answer always has "id", then those wanted properties that are stored; absent ones are
// omitted, not sent as null. Values go out as the text from PropertyText, so a stored 5 is
// answered as "5", while the entries under "data" keep their JSON types.
void GetProperties(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({"fields"});
    std::vector<std::string> fields = SplitComma(call.Param("fields"));
    for (const std::string& f : fields)
        if (std::find(PresetNames().begin(), PresetNames().end(), f) == PresetNames().end())
            throw HttpError(400, "unknown property \"" + f + "\" in fields");
    Json out = Json::object();
    out["id"] = call.userId;
    // The properties and the custom data are read in one transaction, so that both parts of the
    // answer belong to the same state.
    call.state.db.Transaction([&](sqlite3* db) {
        const std::vector<std::string>& wanted = fields.empty() ? PresetNames() : fields;
        for (const std::string& name : wanted) {
            if (auto value = PropertyText(db, call.userId, name)) out[name] = *value;
        }
        // "data" comes only with the full profile. It cannot be asked for by name, as the check
        // above knows only the preset names.
        if (fields.empty()) out["data"] = CustomData(db, call.userId, {});
    });
    call.ReplyJson(out);
}

void GetCustomDataRoute(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({"keys"});
    std::vector<std::string> keys = SplitComma(call.Param("keys"));
    Json out;
    call.state.db.Transaction([&](sqlite3* db) { out = CustomData(db, call.userId, keys); });
    call.ReplyJson(out);
}

// The user's invite code, made at the first ask: 8 lower-case letters and digits (the game shows it
// upper-cased; the server reads codes in any case).
std::string InviteCode(Database& database, const std::string& userId) {
    std::string code;
    database.Transaction([&](sqlite3* db) {
        Statement find(db, "SELECT code FROM invite_codes WHERE user_id = ?1");
        find.Bind(1, userId);
        if (find.Step()) {
            code = find.Text(0);
            // Leaves only the lambda; the code found is returned after the transaction.
            return;
        }
        // 31 characters, without i, l, o, 0 and 1. The modulus below must equal this length. The
        // letters must stay lower-case, because InvitedBy lowers a code before it is looked up.
        static const char* alphabet = "abcdefghjkmnpqrstuvwxyz23456789";
        std::random_device random;
        // Draws again until the code is free; the UNIQUE column would otherwise refuse the insert.
        for (;;) {
            code.clear();
            for (int i = 0; i < 8; ++i) code += alphabet[random() % 31];
            Statement taken(db, "SELECT 1 FROM invite_codes WHERE code = ?1");
            taken.Bind(1, code);
            if (!taken.Step()) break;
        }
        Statement add(db, "INSERT INTO invite_codes (user_id, code) VALUES (?1, ?2)");
        add.Bind(1, userId).Bind(2, code).Run();
    });
    return code;
}

std::string Upper(std::string text) {
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Percent-encodes each byte outside letters, digits and "-_.~". For example "=" is 0x3D, so its
// high half 3 and low half 13 give "%3D". The bytes are read as unsigned, which keeps both table
// indexes within 0 to 15.
std::string EscapeQuery(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void InviteCodeRoute(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    kit::ReplyText(call, InviteCode(call.state.db, call.userId));
}

// The pair is escaped as one value, so a code abcd2345 gives
// "/invite?referrer=inviteCode%3DABCD2345" after the base URL. InvitedBy undoes the upper case
// when the code comes back.
void InviteLinkRoute(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    std::string code = Upper(InviteCode(call.state.db, call.userId));
    kit::ReplyText(call, call.state.baseUrl + "/invite?referrer=" + EscapeQuery("inviteCode=" + code));
}

// Counts users, not reports: one player who reports the same inviter three times adds 1. Own codes
// never count, since LogReferrer stores them without an inviter.
void InviteCountRoute(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    int64_t count = 0;
    call.state.db.Transaction([&](sqlite3* db) {
        Statement n(db, "SELECT COUNT(DISTINCT user_id) FROM referrers WHERE inviter_id = ?1");
        n.Bind(1, call.userId);
        // An aggregate without GROUP BY yields one row even when nothing matches, so the count is
        // then 0.
        n.Step();
        count = n.Int(0);
    });
    kit::ReplyText(call, std::to_string(count));
}

// "inviteCode=CODE" (also when it arrives encoded once more, "inviteCode%3DCODE") -> CODE.
std::optional<std::string> InvitedBy(const std::string& referrer) {
    std::string text = referrer;
    // rfind with position 0 tests for a prefix. The lowered copy serves only the comparison; the
    // cut is made in the original text, where 13 is the length of "invitecode%3d" and 11 below
    // that of "invitecode=".
    if (Lower(text).rfind("invitecode%3d", 0) == 0) text = "inviteCode=" + text.substr(13);
    if (Lower(text).rfind("invitecode=", 0) != 0) return std::nullopt;
    std::string code = text.substr(11);
    size_t amp = code.find('&');
    // Further parameters are cut off: "inviteCode=ABCD2345&x=1" gives "abcd2345".
    if (amp != std::string::npos) code = code.substr(0, amp);
    if (code.empty()) return std::nullopt;
    return Lower(code);
}

// Each accepted call adds a row with the referrer as received, even when it credits nobody:
// without a code, with an unknown code or with the player's own code, inviter_id stays null.
void LogReferrer(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({"referrer"});
    std::string referrer = call.Param("referrer");
    if (referrer.empty()) throw HttpError(400, "the referrer is empty");
    std::string now = call.state.clock.NowIso();
    call.state.db.Transaction([&](sqlite3* db) {
        std::optional<std::string> inviter;
        if (auto code = InvitedBy(referrer)) {
            Statement owner(db, "SELECT user_id FROM invite_codes WHERE code = ?1");
            owner.Bind(1, *code);
            if (owner.Step() && owner.Text(0) != call.userId) inviter = owner.Text(0);
        }
        Statement add(db,
                      "INSERT INTO referrers (request_id, at, user_id, referrer, inviter_id) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)");
        add.Bind(1, call.requestId)
            .Bind(2, now)
            .Bind(3, call.userId)
            .Bind(4, referrer)
            .BindOrNull(5, inviter);
        add.Run();
    });
    kit::ReplyText(call, "1");
}

}  // namespace

// Examples: stored "Ann" in JSON quotes gives Ann without them, and stored true gives the text
// true. Text that does not parse is returned as it stands, since parsing is told not to throw.
std::optional<std::string> PropertyText(sqlite3* db, const std::string& userId, const std::string& name) {
    Statement find(db, "SELECT value FROM user_properties WHERE user_id = ?1 AND name = ?2");
    find.Bind(1, userId).Bind(2, name);
    if (!find.Step()) return std::nullopt;
    Json value = Json::parse(find.Text(0), nullptr, false);
    if (value.is_string()) return value.get<std::string>();
    return value.is_discarded() ? find.Text(0) : DumpJson(value);
}

// Inserts or replaces through the (user_id, name) primary key. It makes none of the checks of
// SetProperties, so another caller must itself keep "|" out of "name" and "avatar". Grouping
// several writes is also left to the caller's transaction.
void SetPropertyValue(sqlite3* db, const std::string& userId, const std::string& name, const Json& value,
                      const std::string& at) {
    Statement set(db,
                  "INSERT INTO user_properties (user_id, name, value, updated_at) VALUES (?1, ?2, ?3, ?4) "
                  "ON CONFLICT (user_id, name) DO UPDATE SET value = ?3, updated_at = ?4");
    set.Bind(1, userId).Bind(2, name).Bind(3, DumpJson(value)).Bind(4, at).Run();
}

// The tables are created before the routes that use them are added. Existing tables and their rows
// are kept, so a column changed here does not reach a database that already has the table. The
// primary keys on user_properties and user_custom_data are what the ON CONFLICT clauses rely on.
void AddUserRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS user_properties (
            user_id TEXT NOT NULL,
            name TEXT NOT NULL,
            value TEXT NOT NULL,
            updated_at TEXT NOT NULL,
            PRIMARY KEY (user_id, name));
        CREATE TABLE IF NOT EXISTS user_custom_data (
            user_id TEXT NOT NULL,
            key TEXT NOT NULL,
            value TEXT NOT NULL,
            updated_at TEXT NOT NULL,
            PRIMARY KEY (user_id, key));
        CREATE TABLE IF NOT EXISTS invite_codes (
            user_id TEXT PRIMARY KEY,
            code TEXT NOT NULL UNIQUE);
        CREATE TABLE IF NOT EXISTS referrers (
            id INTEGER PRIMARY KEY,
            request_id INTEGER NOT NULL,
            at TEXT NOT NULL,
            user_id TEXT NOT NULL,
            referrer TEXT NOT NULL,
            inviter_id TEXT);
    )sql");
    router.Add({"POST", "/api/user/set", Auth::Bearer, SetProperties});
    router.Add({"POST", "/api/user/set/custom/data", Auth::Bearer, SetCustomData});
    router.Add({"GET", "/api/user/properties", Auth::Bearer, GetProperties});
    router.Add({"GET", "/api/user/get/custom/data", Auth::Bearer, GetCustomDataRoute});
    router.Add({"GET", "/api/user/inviteCode", Auth::Bearer, InviteCodeRoute});
    router.Add({"GET", "/api/user/inviteCount", Auth::Bearer, InviteCountRoute});
    router.Add({"GET", "/api/user/inviteLink", Auth::Bearer, InviteLinkRoute});
    router.Add({"GET", "/api/user/log/referrer", Auth::Bearer, LogReferrer});
}

}  // namespace devserver
