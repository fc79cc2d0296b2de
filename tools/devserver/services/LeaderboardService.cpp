// The permanent leaderboard: a player's best score counts.
//
//   GET  /api/leaderboard/global[?page=N]    the player's name, avatar, score and rank, the page size
//   GET  /api/leaderboard/country[?page=N]   and the rows of page N (0, the first, is what the game
//                                            asks); "country" ranks the players of the player's own
//                                            country (the user property "country")
//   POST /api/leaderboard/update             {"score": N}; answers "1"
//
//   hexstack-devserver --db F leaderboard seed N [--board B] [--seed S]   N made-up players
//   hexstack-devserver --db F leaderboard score USER SCORE [--board B]     one player's score
#include <iostream>
#include <random>

#include "devserver/services/Boards.h"
#include "devserver/services/LeaderboardAnswer.h"
#include "devserver/services/ServiceKit.h"
#include "devserver/services/Services.h"
#include "devserver/services/UserProfile.h"

namespace devserver {

namespace {

using kit::Json;

// Serves both GET routes. The country route first reads the player's own country code inside the
// transaction and passes it on as the filter; the global route passes an empty code. A player
// whose profile has an empty country code therefore makes the same request as the global route.
void Global(Call& call, bool country) {
    call.RequireNoBody();
    int64_t page = LeaderboardPage(call);
    Json out;
    call.state.db.Transaction([&](sqlite3* db) {
        std::string code = country ? boards::Profile(db, call.userId).countryCode : "";
        out = LeaderboardAnswer(db, "global", call.userId, page, code);
    });
    call.ReplyJson(out);
}

// The answer is "1" whether or not the score beats the earlier one, so the game can't tell from it
// if its best score changed.
void Update(Call& call) {
    call.RequireQuery({});
    Json body = kit::JsonBody(call, kit::JsonKind::Object);
    kit::OnlyMembers(body, {"score"}, "LeaderboardUpdateScoreRequest");
    int64_t score = kit::IntegerMember(body, "score", "LeaderboardUpdateScoreRequest", true);
    if (score < 0) throw HttpError(400, "LeaderboardUpdateScoreRequest score must not be negative");
    call.state.db.Transaction([&](sqlite3* db) {
        boards::SubmitBest(db, "global", call.userId, score, call.state.clock.NowTicks());
    });
    kit::ReplyText(call, "1");
}

// The ids depend only on the loop counter, so a second run addresses the same players, bot000001
// onwards. Name and country belong to the player and not to the board, so seeding another board
// writes them again. The same count and seed draw the same countries and scores, while the times
// follow the clock.
int Seed(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    kit::CommandArgs a = kit::ParseCommandArgs(args, {"board", "seed"});
    if (a.positional.size() != 1) throw HttpError(400, "leaderboard seed needs the number of players");
    auto count = kit::WholeNumber(a.positional[0]);
    if (!count || *count < 1 || *count > 1000000)
        throw HttpError(400, "the number of players must be 1 to 1000000");
    std::string board = a.Option("board").value_or("global");
    auto seed = kit::WholeNumber(a.Option("seed").value_or("1"));
    if (!seed) throw HttpError(400, "--seed needs a whole number");
    // Each player takes two draws from this generator, first the country and then the score.
    // Changing that order or adding a draw changes the data every seed gives.
    std::mt19937_64 random(static_cast<uint64_t>(*seed));
    int64_t now = state.clock.NowTicks();
    std::string at = state.clock.NowIso();
    state.db.Transaction([&](sqlite3* db) {
        const auto& countries = boards::SeedCountries();
        for (int64_t i = 1; i <= *count; ++i) {
            // The largest count, 1000000, gives "bot1000000" and "Bot 1000000", well within 32
            // bytes.
            char id[32], name[32];
            std::snprintf(id, sizeof id, "bot%06lld", static_cast<long long>(i));
            std::snprintf(name, sizeof name, "Bot %lld", static_cast<long long>(i));
            SetPropertyValue(db, id, "name", name, at);
            SetPropertyValue(db, id, "country", countries[random() % countries.size()], at);
            // Scores from 0 to 99,999; many ties, so the order of reaching them matters.
            int64_t score = static_cast<int64_t>(random() % 100000) / 10 * 10;
            // Player i is recorded as reaching the score i seconds before now, so the times differ
            // even where scores tie: player 3 is dated one second before player 2. Dividing by 10
            // and multiplying again turns a drawn 73,458 into 73,450, which makes the ties
            // frequent.
            boards::SetScore(db, board, id, score, now - i * kit::kTicksPerSecond);
        }
    });
    out << "leaderboard " << board << ": " << *count << " players seeded\n";
    return 0;
}

// Writes through SetScore, the call Seed uses, where the game's own updates go through SubmitBest.
// USER is not looked up here, so the id has to be typed exactly as the player has it.
int SetOne(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    kit::CommandArgs a = kit::ParseCommandArgs(args, {"board"});
    if (a.positional.size() != 2) throw HttpError(400, "leaderboard score needs USER and SCORE");
    auto score = kit::WholeNumber(a.positional[1]);
    if (!score || *score < 0) throw HttpError(400, "SCORE must be a whole number >= 0");
    std::string board = a.Option("board").value_or("global");
    state.db.Transaction(
        [&](sqlite3* db) { boards::SetScore(db, board, a.positional[0], *score, state.clock.NowTicks()); });
    out << "leaderboard " << board << ": " << a.positional[0] << " has " << *score << "\n";
    return 0;
}

}  // namespace

// Goes through the parameters by hand because `page` may be absent. An unknown key is refused even
// when a valid page stands beside it.
int64_t LeaderboardPage(const Call& call) {
    for (const auto& [key, value] : call.req.params)
        if (key != "page") throw HttpError(400, "unknown query parameter \"" + key + "\"");
    if (!call.req.has_param("page")) return 0;
    auto page = kit::WholeNumber(call.Param("page"));
    if (!page || *page < 0) throw HttpError(400, "page must be a whole number >= 0");
    return *page;
}

// The same country code goes to the search for the player and to the page of rows, so the rank
// shown belongs to the same set of players as the rows.
Json LeaderboardAnswer(sqlite3* db, const std::string& board, const std::string& userId, int64_t page,
                       const std::string& countryCode) {
    std::optional<boards::Entry> me = boards::Find(db, board, userId, countryCode);
    // A player without an entry on this board still gets a name and avatar, taken from the
    // profile; score and rank are then sent as 0.
    boards::Entry profile = me ? *me : boards::Profile(db, userId);
    // Page 2 starts at offset 200. The rows stay empty once the page reaches INT64_MAX / 100,
    // because the offset, page times 100, would overflow a little beyond that.
    Json rows = Json::array();
    // A page far past the end is simply empty (and costs nothing).
    if (page < INT64_MAX / kLeaderboardLimit)
        for (const boards::Entry& e :
             boards::Page(db, board, page * kLeaderboardLimit, kLeaderboardLimit, countryCode))
            rows.push_back(boards::LeaderboardRow(e, userId));
    return Json{{"username", profile.name},  {"avatar", profile.avatar},   {"score", me ? me->score : 0},
                {"rank", me ? me->rank : 0}, {"limit", kLeaderboardLimit}, {"leaderboard", rows}};
}

// The board tables are created before the routes that read them are added. The two GET routes
// differ only in the flag their lambda hands to Global.
void AddLeaderboardRoutes(Router& router, Database& db) {
    boards::CreateTables(db);
    router.Add({"GET", "/api/leaderboard/global", Auth::Bearer, [](Call& c) { Global(c, false); }});
    router.Add({"GET", "/api/leaderboard/country", Auth::Bearer, [](Call& c) { Global(c, true); }});
    router.Add({"POST", "/api/leaderboard/update", Auth::Bearer, Update});
    router.AddCommand(
        {{"leaderboard", "seed"},
         "leaderboard seed N [--board B] [--seed S]   N made-up players with scores (board: global, "
         "a season id, or rank:EVENT)",
         Seed});
    router.AddCommand({{"leaderboard", "score"},
                       "leaderboard score USER SCORE [--board B]   sets one player's score",
                       SetOne});
}

}  // namespace devserver
