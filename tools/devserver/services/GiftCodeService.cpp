// Gift codes: GET /api/giftcode/sdk/check/CODE redeems a code seeded from the command line. The code
// is read without the white space around it and in any case. The answer is always a GiftCodeResult:
// {"code": 0, "result": {"gift", "giftType", "message": ""}} when redeemed, {"code": 1, "result":
// {"message": why}} when refused: "This giftcode does not exist", "This giftcode has expired", "This
// giftcode has already been used" (by this player: each player redeems a code once), "This
// giftcode out of quota" (its uses are spent).
//
//   hexstack-devserver --db F giftcode add CODE GIFT [--uses N] [--expires TIME] [--type N]
//   hexstack-devserver --db F giftcode list
#include <iostream>

#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

using kit::Json;

// Trims spaces, tabs and line ends, then upper-cases the rest. Check and Add both call it, so the
// stored key and the requested one meet in the same form: " ab1\n" has begin 1 and end 3 and
// becomes "AB1". A text of white space alone gives npos for begin and comes back empty.
std::string Normalized(std::string code) {
    size_t begin = code.find_first_not_of(" \t\r\n");
    size_t end = code.find_last_not_of(" \t\r\n");
    code = begin == std::string::npos ? "" : code.substr(begin, end - begin + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

// A refusal has the same members as a success, with an empty gift and type 0, and it goes out
// through ReplyJson like any other answer instead of as an HttpError.
Json Refused(const std::string& message) {
    return Json{{"code", 1}, {"result", {{"gift", ""}, {"giftType", 0}, {"message", message}}}};
}

void Check(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    std::string code = Normalized(call.pathTail);
    int64_t now = call.state.clock.NowTicks();
    Json answer;
    // The lookups and both writes share one transaction, so the quota and the earlier redemptions
    // that were checked are the ones the writes act on. A return inside leaves only the lambda,
    // with `answer` already set for the reply below.
    call.state.db.Transaction([&](sqlite3* db) {
        Statement find(db, "SELECT gift, gift_type, uses_left, expires_at FROM gift_codes WHERE code = ?1");
        find.Bind(1, code);
        if (!find.Step()) return void(answer = Refused("This giftcode does not exist"));
        std::string gift = find.Text(0);
        int64_t type = find.Int(1);
        // NULL in uses_left means an unlimited code, so usesLeft has a meaning only while
        // `limited` is true.
        bool limited = !find.IsNull(2);
        int64_t usesLeft = find.Int(2);
        // A NULL expiry never expires. The expiry tick itself is already too late: with expires_at
        // 500, tick 499 redeems and tick 500 is refused.
        if (!find.IsNull(3) && find.Int(3) <= now) return void(answer = Refused("This giftcode has expired"));
        // The player's own redemption is looked up before the quota, so the player who took the
        // last use reads "already been used" on a second try, while another player reads "out of
        // quota".
        Statement mine(db, "SELECT 1 FROM gift_redemptions WHERE code = ?1 AND user_id = ?2");
        mine.Bind(1, code).Bind(2, call.userId);
        if (mine.Step()) return void(answer = Refused("This giftcode has already been used"));
        if (limited && usesLeft <= 0) return void(answer = Refused("This giftcode out of quota"));
        // Codes with a NULL count are left out and stay unlimited. A code seeded with --uses 1
        // drops to 0 here, and the next player fails the quota test above.
        Statement use(
            db, "UPDATE gift_codes SET uses_left = uses_left - 1 WHERE code = ?1 AND uses_left IS NOT NULL");
        use.Bind(1, code).Run();
        // This row is what a later call of the same player finds. The table has no unique key on
        // code and user_id, so the lookup and this insert must stay in the same transaction.
        Statement log(db,
                      "INSERT INTO gift_redemptions (code, user_id, at, request_id) VALUES (?1, ?2, ?3, ?4)");
        log.Bind(1, code)
            .Bind(2, call.userId)
            .Bind(3, call.state.clock.NowIso())
            .Bind(4, call.requestId)
            .Run();
        answer = Json{{"code", 0}, {"result", {{"gift", gift}, {"giftType", type}, {"message", ""}}}};
    });
    call.ReplyJson(answer);
}

int Add(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    kit::CommandArgs a = kit::ParseCommandArgs(args, {"uses", "expires", "type"});
    if (a.positional.size() != 2) throw HttpError(400, "giftcode add needs CODE and GIFT");
    std::string code = Normalized(a.positional[0]);
    // The ends are trimmed by now, so the space and tab test catches those inside the code. The
    // code is requested as the tail of a URL path, where / ? # and % have meanings of their own.
    // The length counts bytes.
    if (code.empty() || code.size() > 64 || code.find_first_of(" \t/?#%") != std::string::npos)
        throw HttpError(400, "CODE must be 1 to 64 characters without spaces, / ? # or %");
    // Stays empty without --uses and is then stored as NULL, which Check reads as unlimited. Zero
    // is refused, so a limited code starts with at least one use.
    std::optional<int64_t> uses;
    if (auto u = a.Option("uses")) {
        uses = kit::WholeNumber(*u);
        if (!uses || *uses < 1) throw HttpError(400, "--uses needs a whole number >= 1");
    }
    std::optional<int64_t> expires;
    if (auto e = a.Option("expires")) expires = kit::TimeArgument(*e, state.clock);
    auto type = kit::WholeNumber(a.Option("type").value_or("1"));
    if (!type) throw HttpError(400, "--type needs a whole number");
    state.db.Transaction([&](sqlite3* db) {
        // Adding an existing code replaces its gift, type, count and expiry. Its rows in
        // gift_redemptions stay, so players who redeemed it before are still refused afterwards.
        Statement add(
            db,
            "INSERT OR REPLACE INTO gift_codes (code, gift, gift_type, uses_left, expires_at, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        add.Bind(1, code).Bind(2, a.positional[1]).Bind(3, *type);
        if (uses)
            add.Bind(4, *uses);
        else
            add.Bind(4, std::nullopt);
        if (expires)
            add.Bind(5, *expires);
        else
            add.Bind(5, std::nullopt);
        add.Bind(6, state.clock.NowIso()).Run();
    });
    out << "giftcode " << code << ": " << a.positional[1]
        << (uses ? ", " + std::to_string(*uses) + " use(s)" : ", unlimited")
        << (expires ? ", expires at tick " + std::to_string(*expires) : "") << "\n";
    return 0;
}

int List(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (!args.empty()) throw HttpError(400, "giftcode list takes no arguments");
    state.db.Transaction([&](sqlite3* db) {
        // The subquery counts the redemptions per code, so a code nobody used is listed with 0.
        // Redemptions from before a code was added again are counted too.
        Statement s(
            db,
            "SELECT code, gift, uses_left, expires_at, (SELECT COUNT(*) FROM gift_redemptions r WHERE "
            "r.code = g.code) FROM gift_codes g ORDER BY code");
        while (s.Step())
            out << s.Text(0) << " " << s.Text(1) << (s.IsNull(2) ? " unlimited" : " uses left " + s.Text(2))
                << (s.IsNull(3) ? "" : " expires " + s.Text(3)) << " redeemed " << s.Int(4) << "\n";
    });
    return 0;
}

}  // namespace

// Creates the tables if they are missing, which keeps the codes and redemptions of an existing
// database, then registers the route and the commands. Check gets the code from the part of the
// path after the prefix.
void AddGiftCodeRoutes(Router& router, Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS gift_codes (
            code TEXT PRIMARY KEY,
            gift TEXT NOT NULL,
            gift_type INTEGER NOT NULL,
            uses_left INTEGER,
            expires_at INTEGER,
            created_at TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS gift_redemptions (
            id INTEGER PRIMARY KEY,
            code TEXT NOT NULL,
            user_id TEXT NOT NULL,
            at TEXT NOT NULL,
            request_id INTEGER NOT NULL);
    )sql");
    router.Add(PrefixRoute("GET", "/api/giftcode/sdk/check/", Auth::Bearer, Check));
    router.AddCommand(
        {{"giftcode", "add"},
         "giftcode add CODE GIFT [--uses N] [--expires TIME] [--type N]   a gift code (each player "
         "once; --uses 1: single-use)",
         Add});
    router.AddCommand({{"giftcode", "list"}, "giftcode list   the codes and their redemptions", List});
}

}  // namespace devserver
