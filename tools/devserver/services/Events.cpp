/*
 * Stores seasons and ranking events and pays their rewards by board rank. FromSeedJson checks a
 * seed object and turns it into an Event, Store writes it, and Load and All rebuild it from its
 * row. A claim takes the player's rank from the boards, looks up the reward for that rank and
 * records it, all in one transaction. Kind and id together identify an event in both tables. Start
 * and end checks compare ticks as whole numbers; the time of a claim is kept as text.
 */
#include "devserver/services/Events.h"

#include <iostream>

#include "devserver/services/Boards.h"
#include "devserver/services/ServiceKit.h"

namespace devserver::events {

namespace {

// Splits at the first bar: "1|3" gives 1 and 3, and a single rank is written "1|1". Text without a
// bar, or with a side that is not a whole number, gives nullopt.
std::optional<std::pair<int64_t, int64_t>> Range(const std::string& topRange) {
    size_t bar = topRange.find('|');
    if (bar == std::string::npos) return std::nullopt;
    auto from = kit::WholeNumber(topRange.substr(0, bar)), to = kit::WholeNumber(topRange.substr(bar + 1));
    if (!from || !to) return std::nullopt;
    return std::make_pair(*from, *to);
}

// An integer is taken as ticks unchanged and text goes through TimeArgument. A number with a
// fraction is neither, so it ends in the 400.
int64_t TimeMember(const Json& o, const char* name, const std::string& where, const Clock& clock) {
    auto it = o.find(name);
    if (it == o.end()) throw HttpError(400, where + " needs the member \"" + name + "\"");
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) return kit::TimeArgument(it->get<std::string>(), clock);
    throw HttpError(400, where + " member \"" + name + "\" must be a time (text or ticks)");
}

}  // namespace

// Both ends of a range count, and the first match wins, so the order of the rewards matters. With
// "1|1" before "1|10", rank 1 gets the first reward, rank 4 the second and rank 11 none.
std::optional<std::string> Event::RewardFor(int64_t rank) const {
    for (const Json& r : rewards) {
        auto range = Range(r.value("topRange", ""));
        if (range && rank >= range->first && rank <= range->second) return r.value("reward", "");
    }
    // Nullopt means that no range covers the rank. A matching range without reward text returns an
    // empty string instead, which ClaimRoute still accepts as a reward.
    return std::nullopt;
}

// The members depend on the kind: triggerPoint appears for kind 2 alone, and milestones are left
// out for a season. The rating bounds are not part of the answer.
Json Event::ToJson() const {
    Json out = {{"id", id}, {"scoreType", scoreType}};
    if (kind == 2) out["triggerPoint"] = triggerPoint;
    out["eventType"] = eventType;
    out["endTime"] = endTime;
    out["endClaimTime"] = endClaimTime;
    if (kind != kSeason) out["milestones"] = milestones;
    out["rewards"] = rewards;
    return out;
}

// The key of event_claims allows one claim per player and event.
void CreateTables(Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS events (
            kind INTEGER NOT NULL,
            id TEXT NOT NULL,
            score_type TEXT NOT NULL,
            event_type INTEGER NOT NULL,
            end_time INTEGER NOT NULL,
            end_claim_time INTEGER NOT NULL,
            milestones TEXT NOT NULL,
            rewards TEXT NOT NULL,
            trigger_point TEXT NOT NULL,
            rating_min REAL,
            rating_max REAL,
            PRIMARY KEY (kind, id));
        CREATE TABLE IF NOT EXISTS event_claims (
            kind INTEGER NOT NULL,
            event_id TEXT NOT NULL,
            user_id TEXT NOT NULL,
            at TEXT NOT NULL,
            rank INTEGER NOT NULL,
            reward TEXT NOT NULL,
            PRIMARY KEY (kind, event_id, user_id));
    )sql");
}

// Throws a 400 at the first problem and stores nothing itself. The id is read first so that later
// messages can name the event.
Event FromSeedJson(const Json& o, bool season, const Clock& clock) {
    if (!o.is_object()) throw HttpError(400, "an event must be a JSON object");
    Event e;
    e.id = kit::StringMember(o, "id", "event", true);
    std::string where = "event " + e.id;
    // The refused characters have a meaning of their own in a URL or would need escaping there.
    if (e.id.empty() || e.id.find_first_of("/?#% ") != std::string::npos)
        throw HttpError(400, "event id \"" + e.id + "\" must be non-empty, without / ? # % or spaces");
    // The list of allowed members depends on the sort of event, so ranking members such as
    // milestones are not on the list for a season.
    std::vector<std::string> members = {"id", "scoreType", "eventType", "endTime", "endClaimTime", "rewards"};
    if (!season)
        members.insert(members.end(),
                       {"rankingType", "milestones", "triggerPoint", "ratingMin", "ratingMax"});
    kit::OnlyMembers(o, members, where);
    // A season's kind comes from the caller's flag, while a ranking event states its own. It must
    // be known before triggerPoint is read below.
    e.kind = season ? kSeason : static_cast<int>(kit::IntegerMember(o, "rankingType", where, true));
    if (!season && e.kind != 1 && e.kind != 2) throw HttpError(400, where + " rankingType must be 1 or 2");
    e.scoreType = kit::StringMember(o, "scoreType", where, false);
    e.eventType = kit::IntegerMember(o, "eventType", where, false);
    e.endTime = TimeMember(o, "endTime", where, clock);
    e.endClaimTime = TimeMember(o, "endClaimTime", where, clock);
    // Equal times pass, but they leave no moment to claim, since ClaimRoute needs a time from
    // endTime up to but not including endClaimTime.
    if (e.endClaimTime < e.endTime) throw HttpError(400, where + " endClaimTime is before endTime");
    if (!season) {
        e.milestones = kit::StringMember(o, "milestones", where, false);
        e.triggerPoint = kit::StringMember(o, "triggerPoint", where, e.kind == 2);
        // Each bound is optional on its own; a missing one stays unset and is stored as NULL.
        for (const char* bound : {"ratingMin", "ratingMax"}) {
            auto it = o.find(bound);
            if (it == o.end()) continue;
            if (!it->is_number()) throw HttpError(400, where + " " + bound + " must be a number");
            (std::string(bound) == "ratingMin" ? e.ratingMin : e.ratingMax) = it->get<double>();
        }
    }
    auto rewards = o.find("rewards");
    if (rewards != o.end()) {
        if (!rewards->is_array()) throw HttpError(400, where + " rewards must be an array");
        for (const Json& r : *rewards) {
            if (!r.is_object()) throw HttpError(400, where + " each reward must be an object");
            kit::OnlyMembers(r, {"topRange", "reward"}, where + " reward");
            std::string range = kit::StringMember(r, "topRange", where + " reward", true);
            // A malformed range is refused here, because RewardFor would skip it silently.
            if (!Range(range)) throw HttpError(400, where + " topRange \"" + range + "\" must be FIRST|LAST");
            e.rewards.push_back(
                Json{{"topRange", range}, {"reward", kit::StringMember(r, "reward", where, false)}});
        }
    }
    return e;
}

// Replaces the row with the same kind and id. Claims and scores live in other tables, so storing
// an event again does not let a player claim twice.
void Store(sqlite3* db, const Event& e) {
    Statement set(
        db,
        "INSERT OR REPLACE INTO events (kind, id, score_type, event_type, end_time, end_claim_time, "
        "milestones, rewards, trigger_point, rating_min, rating_max) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    set.Bind(1, int64_t{e.kind}).Bind(2, e.id).Bind(3, e.scoreType).Bind(4, e.eventType).Bind(5, e.endTime);
    set.Bind(6, e.endClaimTime).Bind(7, e.milestones).Bind(8, e.rewards.dump()).Bind(9, e.triggerPoint);
    // Ratings are kept as text numbers (the statement binds no doubles); SQLite compares them as REAL.
    set.BindOrNull(10, e.ratingMin ? std::optional<std::string>(std::to_string(*e.ratingMin)) : std::nullopt);
    // std::to_string writes six decimals: 4.5 is bound as "4.500000", and the REAL column turns it
    // back into 4.5.
    set.BindOrNull(11, e.ratingMax ? std::optional<std::string>(std::to_string(*e.ratingMax)) : std::nullopt);
    set.Run();
}

namespace {

// Reads by position, so the numbers must follow the column order of kColumns.
Event Read(Statement& s) {
    Event e;
    e.kind = static_cast<int>(s.Int(0));
    e.id = s.Text(1);
    e.scoreType = s.Text(2);
    e.eventType = s.Int(3);
    e.endTime = s.Int(4);
    e.endClaimTime = s.Int(5);
    e.milestones = s.Text(6);
    // With exceptions off, unreadable text gives a discarded value. That is not an array, so the
    // event ends up with no rewards instead of failing the read.
    e.rewards = Json::parse(s.Text(7), nullptr, false);
    if (!e.rewards.is_array()) e.rewards = Json::array();
    e.triggerPoint = s.Text(8);
    // The NULL check has to come first, as std::stod throws on text that holds no number.
    if (!s.IsNull(9)) e.ratingMin = std::stod(s.Text(9));
    if (!s.IsNull(10)) e.ratingMax = std::stod(s.Text(10));
    return e;
}

// Ends in a space because Load and All append their WHERE clause directly.
constexpr const char* kColumns =
    "SELECT kind, id, score_type, event_type, end_time, end_claim_time, milestones, rewards, trigger_point, "
    "rating_min, rating_max FROM events ";

}  // namespace

std::optional<Event> Load(sqlite3* db, int kind, const std::string& id) {
    Statement s(db, (std::string(kColumns) + "WHERE kind = ?1 AND id = ?2").c_str());
    s.Bind(1, int64_t{kind}).Bind(2, id);
    if (!s.Step()) return std::nullopt;
    return Read(s);
}

// The id settles equal end times, which keeps the order the same from call to call.
std::vector<Event> All(sqlite3* db, int kind) {
    Statement s(db, (std::string(kColumns) + "WHERE kind = ?1 ORDER BY end_time, id").c_str());
    s.Bind(1, int64_t{kind});
    std::vector<Event> out;
    while (s.Step()) out.push_back(Read(s));
    return out;
}

bool Claimed(sqlite3* db, const Event& e, const std::string& userId) {
    Statement s(db, "SELECT 1 FROM event_claims WHERE kind = ?1 AND event_id = ?2 AND user_id = ?3");
    s.Bind(1, int64_t{e.kind}).Bind(2, e.id).Bind(3, userId);
    return s.Step();
}

// Looks first, so a repeated claim returns false instead of running into the primary key. The
// check and the insert belong in one transaction, which ClaimRoute provides. Rank and reward are
// stored as given, so later changes to the board or the event leave the record as it was.
bool Claim(sqlite3* db, const Event& e, const std::string& userId, int64_t rank, const std::string& reward,
           const std::string& at) {
    if (Claimed(db, e, userId)) return false;
    Statement s(db,
                "INSERT INTO event_claims (kind, event_id, user_id, at, rank, reward) VALUES (?1, ?2, ?3, "
                "?4, ?5, ?6)");
    s.Bind(1, int64_t{e.kind}).Bind(2, e.id).Bind(3, userId).Bind(4, at).Bind(5, rank).Bind(6, reward).Run();
    return true;
}

// The time is read once, so both limits are tested against the same moment. With endTime 1000 and
// endClaimTime 2000, tick 999 gets 409, ticks 1000 to 1999 may claim, and 2000 gets 410.
void ClaimRoute(Call& call, int kind, const std::string& eventId) {
    call.RequireNoBody();
    int64_t now = call.state.clock.NowTicks();
    std::string at = call.state.clock.NowIso();
    call.state.db.Transaction([&](sqlite3* db) {
        std::optional<Event> e = Load(db, kind, eventId);
        if (!e) throw HttpError(404, "no event " + eventId);
        if (now < e->endTime) throw HttpError(409, "event " + eventId + " has not ended");
        if (now >= e->endClaimTime) throw HttpError(410, "the claim time of event " + eventId + " is over");
        // No country is passed, so the rank that decides the reward is the one on the whole board.
        std::optional<boards::Entry> me = boards::Find(db, e->Board(), call.userId);
        if (!me) throw HttpError(404, "you took no part in event " + eventId);
        std::optional<std::string> reward = e->RewardFor(me->rank);
        if (!reward)
            throw HttpError(409,
                            "rank " + std::to_string(me->rank) + " of event " + eventId + " has no reward");
        if (!Claim(db, *e, call.userId, me->rank, *reward, at))
            throw HttpError(409, "the reward of event " + eventId + " was already claimed");
    });
    // Reached only when the transaction did not throw, so "1" is sent after the claim has been
    // recorded.
    kit::ReplyText(call, "1");
}

// Accepts a file with one event or an array of them; an empty array stores nothing and still
// returns 0. Problems are reported by throwing, not through the return value.
int AddFromFile(ServerState& state, const std::vector<std::string>& args, std::ostream& out, bool season) {
    if (args.size() != 1)
        throw HttpError(400, std::string(season ? "season" : "event") + " add needs one FILE.json");
    Json file = kit::ReadJsonFile(args[0]);
    std::vector<Event> list;
    if (file.is_array())
        for (const Json& o : file) list.push_back(FromSeedJson(o, season, state.clock));
    else
        list.push_back(FromSeedJson(file, season, state.clock));
    // Storing starts once the whole list has been parsed, so one bad event in the file keeps the
    // others out too.
    state.db.Transaction([&](sqlite3* db) {
        for (const Event& e : list) Store(db, e);
    });
    for (const Event& e : list)
        out << (season ? "season " : "event ") << e.id
            << (season ? "" : " (rankingType " + std::to_string(e.kind) + ")") << " ends at tick "
            << e.endTime << ", claims until " << e.endClaimTime << "\n";
    return 0;
}

}  // namespace devserver::events
