// Season leaderboards: events with their own leaderboard, rewards by rank range and a claim.
//
//   GET  /api/leaderboardseason/events                  the running seasons (endTime still ahead)
//   GET  /api/leaderboardseason/finishes                ended seasons the player took part in and may
//                                                       still claim: id, rank, reward, top 3 rows
//   GET  /api/leaderboardseason/leaderboard?eventId=E   a season's leaderboard ([&page=N] as the
//                                                       permanent board)
//   POST /api/leaderboardseason/update                  {"eventId", "score"} while it runs; "1"
//   GET  /api/leaderboardseason/claim/E                 "1" once; see events::ClaimRoute
//
//   hexstack-devserver --db F season add FILE.json      {"id", "scoreType", "eventType", "endTime",
//                                                        "endClaimTime", "rewards": [{"topRange":
//                                                        "1|3", "reward": "..."}]} or an array
#include "devserver/services/Boards.h"
#include "devserver/services/Events.h"
#include "devserver/services/LeaderboardAnswer.h"
#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

using kit::Json;

// Takes the time once before the transaction, so the whole list is judged against the same moment.
// The end is exclusive: with endTime 1000 a season is listed at tick 999 and gone at 1000, the
// same tick from which Update refuses scores and Finishes may show it. No running season gives an
// empty array.
void Active(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    int64_t now = call.state.clock.NowTicks();
    Json out = Json::array();
    call.state.db.Transaction([&](sqlite3* db) {
        for (const events::Event& e : events::All(db, events::kSeason))
            if (now < e.endTime) out.push_back(e.ToJson());
    });
    call.ReplyJson(out);
}

// Builds one object for each season that has ended, is still open for claims, has not been claimed
// by this player and has an entry of theirs.
void Finishes(Call& call) {
    call.RequireNoBody();
    call.RequireQuery({});
    int64_t now = call.state.clock.NowTicks();
    Json out = Json::array();
    call.state.db.Transaction([&](sqlite3* db) {
        for (const events::Event& e : events::All(db, events::kSeason)) {
            // The claim window includes endTime and excludes endClaimTime: with 1000 and 2000 it
            // covers ticks 1000 to 1999. Claimed stands last, so it is asked only for seasons
            // inside that window.
            if (now < e.endTime || now >= e.endClaimTime || events::Claimed(db, e, call.userId)) continue;
            std::optional<boards::Entry> me = boards::Find(db, e.Board(), call.userId);
            // A player without an entry on this board has no rank to report, so the season is left
            // out.
            if (!me) continue;
            Json top = Json::array();
            for (const boards::Entry& t : boards::Page(db, e.Board(), 0, 3))
                top.push_back(boards::LeaderboardRow(t, call.userId));
            // A rank that no reward range covers still yields an object, with an empty text as its
            // reward.
            out.push_back(Json{{"id", e.id},
                               {"rank", me->rank},
                               {"reward", e.RewardFor(me->rank).value_or("")},
                               {"topPlayerRawDatas", top}});
        }
    });
    call.ReplyJson(out);
}

// Unlike Update it has no time check, so the board of an ended season stays readable.
void Board(Call& call) {
    call.RequireNoBody();
    for (const auto& [key, value] : call.req.params)
        if (key != "eventId" && key != "page")
            throw HttpError(400, "unknown query parameter \"" + key + "\"");
    // Refuses a repeated eventId as well as a missing one, so the single value read below is
    // unambiguous.
    if (call.req.get_param_value_count("eventId") != 1) throw HttpError(400, "the query needs one eventId");
    int64_t page = 0;
    if (call.req.has_param("page")) {
        // WholeNumber accepts a minus sign, hence the separate test for negatives. "page=2" gives
        // 2, "page=-1" and "page=x" answer 400, and no page at all means page 0.
        auto p = kit::WholeNumber(call.Param("page"));
        if (!p || *p < 0) throw HttpError(400, "page must be a whole number >= 0");
        page = *p;
    }
    std::string id = call.Param("eventId");
    Json out;
    call.state.db.Transaction([&](sqlite3* db) {
        // Only the season's existence matters here; the loaded event is not used further. An
        // unknown id answers 404 instead of an empty board.
        if (!events::Load(db, events::kSeason, id)) throw HttpError(404, "no season " + id);
        out = LeaderboardAnswer(db, id, call.userId, page);
    });
    call.ReplyJson(out);
}

// Checks the body completely before opening the transaction, so a malformed request never reaches
// the database.
void Update(Call& call) {
    call.RequireQuery({});
    Json body = kit::JsonBody(call, kit::JsonKind::Object);
    const std::string where = "LeaderboardSeasonUpdateScoreRequest";
    kit::OnlyMembers(body, {"eventId", "score"}, where);
    std::string id = kit::StringMember(body, "eventId", where, true);
    int64_t score = kit::IntegerMember(body, "score", where, true);
    if (score < 0) throw HttpError(400, where + " score must not be negative");
    int64_t now = call.state.clock.NowTicks();
    call.state.db.Transaction([&](sqlite3* db) {
        // The season is loaded in the transaction that stores the score, and both refusals throw
        // before SubmitBest runs. An unknown season is 404, one that has reached endTime is 409.
        std::optional<events::Event> e = events::Load(db, events::kSeason, id);
        if (!e) throw HttpError(404, "no season " + id);
        if (now >= e->endTime) throw HttpError(409, "season " + id + " has ended");
        boards::SubmitBest(db, e->Board(), call.userId, score, now);
    });
    kit::ReplyText(call, "1");
}

}  // namespace

// Both sets of tables are created before the routes and the command that work on them are added.
void AddSeasonRoutes(Router& router, Database& db) {
    events::CreateTables(db);
    boards::CreateTables(db);
    router.Add({"GET", "/api/leaderboardseason/events", Auth::Bearer, Active});
    router.Add({"GET", "/api/leaderboardseason/finishes", Auth::Bearer, Finishes});
    router.Add({"GET", "/api/leaderboardseason/leaderboard", Auth::Bearer, Board});
    router.Add({"POST", "/api/leaderboardseason/update", Auth::Bearer, Update});
    // The season id is the rest of the path after the prefix: ".../claim/E" passes "E" as
    // pathTail.
    router.Add(PrefixRoute("GET", "/api/leaderboardseason/claim/", Auth::Bearer, [](Call& c) {
        c.RequireQuery({});
        events::ClaimRoute(c, events::kSeason, c.pathTail);
    }));
    router.AddCommand(
        {{"season", "add"},
         "season add FILE.json   seasons: {\"id\", \"endTime\", \"endClaimTime\", \"rewards\", ...} "
         "(times: 2027-01-31T12:00:00Z, +SECONDS or ticks)",
         [](ServerState& s, const std::vector<std::string>& a, std::ostream& o) {
             return events::AddFromFile(s, a, o, true);
         }});
}

}  // namespace devserver
