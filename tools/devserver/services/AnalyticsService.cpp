// Analytics: POST /api/analytic/log/event/batch (a MessagePack event batch), POST
// /api/analytic/log/eventbatch (the same batch as JSON) and GET /api/analytic/log/sessiontime.
// All three need a valid bearer token.
//
// A batch is read strictly (400 for anything but a non-empty list of events, each a name that is
// not blank and its parameters as name/value text pairs with non-empty names, in the shortest
// MessagePack encodings with nothing after the array), then stored in one transaction: one row of
// `analytics_batches` with the raw body, one row of `analytics_events` per event with its name and every
// parameter in order. An event that carries an "eventId" parameter already stored for the same user
// is a repeat (a client that resends a batch whose answer it never saw) and is counted, not stored
// again. The answer is {"accepted": N, "duplicates": M}.
#include <msgpack.hpp>

#include <charconv>
#include <optional>
#include <ostream>

#include "devserver/Wire.h"
#include "devserver/services/Services.h"

namespace devserver {

namespace {

// The parameter name that turns on repeat detection. CheckEvent copies its value into
// Event::eventId, and Batch looks that up.
constexpr const char* kEventIdParameter = "eventId";

// The common form both readers produce, so that Batch stores MessagePack and JSON events with the
// same code.
struct Event {
    std::string name;
    // A list of pairs rather than a map: it keeps the order sent and any repeated names.
    std::vector<std::pair<std::string, std::string>> parameters;
    // A copy; the parameter also stays in the list above. When unset, the event is never treated
    // as a repeat.
    std::optional<std::string> eventId;
};

std::string At(size_t i) {
    return "event " + std::to_string(i);
}

// Empty text counts as blank too, since the search finds nothing in it. Only ASCII white space is
// considered.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

// The rules that do not depend on the format. Each reader calls this once an event's name and
// parameters are complete; it fills in eventId and throws at the first violation, which refuses
// the whole batch.
void CheckEvent(Event& e, size_t i) {
    if (IsBlank(e.name)) throw HttpError(400, At(i) + ": the event name is empty");
    // Matters for MessagePack, whose strings are raw bytes; the JSON parser already refuses
    // invalid UTF-8. It also has to precede the loop, which puts the name into its error texts.
    if (!IsValidUtf8(e.name)) throw HttpError(400, At(i) + ": the event name is not UTF-8 text");
    for (size_t p = 0; p < e.parameters.size(); ++p) {
        const auto& [name, value] = e.parameters[p];
        std::string where = At(i) + " (" + e.name + ") parameter " + std::to_string(p);
        if (name.empty()) throw HttpError(400, where + ": the name is empty");
        if (!IsValidUtf8(name) || !IsValidUtf8(value)) throw HttpError(400, where + ": not UTF-8 text");
        if (name == kEventIdParameter) {
            if (value.empty() || value.size() > 64)
                throw HttpError(400, where + ": an eventId must have 1 to 64 characters");
            e.eventId = value;  // the last one counts, as in a JSON object
        }
    }
}

// Copies by length, so zero bytes inside the text survive and the result outlives the unpacked
// object it came from.
std::string Text(const msgpack::object& o, const std::string& where) {
    if (o.type != msgpack::type::STR) throw HttpError(400, where + " must be a string");
    return std::string(o.via.str.ptr, o.via.str.size);
}

// Works in stages, each relying on the one before: unpack one value, make sure it fills the body,
// make sure it is encoded in the shortest form, then check the structure event by event.
std::vector<Event> FromMsgPack(std::string_view body) {
    if (body.empty()) throw HttpError(400, "event batch: the body is empty");
    // Sizes are announced in headers, so a short body could claim a huge array; the limits bound
    // that. 1 << 20 allows 1048576 elements or string bytes. A valid batch nests four arrays
    // (batch, event, parameters, pair), well within depth 8.
    msgpack::unpack_limit limit(/*array*/ 1 << 20, /*map*/ 0, /*str*/ 1 << 20, /*bin*/ 0, /*ext*/ 0,
                                /*depth*/ 8);
    msgpack::object_handle handle;
    size_t offset = 0;
    try {
        // Given an offset, unpack stops after the first complete value and moves the offset there,
        // without complaining about what follows.
        handle = msgpack::unpack(body.data(), body.size(), offset, nullptr, nullptr, limit);
    } catch (const std::exception& e) {
        // Truncated input and exceeded limits surface as library exceptions; here they become the
        // client's 400.
        throw HttpError(400,
                        std::string("event batch: the body is not valid MessagePack (") + e.what() + ")");
    }
    // Has to come before the comparison below, which would also fail on extra bytes but blame the
    // encoding.
    if (offset != body.size())
        throw HttpError(400,
                        "event batch: " + std::to_string(body.size() - offset) + " bytes follow the array");
    // The packer picks the shortest form for every value, so packing the result again must
    // reproduce the body. The string "a" sent as d9 01 61 packs back as a1 61, and the difference
    // refuses the batch.
    msgpack::sbuffer again;
    msgpack::pack(again, handle.get());
    if (std::string_view(again.data(), again.size()) != body)
        throw HttpError(400, "event batch: the body does not use the shortest MessagePack encodings");
    const msgpack::object& root = handle.get();
    if (root.type != msgpack::type::ARRAY)
        throw HttpError(400, "event batch must be a MessagePack array of events");
    std::vector<Event> events;
    for (uint32_t i = 0; i < root.via.array.size; ++i) {
        const msgpack::object& e = root.via.array.ptr[i];
        // `via` is a union, so the type must be known to be ARRAY before the array size is read.
        // The same order is kept for each nested array.
        if (e.type != msgpack::type::ARRAY || e.via.array.size != 2)
            throw HttpError(400, At(i) + " must be an array [eventName, parameters]");
        Event event;
        event.name = Text(e.via.array.ptr[0], At(i) + " eventName");
        const msgpack::object& ps = e.via.array.ptr[1];
        if (ps.type != msgpack::type::ARRAY) throw HttpError(400, At(i) + " parameters must be an array");
        for (uint32_t p = 0; p < ps.via.array.size; ++p) {
            const msgpack::object& pair = ps.via.array.ptr[p];
            std::string where = At(i) + " parameter " + std::to_string(p);
            if (pair.type != msgpack::type::ARRAY || pair.via.array.size != 2)
                throw HttpError(400, where + " must be an array [name, value]");
            event.parameters.emplace_back(Text(pair.via.array.ptr[0], where + " name"),
                                          Text(pair.via.array.ptr[1], where + " value"));
        }
        CheckEvent(event, i);
        events.push_back(std::move(event));
    }
    return events;
}

// The ordered JSON type keeps parameters in the order sent. A name repeated within one object is
// merged by the parser, so unlike in MessagePack it appears once here.
std::vector<Event> FromJson(std::string_view body) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions*/ false);
    if (doc.is_discarded()) throw HttpError(400, "event batch: the body is not valid JSON");
    if (!doc.is_array()) throw HttpError(400, "event batch must be a JSON array of events");
    std::vector<Event> events;
    for (size_t i = 0; i < doc.size(); ++i) {
        const auto& e = doc[i];
        // Two members plus the presence of both names means there can be no third, unknown member.
        if (!e.is_object() || e.size() != 2 || !e.contains("eventName") || !e.contains("parameters"))
            throw HttpError(400, At(i) + " must be an object with exactly \"eventName\" and \"parameters\"");
        if (!e["eventName"].is_string()) throw HttpError(400, At(i) + " eventName must be a string");
        if (!e["parameters"].is_object()) throw HttpError(400, At(i) + " parameters must be an object");
        Event event;
        event.name = e["eventName"].get<std::string>();
        for (auto it = e["parameters"].begin(); it != e["parameters"].end(); ++it) {
            if (!it.value().is_string())
                throw HttpError(400, At(i) + " parameter \"" + it.key() + "\" must be a string");
            event.parameters.emplace_back(it.key(), it.value().get<std::string>());
        }
        CheckEvent(event, i);
        events.push_back(std::move(event));
    }
    return events;
}

// Reads and checks the complete batch before the transaction starts, so one bad event at the end
// means nothing of the batch is stored.
void Batch(Call& call, bool msgpack) {
    call.RequireContentType(msgpack ? kMsgPackType : kJsonType);
    std::vector<Event> events = msgpack ? FromMsgPack(call.req.body) : FromJson(call.req.body);
    if (events.empty()) throw HttpError(400, "event batch: the batch is empty");
    // Taken once, so the batch row and all its event rows carry the same time.
    std::string now = call.state.clock.NowIso();
    int64_t accepted = 0, duplicates = 0;
    call.state.db.Transaction([&](sqlite3* db) {
        // The batch row goes in first because event rows refer to its id. Its two counts start as
        // 0 and are filled in after the loop, when they are known.
        Statement batch(
            db,
            "INSERT INTO analytics_batches (request_id, at, user_id, mode, events, duplicates, body) "
            "VALUES (?1, ?2, ?3, ?4, 0, 0, ?5) RETURNING id");
        batch.Bind(1, call.requestId).Bind(2, now).Bind(3, call.userId);
        batch.Bind(4, std::string_view(msgpack ? "msgpack" : "json")).BindBlob(5, call.req.body);
        // This step both inserts the row and delivers the RETURNING result, from which the new id
        // is read.
        batch.Step();
        int64_t batchId = batch.Int(0);
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            if (e.eventId) {
                // The lookup also sees rows inserted earlier in this transaction, so a repeat
                // inside one batch is caught as well. Ids a, a, b from a new user give accepted 2
                // and duplicates 1.
                Statement seen(db, "SELECT 1 FROM analytics_events WHERE user_id = ?1 AND event_id = ?2");
                seen.Bind(1, call.userId).Bind(2, *e.eventId);
                if (seen.Step()) {
                    ++duplicates;
                    continue;
                }
            }
            // Stored as [name, value] pairs, since a JSON object could not hold repeated names.
            // Starting from an explicit array makes an event without parameters store [] instead
            // of null.
            nlohmann::ordered_json params = nlohmann::ordered_json::array();
            for (const auto& [name, value] : e.parameters) params.push_back({name, value});
            Statement add(
                db,
                "INSERT INTO analytics_events (batch_id, position, at, user_id, name, params, event_id) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
            // The position is the index in the batch as sent, so dropped repeats leave gaps: for
            // ids a, a, b the stored positions are 0 and 2.
            add.Bind(1, batchId).Bind(2, static_cast<int64_t>(i)).Bind(3, now).Bind(4, call.userId);
            add.Bind(5, e.name).Bind(6, DumpJson(params)).BindOrNull(7, e.eventId);
            add.Run();
            ++accepted;
        }
        // Runs even when every event was a repeat; such a batch keeps its row and raw body, with
        // events = 0.
        Statement counts(db, "UPDATE analytics_batches SET events = ?2, duplicates = ?3 WHERE id = ?1");
        counts.Bind(1, batchId).Bind(2, accepted).Bind(3, duplicates).Run();
    });
    call.ReplyJson({{"accepted", accepted}, {"duplicates", duplicates}});
}

// Although a GET, this stores one row per call, so a request sent twice counts twice in the stats.
void SessionTime(Call& call) {
    call.RequireContentType(kJsonType);
    call.RequireNoBody();
    call.RequireQuery({"duration", "isFirstSessionTime"});
    std::string text = call.Param("duration");
    int64_t duration = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), duration);
    // The upper bound is the largest 32-bit signed integer. Parsing into 64 bits lets a value such
    // as 2147483648 be read and then refused by range.
    if (ec != std::errc() || end != text.data() + text.size() || duration < 1 || duration > 2147483647)
        throw HttpError(400, "duration is \"" + text + "\", not a whole number of seconds from 1");
    std::string first = call.Param("isFirstSessionTime");
    // The match is exact, including case: "true" and "1" are refused.
    if (first != "True" && first != "False")
        throw HttpError(400, "isFirstSessionTime is \"" + first + "\", not True or False");
    call.state.db.Transaction([&](sqlite3* db) {
        Statement add(db,
                      "INSERT INTO session_times (request_id, at, user_id, duration, is_first) "
                      "VALUES (?1, ?2, ?3, ?4, ?5)");
        add.Bind(1, call.requestId).Bind(2, call.state.clock.NowIso()).Bind(3, call.userId);
        add.Bind(4, duration).Bind(5, int64_t{first == "True"}).Run();
    });
    call.ReplyJson({{"duration", duration}});
}

// `stats`: the stored events by name (most first), the total, the batches and the session times.
int Stats(ServerState& state, const std::vector<std::string>& args, std::ostream& out) {
    if (!args.empty()) throw HttpError(400, "stats takes no arguments");
    // The total is added up from the per-name counts while the other figures come from their own
    // queries; one transaction keeps them all describing the same state.
    state.db.Transaction([&](sqlite3* db) {
        Statement byName(
            db, "SELECT name, count(*) FROM analytics_events GROUP BY name ORDER BY count(*) DESC, name");
        int64_t total = 0;
        while (byName.Step()) {
            out << byName.Text(0) << "\t" << byName.Int(1) << "\n";
            total += byName.Int(1);
        }
        // sum() over no rows is NULL in SQL; coalesce turns it into 0, so an empty database prints
        // zeros.
        Statement batches(db, "SELECT count(*), coalesce(sum(duplicates), 0) FROM analytics_batches");
        batches.Step();
        Statement sessions(db, "SELECT count(*), coalesce(sum(duration), 0) FROM session_times");
        sessions.Step();
        out << "total\t" << total << "\n"
            << "batches\t" << batches.Int(0) << " (" << batches.Int(1) << " repeated events dropped)\n"
            << "session times\t" << sessions.Int(0) << " (" << sessions.Int(1) << " s)\n";
    });
    return 0;
}

}  // namespace

// Creates the tables before registering the handlers that use them. Everything is IF NOT EXISTS,
// so an existing database keeps its rows.
void AddAnalyticsRoutes(Router& router, Database& db) {
    // The partial unique index enforces what Batch checks: one event per user and event id. Events
    // without an id are outside it and may repeat freely. The view puts each event next to the raw
    // body and format of its batch.
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS analytics_batches (
            id INTEGER PRIMARY KEY,
            request_id INTEGER NOT NULL REFERENCES requests (id),
            at TEXT NOT NULL,
            user_id TEXT NOT NULL,
            mode TEXT NOT NULL,
            events INTEGER NOT NULL,
            duplicates INTEGER NOT NULL,
            body BLOB NOT NULL);
        CREATE TABLE IF NOT EXISTS analytics_events (
            id INTEGER PRIMARY KEY,
            batch_id INTEGER NOT NULL REFERENCES analytics_batches (id),
            position INTEGER NOT NULL,
            at TEXT NOT NULL,
            user_id TEXT NOT NULL,
            name TEXT NOT NULL,
            params TEXT NOT NULL,
            event_id TEXT);
        CREATE UNIQUE INDEX IF NOT EXISTS analytics_events_once ON analytics_events (user_id, event_id) WHERE event_id IS NOT NULL;
        CREATE INDEX IF NOT EXISTS analytics_events_by_name ON analytics_events (name);
        CREATE VIEW IF NOT EXISTS analytics_event_rows AS
            SELECT analytics_events.*, analytics_batches.body AS batch_body, analytics_batches.mode AS mode
            FROM analytics_events JOIN analytics_batches ON analytics_batches.id = analytics_events.batch_id;
        CREATE TABLE IF NOT EXISTS session_times (
            id INTEGER PRIMARY KEY,
            request_id INTEGER NOT NULL REFERENCES requests (id),
            at TEXT NOT NULL,
            user_id TEXT NOT NULL,
            duration INTEGER NOT NULL,
            is_first INTEGER NOT NULL);
    )sql");
    // The two routes differ only in the flag, which selects the content type, the reader and the
    // stored mode.
    router.Add(
        {"POST", "/api/analytic/log/event/batch", Auth::Bearer, [](Call& call) { Batch(call, true); }});
    router.Add(
        {"POST", "/api/analytic/log/eventbatch", Auth::Bearer, [](Call& call) { Batch(call, false); }});
    router.Add({"GET", "/api/analytic/log/sessiontime", Auth::Bearer, SessionTime});
    router.AddCommand(
        {{"stats"},
         "stats                     the stored analytics events by name, batches, session times",
         Stats});
}

}  // namespace devserver
