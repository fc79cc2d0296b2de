// The player's inbox. Mails are seeded from the command line and move through read, used (claimed)
// and deleted; one that waits for a trigger point is delivered when the game reports it.
//
//   GET  /api/mail/count/all             the visible mails (delivered, not deleted, not expired)
//   GET  /api/mail/mailnumber            the unread visible mails by kind, and their total
//   GET  /api/mail/all?lang=L            the visible mails, newest first, in language L when the mail
//                                        has it (else its own title and body)
//   GET  /api/mail/read/ID               "1"
//   GET  /api/mail/use/ID                "1" once (409 after: already used; 410: expired; 400 for an
//                                        input mail, which is answered instead)
//   GET  /api/mail/processInput/ID?inputValue=V   the answer of an input mail, kept; "1" once
//   GET  /api/mail/activated/T           delivers the player's mails waiting for trigger point T; "1"
//   POST /api/mail/delete                ["ID", ...]: the player's mails among them are deleted; "1"
//
// Another player's mail, or an unknown or deleted one, is 404.
//
//   hexstack-devserver --db F mail add USER|all FILE.json
//   hexstack-devserver --db F mail list USER
#include <iostream>

#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

using kit::Json;

// A condition to append to a query on mails. It uses ?2 for the current tick, so each query that
// includes it must bind the time there and keep ?1 for the user. An expired_at of 0 never expires;
// otherwise the mail vanishes at the tick itself, so one with 500 is hidden when the clock shows
// 500, in step with the test in Use.
constexpr const char* kVisible = "delivered = 1 AND deleted = 0 AND (expired_at = 0 OR expired_at > ?2)";

// One row as the routes need it. `type` runs from 1 to 4 (Normal, Reward, OpenLink, Input) and an
// expiredAt of 0 means no expiry. The delivered and deleted flags are left out because the queries
// have already filtered on them.
struct Mail {
    std::string id, title, body, reward, rewardType, link, metaData;
    int64_t type = 1, createdAt = 0, expiredAt = 0;
    bool read = false, used = false;
    Json translations = Json::object();
};

// The column numbers follow the order of kMailColumns, 0 for id to 12 for translations. A column
// added in the middle there shifts every number after it here.
Mail ReadMail(Statement& s) {
    Mail m;
    m.id = s.Text(0);
    m.title = s.Text(1);
    m.body = s.Text(2);
    m.type = s.Int(3);
    m.reward = s.Text(4);
    m.rewardType = s.Text(5);
    m.link = s.Text(6);
    m.createdAt = s.Int(7);
    m.expiredAt = s.Int(8);
    m.read = s.Int(9) != 0;
    m.used = s.Int(10) != 0;
    m.metaData = s.Text(11);
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing. That value is no object either, so the next line turns it into an empty one and
    // MailJson can always search by language.
    m.translations = Json::parse(s.Text(12), nullptr, false);
    if (!m.translations.is_object()) m.translations = Json::object();
    return m;
}

// Ends in a space so that a WHERE clause can be appended directly. ReadMail depends on the order
// of the columns.
constexpr const char* kMailColumns =
    "SELECT id, title, body, type, reward, reward_type, link, created_at, expired_at, read, used, meta_data, "
    "translations FROM mails ";

// Title and body fall back separately: a translation that holds only a title gives that title with
// the mail's own body. A language the mail lacks leaves both as they were stored.
Json MailJson(const Mail& m, const std::string& lang) {
    std::string title = m.title, body = m.body;
    if (auto t = m.translations.find(lang); t != m.translations.end() && t->is_object()) {
        title = t->value("title", title);
        body = t->value("body", body);
    }
    return Json{{"id", m.id},     {"title", title},           {"body", body},
                {"type", m.type}, {"reward", m.reward},       {"rewardType", m.rewardType},
                {"link", m.link}, {"createdAt", m.createdAt}, {"expiredAt", m.expiredAt},
                {"read", m.read}, {"used", m.used},           {"metaData", m.metaData}};
}

// The player's mail `id` (delivered, not deleted), or 404.
Mail Owned(sqlite3* db, const std::string& userId, const std::string& id) {
    // A mail of another player, an undelivered one, a deleted one and an unknown id all end in the
    // same 404. Expiry is not tested here: Use does that itself to answer 410, and Read can still
    // mark an expired mail as read.
    Statement s(
        db, (std::string(kMailColumns) + "WHERE id = ?1 AND user_id = ?2 AND delivered = 1 AND deleted = 0")
                .c_str());
    s.Bind(1, id).Bind(2, userId);
    if (!s.Step()) throw HttpError(404, "no mail " + id);
    return ReadMail(s);
}

void Count(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    int64_t n = 0;
    call.state.db.Transaction([&](sqlite3* db) {
        // The bind order is fixed by kVisible: the user is ?1 and the current tick ?2.
        Statement s(db,
                    (std::string("SELECT COUNT(*) FROM mails WHERE user_id = ?1 AND ") + kVisible).c_str());
        s.Bind(1, call.userId).Bind(2, call.state.clock.NowTicks());
        // COUNT(*) without GROUP BY yields exactly one row, even when nothing matches, so the
        // result of Step needs no test.
        s.Step();
        n = s.Int(0);
    });
    kit::ReplyText(call, std::to_string(n));
}

void Number(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    // Every kind starts at 0 because the grouped query returns no row for a kind without unread
    // mails, and the answer must still name it.
    Json out = {{"Normal", 0}, {"Reward", 0}, {"OpenLink", 0}, {"Input", 0}, {"Total", 0}};
    // Indexed by the mail type. Types start at 1, so the first entry is only a filler.
    static const char* names[] = {"", "Normal", "Reward", "OpenLink", "Input"};
    call.state.db.Transaction([&](sqlite3* db) {
        // One row per type. Three unread mails of type 2 and one of type 4 come back as two rows
        // and give Reward 3, Input 1 and Total 4.
        Statement s(db,
                    (std::string("SELECT type, COUNT(*) FROM mails WHERE user_id = ?1 AND read = 0 AND ") +
                     kVisible + " GROUP BY type")
                        .c_str());
        s.Bind(1, call.userId).Bind(2, call.state.clock.NowTicks());
        while (s.Step()) {
            int64_t type = s.Int(0), n = s.Int(1);
            // The range test keeps the index inside `names`. A row with any other type would count
            // in the total alone.
            if (type >= 1 && type <= 4) out[names[type]] = out[names[type]].get<int64_t>() + n;
            out["Total"] = out["Total"].get<int64_t>() + n;
        }
    });
    call.ReplyJson(out);
}

void List(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({"lang"});
    std::string lang = call.Param("lang");
    Json out = Json::array();
    call.state.db.Transaction([&](sqlite3* db) {
        // Mails can share a created_at, for instance those that one Activated call delivers, so
        // the id settles the order: m000012 comes before m000011.
        Statement s(db, (std::string(kMailColumns) + "WHERE user_id = ?1 AND " + kVisible +
                         " ORDER BY created_at DESC, id DESC")
                            .c_str());
        s.Bind(1, call.userId).Bind(2, call.state.clock.NowTicks());
        while (s.Step()) out.push_back(MailJson(ReadMail(s), lang));
    });
    call.ReplyJson(out);
}

// Reading twice is harmless, since the flag is simply set again.
void Read(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    call.state.db.Transaction([&](sqlite3* db) {
        Mail m = Owned(db, call.userId, call.pathTail);
        // The id alone is enough in the WHERE, because Owned has already made sure that the mail
        // belongs to this player.
        Statement(db, "UPDATE mails SET read = 1 WHERE id = ?1").Bind(1, m.id).Run();
    });
    kit::ReplyText(call, "1");
}

// Serves both the use and the processInput route. Each check throws out of the transaction's
// lambda before the update, so the "1" at the end is sent only after the mail was marked.
void Use(Call& call, bool input) {
    call.RequireNoBody();
    call.RequireQuery(input ? std::vector<std::string>{"inputValue"} : std::vector<std::string>{});
    int64_t now = call.state.clock.NowTicks();
    call.state.db.Transaction([&](sqlite3* db) {
        Mail m = Owned(db, call.userId, call.pathTail);
        // Tested before the expiry, so a mail that was used and has since expired answers 409 and
        // not 410.
        if (m.used) throw HttpError(409, "mail " + m.id + " was already used");
        if (m.expiredAt != 0 && m.expiredAt <= now) throw HttpError(410, "mail " + m.id + " has expired");
        // The two routes divide the mails between them: type 4 is accepted only with input, the
        // other types only without.
        if (input && m.type != 4) throw HttpError(400, "mail " + m.id + " asks for no input");
        if (!input && m.type == 4)
            throw HttpError(400, "mail " + m.id + " asks for input: answer it with processInput");
        // Using a mail also marks it as read, so a mail claimed without being opened no longer
        // counts as unread in Number.
        Statement set(db,
                      "UPDATE mails SET used = 1, read = 1, used_at = ?2, input_value = ?3 WHERE id = ?1");
        set.Bind(1, m.id).Bind(2, call.state.clock.NowIso());
        // A plain use stores NULL and an input mail its text, even an empty one. ListCommand
        // relies on that difference to decide whether to print an input.
        set.BindOrNull(3, input ? std::optional<std::string>(call.Param("inputValue")) : std::nullopt).Run();
    });
    kit::ReplyText(call, "1");
}

void Activated(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    int64_t now = call.state.clock.NowTicks();
    call.state.db.Transaction([&](sqlite3* db) {
        // The creation time moves to the moment of delivery, which puts the mail at the top of the
        // player's list. The test for delivered = 0 keeps a repeated report of the same trigger
        // point from dating the mails anew. No match is not an error, and the answer is still "1".
        Statement s(
            db,
            "UPDATE mails SET delivered = 1, created_at = ?3 WHERE user_id = ?1 AND trigger_point = ?2 "
            "AND delivered = 0");
        s.Bind(1, call.userId).Bind(2, call.pathTail).Bind(3, now).Run();
    });
    kit::ReplyText(call, "1");
}

void Delete(Call& call) {
    call.RequireQuery({});
    Json ids = kit::JsonBody(call, kit::JsonKind::Array);
    // All ids are checked before the transaction starts, so a wrong element anywhere in the array
    // means that nothing is deleted.
    for (const Json& id : ids)
        if (!id.is_string()) throw HttpError(400, "the body must be a JSON array of mail ids (strings)");
    call.state.db.Transaction([&](sqlite3* db) {
        for (const Json& id : ids) {
            // The user_id condition protects the mails of other players. Their ids, like unknown
            // ones, match no row and are passed over without an error, unlike the 404 of Read and
            // Use. The row itself stays, and the numbering of new mails counts on that.
            Statement s(db, "UPDATE mails SET deleted = 1 WHERE id = ?1 AND user_id = ?2");
            s.Bind(1, id.get<std::string>()).Bind(2, call.userId).Run();
        }
    });
    kit::ReplyText(call, "1");
}

// --- the commands -------------------------------------------------------------------------------

void AddMail(sqlite3* db, const std::string& userId, const Json& o, const std::string& where,
             const Clock& clock) {
    // Unknown members are refused, so a misspelt name is reported instead of being dropped.
    // `where` holds the file name and the mail's position and opens each message.
    kit::OnlyMembers(o,
                     {"title", "body", "type", "reward", "rewardType", "link", "metaData", "expiredAt",
                      "triggerPoint", "translations"},
                     where);
    int64_t type = kit::IntegerMember(o, "type", where, true);
    if (type < 1 || type > 4)
        throw HttpError(400, where + " type must be 1 (Normal), 2 (Reward), 3 (OpenLink) or 4 (Input)");
    // Stays 0, for no expiry, when the member is missing. An integer is taken as a tick count as
    // it stands; a string goes through TimeArgument with the server's clock.
    int64_t expiredAt = 0;
    if (auto e = o.find("expiredAt"); e != o.end()) {
        if (e->is_number_integer())
            expiredAt = e->get<int64_t>();
        else if (e->is_string())
            expiredAt = kit::TimeArgument(e->get<std::string>(), clock);
        else
            throw HttpError(400, where + " expiredAt must be a time");
    }
    Json translations = o.value("translations", Json::object());
    if (!translations.is_object())
        throw HttpError(400, where + " translations must be an object of languages");
    // An empty or absent trigger point means immediate delivery; the last bound value below is
    // derived from it.
    std::string trigger = kit::StringMember(o, "triggerPoint", where, false);
    // The id is the number of rows in the whole table plus one, so with 11 mails stored the next
    // is m000012. This stays unique as long as rows are only flagged as deleted and not removed.
    // Within one command each insert already counts the ones before it.
    Statement add(
        db,
        "INSERT INTO mails (id, user_id, title, body, type, reward, reward_type, link, created_at, "
        "expired_at, meta_data, translations, trigger_point, delivered) "
        "VALUES (printf('m%06d', (SELECT COUNT(*) + 1 FROM mails)), ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
        "?11, ?12, ?13)");
    add.Bind(1, userId)
        .Bind(2, kit::StringMember(o, "title", where, true))
        .Bind(3, kit::StringMember(o, "body", where, false));
    add.Bind(4, type)
        .Bind(5, kit::StringMember(o, "reward", where, false))
        .Bind(6, kit::StringMember(o, "rewardType", where, false));
    // For a mail that waits for a trigger point this creation time is provisional, since Activated
    // overwrites it on delivery.
    add.Bind(7, kit::StringMember(o, "link", where, false)).Bind(8, clock.NowTicks()).Bind(9, expiredAt);
    // The translations are stored as JSON text, which ReadMail parses again for each answer.
    add.Bind(10, kit::StringMember(o, "metaData", where, false)).Bind(11, translations.dump());
    // Delivered is 1 without a trigger point and 0 with one; a waiting mail stays hidden from the
    // player's routes until Activated sets the flag.
    add.Bind(12, trigger).Bind(13, int64_t{trigger.empty() ? 1 : 0}).Run();
}

// Gives each chosen user a copy of every mail in the file. All inserts share one transaction, and
// the lines are printed only after it, so a faulty mail that throws leaves no report of mails
// added before it.
int AddCommand(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 2) throw HttpError(400, "mail add needs USER (or all) and FILE.json");
    Json file = kit::ReadJsonFile(args[1]);
    std::vector<Json> mails;
    // A single object is treated as a list of one, so the loop below handles both forms of the
    // file.
    if (file.is_array())
        mails.assign(file.begin(), file.end());
    else
        mails.push_back(file);
    std::vector<std::string> added;
    state.db.Transaction([&](sqlite3* db) {
        std::vector<std::string> users;
        // "all" means the users in the table at this moment; those who join later do not get the
        // mail. A USER given by name is not looked up.
        if (args[0] == "all") {
            Statement s(db, "SELECT id FROM users ORDER BY id");
            while (s.Step()) users.push_back(s.Text(0));
        } else {
            users.push_back(args[0]);
        }
        // Three users and two mails give six rows, each with an id and a state of its own, so one
        // player's reading or deleting does not touch another's copy.
        for (const std::string& u : users)
            for (size_t i = 0; i < mails.size(); ++i) {
                if (!mails[i].is_object())
                    throw HttpError(400, args[1] + " must hold a mail object or an array of them");
                AddMail(db, u, mails[i], args[1] + " mail " + std::to_string(i + 1), state.clock);
                // The id was computed inside the INSERT, so it is read back through the rowid.
                // SQLite keeps a rowid beside the TEXT primary key as long as the table is not
                // declared WITHOUT ROWID.
                Statement last(db, "SELECT id FROM mails WHERE rowid = last_insert_rowid()");
                last.Step();
                added.push_back(last.Text(0) + " for " + u);
            }
    });
    for (const std::string& a : added) out << "mail " << a << "\n";
    if (added.empty()) out << "no mail added (no users)\n";
    return 0;
}

int ListCommand(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (args.size() != 1) throw HttpError(400, "mail list needs USER");
    state.db.Transaction([&](sqlite3* db) {
        // Leaves out kVisible on purpose of completeness: deleted, expired and waiting mails are
        // listed too, each state but expiry with a word of its own.
        Statement s(db,
                    "SELECT id, type, title, read, used, deleted, delivered, input_value FROM mails WHERE "
                    "user_id = ?1 "
                    "ORDER BY id");
        s.Bind(1, args[0]);
        while (s.Step())
            out << s.Text(0) << " type " << s.Int(1) << " \"" << s.Text(2) << "\""
                << (s.Int(3) ? " read" : "") << (s.Int(4) ? " used" : "") << (s.Int(5) ? " deleted" : "")
                << (s.Int(6) ? "" : " waiting") << (s.IsNull(7) ? "" : " input \"" + s.Text(7) + "\"")
                << "\n";
    });
    return 0;
}

}  // namespace

void AddMailRoutes(Router& router, Database& db) {
    // Only used_at and input_value may be NULL, as they are filled when the mail is used. The
    // index serves the player's routes, which select by user_id. An existing table is kept as it
    // is.
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS mails (
            id TEXT PRIMARY KEY,
            user_id TEXT NOT NULL,
            title TEXT NOT NULL,
            body TEXT NOT NULL,
            type INTEGER NOT NULL,
            reward TEXT NOT NULL,
            reward_type TEXT NOT NULL,
            link TEXT NOT NULL,
            created_at INTEGER NOT NULL,
            expired_at INTEGER NOT NULL,
            meta_data TEXT NOT NULL,
            translations TEXT NOT NULL,
            trigger_point TEXT NOT NULL,
            delivered INTEGER NOT NULL,
            read INTEGER NOT NULL DEFAULT 0,
            used INTEGER NOT NULL DEFAULT 0,
            used_at TEXT,
            input_value TEXT,
            deleted INTEGER NOT NULL DEFAULT 0);
        CREATE INDEX IF NOT EXISTS mails_user ON mails (user_id);
    )sql");
    router.Add({"GET", "/api/mail/count/all", Auth::Bearer, Count});
    router.Add({"GET", "/api/mail/mailnumber", Auth::Bearer, Number});
    router.Add({"GET", "/api/mail/all", Auth::Bearer, List});
    // For the prefix routes the rest of the path arrives as pathTail: a mail id here and for the
    // next two, a trigger point for activated.
    router.Add(PrefixRoute("GET", "/api/mail/read/", Auth::Bearer, Read));
    router.Add(PrefixRoute("GET", "/api/mail/use/", Auth::Bearer, [](Call& c) { Use(c, false); }));
    router.Add(PrefixRoute("GET", "/api/mail/processInput/", Auth::Bearer, [](Call& c) { Use(c, true); }));
    router.Add(PrefixRoute("GET", "/api/mail/activated/", Auth::Bearer, Activated));
    router.Add({"POST", "/api/mail/delete", Auth::Bearer, Delete});
    router.AddCommand(
        {{"mail", "add"},
         "mail add USER|all FILE.json   mails: {\"title\", \"body\", \"type\": 1-4, \"reward\", "
         "\"rewardType\", \"link\", \"metaData\", \"expiredAt\", \"triggerPoint\", \"translations\"}",
         AddCommand});
    router.AddCommand(
        {{"mail", "list"}, "mail list USER               the player's mails and their state", ListCommand});
}

}  // namespace devserver
