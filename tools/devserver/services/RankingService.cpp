// Ranking events: timeline events (rankingType 1) offered by the player's rating, progress events
// (rankingType 2) by a trigger point. A player's best score counts.
//
//   GET  /api/sdk/ranking/events?rankingType=1&ratingPoint=R      running timeline events whose
//                                                                 rating range holds R (array)
//   GET  /api/sdk/ranking/events?rankingType=2&triggerPoint=T     the running progress event of T
//                                                                 (an object), or an empty body
//   POST /api/sdk/ranking/updatescore?rankingType=N               {"eventId", "score"}; "1"
//   POST /api/sdk/ranking/leaderboard/E?score=S&rankingType=N     no body: the score, then the top 20
//                                                                 rows (and the player's own after
//                                                                 them when it is further down)
//   GET  /api/sdk/ranking/claim/E?rankingType=N                   "1" once
//   GET  /api/sdk/ranking/finishes?rankingType=N                  ended events to claim: id, top,
//                                                                 reward, milestones, top 3 rows
//
//   hexstack-devserver --db F event add FILE.json   {"id", "rankingType", "endTime", "endClaimTime",
//                                                    "rewards", "milestones", "triggerPoint" (2),
//                                                    "ratingMin"/"ratingMax" (1)} or an array
#include <cmath>
#include <cstdlib>

#include "devserver/services/Boards.h"
#include "devserver/services/Events.h"
#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

using kit::Json;

// The player's own row may follow after these, so an answer of Leaderboard can hold 21 rows.
constexpr int64_t kTopRows = 20;

// Demands exactly one occurrence, since a repeated parameter would leave open which one counts.
// The text itself is compared, so "01" is refused. The number returned also serves as the event's
// `kind` when loading, and as it is 1 or 2, a season (0) can't be reached through these routes.
int RankingType(const Call& call) {
    if (call.req.get_param_value_count("rankingType") != 1)
        throw HttpError(400, "the query needs one rankingType");
    std::string t = call.Param("rankingType");
    if (t != "1" && t != "2") throw HttpError(400, "rankingType must be 1 or 2, not \"" + t + "\"");
    return t == "1" ? 1 : 2;
}

// Loads an event that still accepts scores. The end tick is already over: with endTime 1000, tick
// 999 passes and tick 1000 gives 409. The callers run it in the same transaction as the score they
// submit, so a throw here comes before any score is written.
events::Event Running(sqlite3* db, int type, const std::string& id, int64_t now) {
    std::optional<events::Event> e = events::Load(db, type, id);
    if (!e) throw HttpError(404, "no event " + id + " of rankingType " + std::to_string(type));
    if (now >= e->endTime) throw HttpError(409, "event " + id + " has ended");
    return *e;
}

// The two types answer in different shapes: type 1 sends an array, which may be empty, and type 2
// a single object or an empty body.
void Active(Call& call) {
    call.RequireNoBody();
    int type = RankingType(call);
    int64_t now = call.state.clock.NowTicks();
    if (type == 1) {
        call.RequireQuery({"rankingType", "ratingPoint"});
        std::string text = call.Param("ratingPoint");
        char* end = nullptr;
        // strtod stops at the first character it can't use, so `end` must reach the end of the
        // text: "12x" stops after two characters and is refused. The finite test turns away "nan",
        // "inf" and numbers too large for a double, such as "1e999".
        double rating = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(rating))
            throw HttpError(400, "ratingPoint \"" + text + "\" is not a number");
        Json out = Json::array();
        call.state.db.Transaction([&](sqlite3* db) {
            for (const events::Event& e : events::All(db, 1)) {
                if (now >= e.endTime) continue;
                // Both limits are inclusive and a missing one leaves that side open. With
                // ratingMin 10 and no ratingMax, a rating of 10 passes and 9.5 does not.
                if ((e.ratingMin && rating < *e.ratingMin) || (e.ratingMax && rating > *e.ratingMax))
                    continue;
                out.push_back(e.ToJson());
            }
        });
        return call.ReplyJson(out);
    }
    call.RequireQuery({"rankingType", "triggerPoint"});
    std::string trigger = call.Param("triggerPoint");
    // Keeps the first running match in the order events::All returns them; once it is set, later
    // events with the same trigger point are ignored.
    std::optional<Json> found;
    call.state.db.Transaction([&](sqlite3* db) {
        for (const events::Event& e : events::All(db, 2))
            if (!found && now < e.endTime && e.triggerPoint == trigger) found = e.ToJson();
    });
    if (!found) return kit::ReplyEmpty(call);
    call.ReplyJson(*found);
}

void UpdateScore(Call& call) {
    int type = RankingType(call);
    call.RequireQuery({"rankingType"});
    Json body = kit::JsonBody(call, kit::JsonKind::Object);
    const std::string where = "EventScoreUpdateData";
    kit::OnlyMembers(body, {"eventId", "score"}, where);
    std::string id = kit::StringMember(body, "eventId", where, true);
    int64_t score = kit::IntegerMember(body, "score", where, true);
    // The score must fit a 32-bit int, up to 2147483647, the same limit as in Leaderboard.
    if (score < 0 || score > INT32_MAX) throw HttpError(400, where + " score must be an int >= 0");
    int64_t now = call.state.clock.NowTicks();
    call.state.db.Transaction([&](sqlite3* db) {
        events::Event e = Running(db, type, id, now);
        // Board() puts "rank:" before the id, which keeps a ranking event's scores apart from a
        // season with the same id.
        boards::SubmitBest(db, e.Board(), call.userId, score, now);
    });
    kit::ReplyText(call, "1");
}

// Submits the score first and reads the board afterwards in the same transaction, so the rows
// already take the new score into account. An ended or unknown event throws in Running, and then
// neither happens.
void Leaderboard(Call& call) {
    call.RequireNoBody();
    int type = RankingType(call);
    call.RequireQuery({"rankingType", "score"});
    auto score = kit::WholeNumber(call.Param("score"));
    if (!score || *score < 0 || *score > INT32_MAX) throw HttpError(400, "score must be an int >= 0");
    int64_t now = call.state.clock.NowTicks();
    Json rows = Json::array();
    call.state.db.Transaction([&](sqlite3* db) {
        events::Event e = Running(db, type, call.pathTail, now);
        boards::SubmitBest(db, e.Board(), call.userId, *score, now);
        // Records whether the player is among the top rows, so the own row is added only when
        // missing. A player at rank 57 gets the 20 top rows and then the row with rank 57; one at
        // rank 5 gets no second row.
        bool selfShown = false;
        for (const boards::Entry& t : boards::Page(db, e.Board(), 0, kTopRows)) {
            selfShown = selfShown || t.userId == call.userId;
            rows.push_back(boards::RankingRow(t, call.userId));
        }
        if (!selfShown)
            if (auto me = boards::Find(db, e.Board(), call.userId))
                rows.push_back(boards::RankingRow(*me, call.userId));
    });
    call.ReplyJson(rows);
}

// Checks only the query. The type and the event id go to the claim code of the events namespace,
// which also takes care of the reply.
void ClaimRoute(Call& call) {
    int type = RankingType(call);
    call.RequireQuery({"rankingType"});
    events::ClaimRoute(call, type, call.pathTail);
}

void Finishes(Call& call) {
    call.RequireNoBody();
    int type = RankingType(call);
    call.RequireQuery({"rankingType"});
    int64_t now = call.state.clock.NowTicks();
    Json out = Json::array();
    call.state.db.Transaction([&](sqlite3* db) {
        for (const events::Event& e : events::All(db, type)) {
            // Lists an event only between its end and its claim limit, the first tick included and
            // the last excluded: with 1000 and 2000, ticks 1000 to 1999 qualify. Events the player
            // has already claimed drop out.
            if (now < e.endTime || now >= e.endClaimTime || events::Claimed(db, e, call.userId)) continue;
            std::optional<boards::Entry> me = boards::Find(db, e.Board(), call.userId);
            // Without an entry on the board the player took no part, so there is nothing to claim.
            if (!me) continue;
            Json top = Json::array();
            for (const boards::Entry& t : boards::Page(db, e.Board(), 0, 3))
                top.push_back(boards::RankingRow(t, call.userId));
            // `top` is the player's own final rank, while the first three rows go into
            // topPlayerRawDatas. A rank that no reward range holds is still listed, with an empty
            // reward.
            out.push_back(Json{{"id", e.id},
                               {"top", me->rank},
                               {"reward", e.RewardFor(me->rank).value_or("")},
                               {"milestones", e.milestones},
                               {"topPlayerRawDatas", top}});
        }
    });
    call.ReplyJson(out);
}

}  // namespace

// Needs both sets of tables, since the routes combine events with their boards. The leaderboard
// routes create the board tables as well, so that call has to bear being repeated.
void AddRankingRoutes(Router& router, Database& db) {
    events::CreateTables(db);
    boards::CreateTables(db);
    router.Add({"GET", "/api/sdk/ranking/events", Auth::Bearer, Active});
    router.Add({"POST", "/api/sdk/ranking/updatescore", Auth::Bearer, UpdateScore});
    router.Add(PrefixRoute("POST", "/api/sdk/ranking/leaderboard/", Auth::Bearer, Leaderboard));
    router.Add(PrefixRoute("GET", "/api/sdk/ranking/claim/", Auth::Bearer, ClaimRoute));
    router.Add({"GET", "/api/sdk/ranking/finishes", Auth::Bearer, Finishes});
    router.AddCommand({{"event", "add"},
                       "event add FILE.json    ranking events: {\"id\", \"rankingType\": 1|2, \"endTime\", "
                       "\"endClaimTime\", \"rewards\", \"triggerPoint\", \"ratingMin\", ...}",
                       [](ServerState& s, const std::vector<std::string>& a, std::ostream& o) {
                           // The false marks the file's objects as ranking events, so their kind
                           // comes from the rankingType in the object and not from kSeason.
                           return events::AddFromFile(s, a, o, false);
                       }});
}

}  // namespace devserver
